// Writes the level ambience's, the lens flares', the logo's and the music
// display's binary assets under a data directory:
//   ambienceassets <font file> <data dir>
#include "tools/ambienceassets/AmbienceImages.h"
#include "tools/ambienceassets/FragmentMeshes.h"
#include "tools/ambienceassets/TitleArt.h"
#include "tools/imagewriter/TgaWriter.h"
#include "tools/scenewriter/Writer.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using AmbienceImages::Picture;

namespace {

// Stores the picture at 32 bits a pixel, so that alpha is kept beside the colour. A failure is
// only returned, and main's closing message then has to report it.
bool saveTga(const QString &path, const Picture &picture)
{
    TgaWriter writer(picture.width, picture.height, picture.pixels);
    writer.setDepth(32);
    return writer.save(path.toStdString());
}

// Prints the writer's own error with the path before returning false, so a bad scene gives two
// messages: this exact one and main's general one.
bool saveScene(const QString &path, const kmh::SceneFile &file)
{
    kmh::Writer writer(file);
    if (writer.writeFile(path.toStdString()))
        return true;
    std::fprintf(stderr, "ambienceassets: %s: %s\n", qPrintable(path), writer.error().c_str());
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before loadFont is called. It also comes before the argument count, because Qt
    // takes the options it knows out of argc and argv, leaving the font file and data directory to
    // be counted.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <font file> <data dir>\n", argv[0]);
        return 2;
    }
    if (!TitleArt::loadFont(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "ambienceassets: cannot load the font %s\n", argv[1]);
        return 1;
    }
    const QString data = QString::fromLocal8Bit(argv[2]);
    const QString game = data + "/game/", space = data + "/level-space/";
    const QString flares = data + "/effects/lensflare/flares/", logo = data + "/logo/";
    const QString player = data + "/musicplayer/";
    const QString meshes = data + "/effects/spherefragments/meshes/";
    const QString images = data + "/effects/spherefragments/images/";
    // Directories come first, since writing a file does not create its folder. mkpath also makes
    // missing parents and succeeds where the directory already exists, so a second run over the
    // same tree passes.
    for (const QString &dir : {game, space, flares, logo, player, meshes, images})
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "ambienceassets: cannot make %s\n", qPrintable(dir));
            return 1;
        }
    using namespace AmbienceImages;
    // The chain stops at the first failed write: later pictures are not even painted, while files
    // already written stay in place. The earth functions serve twice, at 256 x 128 for the level
    // and 512 x 256 for the fragments.
    const bool ok = saveTga(game + "snowflake.tga", snowflake()) && saveTga(space + "starfield.tga", starfield())
        && saveTga(space + "earth_color.tga", earthColour(256, 128))
        && saveTga(space + "earth_specular.tga", earthSpecular(256, 128))
        && saveTga(space + "earth_clouds.tga", earthClouds(256, 128))
        && saveTga(space + "earth_height.tga", earthHeight(256, 128))
        && saveTga(flares + "flares.tga", flareAtlas())
        && TitleArt::logo().save((logo + "logo.psd").toStdString())
        && TitleArt::player().save((player + "player.psd").toStdString())
        && saveScene(meshes + "voronoisphere.kmh", *FragmentMeshes::voronoiSphere())
        && saveScene(meshes + "fuze_socket.kmh", *FragmentMeshes::fuzeSocket())
        && saveTga(images + "earth.tga", earthColour(512, 256))
        && saveTga(images + "earth_normalmap.tga", earthHeight(512, 256))
        && saveTga(images + "earth_specularmap.tga", earthSpecular(512, 256)) && saveTga(images + "order.tga", order());
    // Exit code 1 stands for a failed font, directory or write, and 2 for a wrong argument count.
    if (!ok) {
        std::fprintf(stderr, "ambienceassets: cannot write under %s\n", argv[2]);
        return 1;
    }
    return 0;
}
