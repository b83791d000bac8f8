#pragma once

#include "engine/core/UninitializedBytes.h"

class Image;
class PSDChannel;
class Stream;

// One layer of a PSD document: its rectangle (right and bottom exclusive),
// opacity, visibility, name and pixels. Menus and overlays move the rectangle
// and switch the visibility at run time.
class PSDLayerRecord
{
public:
    PSDLayerRecord();
    ~PSDLayerRecord();
    PSDLayerRecord(const PSDLayerRecord &) = delete;
    PSDLayerRecord &operator=(const PSDLayerRecord &) = delete;

    // The layer's record in the layer information; false when it cannot be in the file.
    bool readRecord(Stream *stream);
    // The layer's channel data, which follows all records; builds image(). The
    // channels are decoded into planes, room that the caller keeps from layer to layer.
    bool readImage(Stream *stream, UninitializedBytes &planes);

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    void move(int dx, int dy);
    void setLeft(int x);
    void setTop(int y);
    int opacity() const { return m_opacity; }
    bool isVisible() const { return !(m_flags & HiddenFlag); }
    void setVisible(bool visible);
    const char *name() const { return m_name; }
    Image *image() const { return m_image; }
    // Whether every pixel of the image as read has full transparency 255.
    bool isOpaque() const { return m_opaque; }
    // Frees the pixels once nothing reads them any more; image() is null after.
    void releaseImage();

    int top;
    int left;
    int bottom;
    int right;

private:
    static constexpr unsigned char HiddenFlag = 2;

    bool hasFittingRectangle() const;
    bool readChannels(Stream *stream, unsigned char *planes, bool decoded[4]);
    void finishImage(unsigned char *planes, const bool decoded[4]);
    void freeChannels();

    unsigned short m_channelCount;
    PSDChannel *m_channels;
    char m_blendMode[4];
    unsigned char m_opacity;
    unsigned char m_clipping;
    unsigned char m_flags;
    bool m_opaque;
    char *m_name;
    Image *m_image;
};
