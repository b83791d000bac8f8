// Writes the figure's animation files and textures into <data dir>/game:
//   figureassets <data dir>
#include "tools/figureassets/FigureAtlas.h"
#include "tools/figureassets/FigureFile.h"
#include "tools/figureassets/FigureImages.h"
#include "tools/imagewriter/TgaWriter.h"
#include "tools/scenewriter/Writer.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

// path comes without its extension. The pixel count must match the square atlas size.
bool saveTga(const std::string &path, std::vector<uint32_t> pixels)
{
    TgaWriter writer(FigureAtlas::Size, FigureAtlas::Size, std::move(pixels));
    writer.setDepth(24);
    return writer.save(path + ".tga");
}

bool writeAnimations(const std::string &game)
{
    // Stops at the first file that fails; those written before it remain.
    for (int a = 0; a < FigureMotion::AnimationCount; ++a) {
        const auto animation = FigureMotion::Animation(a);
        const auto file = FigureFile::build(animation);
        kmh::Writer writer(*file);
        if (!writer.writeFile(game + FigureMotion::fileName(animation))) {
            std::fprintf(stderr, "figureassets: %s\n", writer.error().c_str());
            return false;
        }
    }
    return true;
}

bool writeTextures(const std::string &game)
{
    for (int c = 1; c <= 10; ++c) {
        if (!saveTga(game + "player_" + std::to_string(c), FigureImages::colour(c)))
            return false;
    }
    // The second image is neither built nor written if the first fails.
    return saveTga(game + "player-ao", FigureImages::ambient()) && saveTga(game + "invisble-mask", FigureImages::mask());
}

} // namespace

int main(int argc, char **argv)
{
    // Exit code 2 means wrong usage, 1 a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data dir>\n", argv[0]);
        return 2;
    }
    const std::string game = std::string(argv[1]) + "/game/";
    // Creates one level each, the outer first, so the parent of the data directory must exist. The
    // results are ignored because the directories may already be there; a real failure shows when
    // the first file is written.
    mkdir(argv[1], 0755);
    mkdir(game.c_str(), 0755);
    if (!writeAnimations(game) || !writeTextures(game)) {
        std::fprintf(stderr, "figureassets: cannot write under %s\n", game.c_str());
        return 1;
    }
    return 0;
}
