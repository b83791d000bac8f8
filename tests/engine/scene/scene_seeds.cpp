// Writes the seed corpus of the scene fuzz target: the minimal and the rich file, and
// an animation whose last key frame lies far beyond what its bytes can reach.
#include "FigureFixtures.h"
#include "SceneFixtures.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(argv[1]);
    if (!dir.mkpath("."))
        return 1;
    const bool ok = SceneFixtures::writeBytes(dir.filePath("minimal.kmh"), SceneFixtures::bytesOf(*SceneFixtures::minimal()))
        && SceneFixtures::writeBytes(dir.filePath("rich.kmh"), SceneFixtures::bytesOf(*SceneFixtures::rich()))
        && SceneFixtures::writeBytes(dir.filePath("farkey.kmh"),
                                     SceneFixtures::bytesOf(*FigureFixtures::bend("knee", 16711680)));
    return ok ? 0 : 1;
}
