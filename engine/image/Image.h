#pragma once

#include "engine/core/Referenced.h"
#include "engine/core/String.h"

// A 32-bit picture, row 0 at the top, each pixel 0xAARRGGBB (blue, green, red,
// alpha in memory). Copies share the pixels; changing operations give the
// changing holder its own pixels first.
class Image : public Referenced
{
public:
    // Zero, or left as allocated for a caller that writes every pixel itself.
    enum class Fill { Zero, None };

    Image();
    Image(int w, int h, Fill fill = Fill::Zero);
    explicit Image(const char *name);
    Image(const Image &other);
    ~Image() override;
    Image &operator=(const Image &) = delete;

    // Loads name + ".tga"; a file that cannot be read gives the 1 x 1 white image.
    void load(const char *name);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const String &path() const { return m_path; }
    const String &name() const { return m_name; }
    unsigned *scanline(int y) { return m_pixels + y * m_width; }
    const unsigned *scanline(int y) const { return m_pixels + y * m_width; }

    // Nearest pixel; u and v are clamped to [0, 1]. An empty image samples as 0.
    unsigned sample(float u, float v) const;
    void fill(unsigned color);
    // Copies src with its top-left corner at (x, y), clipped to both images, then
    // repeats the copied edge pad times to the right and below.
    void copyFrom(int x, int y, const Image &src, int pad);
    // Bilinear resampling of src to this image's size.
    void scaleFrom(const Image &src);
    void minimumWith(const Image &other);
    void toNormalMap(int strength);

private:
    static unsigned *allocate(int w, int h);
    void releasePixels();
    void freePixels();
    void detachPixels();
    void replacePixels(unsigned *pixels);
    unsigned pixel(int x, int y) const { return m_pixels[y * m_width + x]; }

    unsigned *m_pixels;
    int m_width;
    int m_height;
    String m_path;
    String m_name;
};
