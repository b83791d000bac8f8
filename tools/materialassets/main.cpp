// Writes the materials' images under a data directory:
//   materialassets <data dir>
#include "tools/imagewriter/PsdWriter.h"
#include "tools/imagewriter/TgaWriter.h"
#include "tools/materialassets/MaterialImages.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

using MaterialImages::Picture;

namespace {

// Succeeds when the path is a directory at the end, however it came to be one. The results of the
// mkdir calls are ignored because they fail for directories that already exist.
bool makeDirectories(const std::string &path)
{
    // The search starts at index 1 so that a leading slash does not give an empty prefix.
    // "out/game/" makes "out", then "out/game".
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0755);
    // Needed for a path without a trailing slash, whose last part the loop does not reach.
    mkdir(path.c_str(), 0755);
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Takes the path without its extension and returns false if the writer cannot save.
bool saveTga(const std::string &path, const Picture &picture)
{
    TgaWriter writer(picture.width, picture.height, picture.pixels);
    writer.setDepth(24);
    return writer.save(path + ".tga");
}

bool saveBlockShadows(const std::string &path)
{
    PsdWriter writer(252, 508);
    // Each name both selects the computed picture and labels its layer, and the layers are added
    // in this order.
    for (const char *name : {"back 3", "left 3", "right 3", "front 3", "none"}) {
        PsdWriter::Layer layer;
        layer.name = name;
        layer.right = 252;
        layer.bottom = 508;
        layer.channels = 3;
        // The bounds above cover the whole document, so the picture has to hold 252 x 508 pixels.
        layer.pixels = MaterialImages::blockShadowLayer(name).pixels;
        writer.addLayer(layer);
    }
    return writer.save(path);
}

} // namespace

// Exits with 2 for wrong usage, 1 for a failed directory or file and 0 when everything was
// written.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data dir>\n", argv[0]);
        return 2;
    }
    const std::string data = argv[1];
    const std::string game = data + "/game/", fragments = data + "/effects/spherefragments/images/";
    if (!makeDirectories(game) || !makeDirectories(fragments)) {
        std::fprintf(stderr, "materialassets: cannot make the directories under %s\n", argv[1]);
        return 1;
    }
    using namespace MaterialImages;
    // The && chain stops at the first failure: later pictures are neither computed nor saved, and
    // files already written stay.
    const bool ok = saveBlockShadows(game + "block-shadow.psd") && saveTga(game + "diffuse_level", diffuseLevel())
        && saveTga(game + "specular_level", specularLevel(false)) && saveTga(game + "specular_level2", specularLevel(true))
        && saveTga(game + "block-unwrap", unwrap(false)) && saveTga(game + "stone-unwrap", unwrap(true))
        && saveTga(game + "shadow-cookie", shadowCookie()) && saveTga(game + "shadowdrop-3x3", blobShadow(64, 0.5f))
        && saveTga(game + "shadow_block", blobShadow(64, 0.62f)) && saveTga(game + "diffuse_bomb", bombDiffuse())
        && saveTga(fragments + "bomb", bombSphere()) && saveTga(fragments + "metal_fire", metalFire())
        && saveTga(fragments + "fuze", fuze());
    if (!ok) {
        std::fprintf(stderr, "materialassets: cannot write under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
