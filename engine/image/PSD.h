#pragma once

#include "engine/core/Array.h"

class PSDLayerRecord;
class Stream;

// A layered 8-bit RGB Photoshop document: its header and its layers in file
// order. The merged image is not read, only required to be whole.
class PSD
{
public:
    PSD();
    virtual ~PSD();
    PSD(const PSD &) = delete;
    PSD &operator=(const PSD &) = delete;

    // False, with no layers kept, when the file is not found or cannot be read.
    bool load(const char *name);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int layerCount() const { return m_layerCount; }
    PSDLayerRecord *layer(int index) const { return m_layers[index]; }
    PSDLayerRecord *findLayer(const char *name) const;
    // Frees every layer's pixels, for a reader whose quads hold them as textures.
    void releaseImages();

private:
    bool read(Stream *stream);
    void readHeader(Stream *stream);
    bool readLayers(Stream *stream);
    bool skipMergedImage(Stream *stream) const;
    void clear();

    char m_signature[4];
    int m_version;
    char m_reserved[6];
    int m_channels;
    int m_height;
    int m_width;
    int m_depth;
    int m_colorMode;
    int m_layerCount;
    Array<PSDLayerRecord *> m_layers;
};
