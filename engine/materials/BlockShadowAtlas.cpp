/*
 * Composes sixteen shadow images from the layers of one document and maps a block's neighbour
 * flags to the matching cell. The document and the finished atlas are function-local statics,
 * created on first use and never freed, and callers receive new Image objects made from that
 * atlas.
 */
#include "engine/materials/BlockShadowAtlas.h"

#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"

namespace {

const char *const neighbourLayers[4] = {"back 3", "left 3", "right 3", "front 3"};

// The fallback canvas fills the atlas exactly: 4 x (252 + 4) is 1024 and 4 x (508 + 4) is 2048.
int canvasWidth(const PSD &document)
{
    return document.layerCount() > 0 ? document.width() : BlockShadowAtlas::CanvasWidth;
}

int canvasHeight(const PSD &document)
{
    return document.layerCount() > 0 ? document.height() : BlockShadowAtlas::CanvasHeight;
}

const Image *layerImage(const PSD &document, const char *name)
{
    const PSDLayerRecord *layer = document.findLayer(name);
    return layer ? layer->image() : nullptr;
}

} // namespace

// Flag bits 1, 3, 5 and 7 become combination bits 0 to 3. Flags 0x88 give (2, 2), which is
// combination 2 + 4 x 2 = 10, "left 3" with "front 3".
Vector BlockShadowAtlas::uvOffset(int flags)
{
    const auto bit = [flags](int n) { return float((flags >> n) & 1); };
    return Vector(2 * bit(3) + bit(1), 2 * bit(7) + bit(5), 0);
}

const PSD &BlockShadowAtlas::document()
{
    static const PSD *const loaded = [] {
        PSD *psd = new PSD;
        psd->load("block-shadow.psd");
        return psd;
    }();
    return *loaded;
}

Image *BlockShadowAtlas::build()
{
    // The document never changes, so neither does its atlas: made once, shared by every copy.
    static const Image *const atlas = build(document());
    return new Image(*atlas);
}

// The caller owns the returned image.
Image *BlockShadowAtlas::cell(const PSD &document, int combination)
{
    const Image *none = layerImage(document, "none");
    Image *result;
    if (none) {
        result = new Image(*none);
    } else {
        result = new Image(canvasWidth(document), canvasHeight(document));
        result->fill(0xFFFFFFFFu);
    }
    for (int bit = 0; bit < 4; ++bit) {
        const Image *layer = (combination >> bit) & 1 ? layerImage(document, neighbourLayers[bit]) : nullptr;
        if (layer)
            result->minimumWith(*layer);
    }
    return result;
}

Image *BlockShadowAtlas::build(const PSD &document)
{
    Image *atlas = new Image(Width, Height);
    atlas->fill(0xFFFF0000u);
    const int w = canvasWidth(document), h = canvasHeight(document);
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            Image *combined = cell(document, i + 4 * j);
            // On the 252 x 508 canvas, combination 6 (i = 2, j = 1) lands at (512, 512).
            atlas->copyFrom(i * (w + Border), j * (h + Border), *combined, 1);
            delete combined;
        }
    }
    return atlas;
}
