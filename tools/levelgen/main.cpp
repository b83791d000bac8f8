// Writes the level directories and the shared item textures into a data directory.
#include "tools/levelgen/LevelScenes.h"
#include "tools/levelgen/LevelTextures.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s data-directory\n", argv[0]);
        return 2;
    }
    const std::string data = argv[1];
    const std::string game = data + "/game";
    // The result is not needed: a directory that is already there is fine, and one that could not
    // be made shows up when the first file fails to save. One level is created at a time, so the
    // data directory itself must exist.
    mkdir(game.c_str(), 0755);
    if (!LevelTextures::writeShared(game)) {
        std::fprintf(stderr, "levelgen: cannot write %s\n", game.c_str());
        return 1;
    }
    for (const char *level : {"castle", "mansion", "space"}) {
        const std::string dir = data + "/level-" + level;
        mkdir(dir.c_str(), 0755);
        // Scenes go first, and a failure there skips the textures and the remaining levels.
        if (!LevelScenes::writeLevel(dir, level) || !LevelTextures::writeLevel(dir, level)) {
            std::fprintf(stderr, "levelgen: cannot write %s\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}
