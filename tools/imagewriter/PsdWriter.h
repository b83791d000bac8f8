#ifndef FUSELING_TOOLS_IMAGEWRITER_PSDWRITER_H
#define FUSELING_TOOLS_IMAGEWRITER_PSDWRITER_H

#include <cstdint>
#include <string>
#include <vector>

class ByteBuffer;

// Writes a layered 8-bit RGB Photoshop document (version 1) with a merged image,
// so that other image programs open it as well.
class PsdWriter
{
public:
    struct Layer
    {
        std::string name;
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        int opacity = 255;
        bool hidden = false;
        // 4: transparency, red, green, blue; 3: red, green, blue only.
        int channels = 4;
        bool packBits = false;
        // (right - left) x (bottom - top) words 0xAARRGGBB, top row first.
        std::vector<uint32_t> pixels;
        // Stored as the additional Unicode name when not empty (ASCII expected).
        std::string unicodeName;
        // Section divider type of group markers (1 open, 2 closed, 3 end of group); 0 for none.
        int section = 0;
    };

    PsdWriter(int width, int height);

    void addLayer(const Layer& layer) { m_layers.push_back(layer); }
    // A negative count tells readers that the merged image carries its transparency.
    void setNegativeLayerCount(bool on) { m_negativeCount = on; }

    // False when a layer cannot be stored as given.
    bool encode(std::vector<uint8_t>* out) const;
    bool save(const std::string& path) const;

private:
    bool isValid() const;
    static bool isValid(const Layer& layer);
    int mergedChannels() const { return m_negativeCount ? 4 : 3; }
    static std::vector<int> channelIds(const Layer& layer);
    static std::vector<uint8_t> channelData(const Layer& layer, int id);
    static void appendExtraData(ByteBuffer* out, const Layer& layer);
    void appendLayerInfo(ByteBuffer* out) const;
    std::vector<uint32_t> composite() const;
    void appendMergedImage(ByteBuffer* out) const;

    int m_width;
    int m_height;
    bool m_negativeCount = false;
    std::vector<Layer> m_layers;
};

#endif
