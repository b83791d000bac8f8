/*
 * Gives a GL test window a private working directory, paints it at chosen clock times and reduces
 * the pictures to colours and counts that a test can compare. The constructor moves the whole
 * process into the temporary directory, so relative paths such as data/fonts/font resolve through
 * its links. Opening then registers the fonts before the caller's drawables are made. The free
 * functions at the end work on any picture and keep no state.
 */
#include "OverlayWindow.h"

#include "engine/core/FileStream.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Glyph.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>

OverlayWindow::OverlayWindow()
    : GLTestWindow(1920, 1080)
    , m_logDirectory(QDir::currentPath())
{
    // The links below need data/ to exist, because linking does not create parent directories.
    QDir(m_directory.path()).mkpath("data");
    for (const char *dir : {"game", "menus", "errorhandler", "shaders", "fonts", "sfx", "music", "cup", "winner"})
        QFile::link(QString(FUSELING_SOURCE_DIR "/data/") + dir, m_directory.path() + "/data/" + dir);
    QDir::setCurrent(m_directory.path());
    FileStream::addSearchPath("data/shaders");
    // SDL reads these variables when its audio starts, so they have to be set before any sound is
    // opened.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", (m_directory.path() + "/sound.raw").toLocal8Bit());
}

OverlayWindow::~OverlayWindow()
{
    // This runs before the members are destroyed, so the process has already left the temporary
    // directory when QTemporaryDir removes it.
    QDir::setCurrent(m_logDirectory);
}

bool OverlayWindow::open(const std::function<void(RenderDevice *)> &make)
{
    // make is captured by copy because the callback may outlive the caller's argument. Fonts go in
    // first so that drawables can look them up.
    setOnInitialize([this, make] {
        registerFonts();
        make(device());
    });
    return GLTestWindow::open();
}

QImage OverlayWindow::frameAt(float seconds)
{
    setClock(seconds);
    return frame();
}

void OverlayWindow::advanceTo(float seconds)
{
    setClock(seconds);
    makeCurrent();
    paintGL();
    doneCurrent();
}

void OverlayWindow::save(const QImage &picture, const QString &suffix)
{
    // A relative picture name has to resolve in the log directory, so the working directory is
    // switched for this one call and then restored for the data paths.
    QDir::setCurrent(m_logDirectory);
    savePicture(picture, suffix);
    QDir::setCurrent(m_directory.path());
}

void OverlayWindow::registerFonts() const
{
    if (m_gameOutlinedFont) {
        // A false result from add leaves the font with this method, which deletes it. The game's
        // font goes in before the table's font of the same name.
        BitmapFont *font = new BitmapFont(
            "data/fonts/font", glyphTable, 2.0f, 4.0f, 32.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.35f, 0.03f, -0.025f);
        if (!FontPool::instance()->add("outlined", font))
            delete font;
    }
    const struct {
        const char *name;
        float scale;
        float outlineAlpha;
    } fonts[] = {
        {"default", 2.1f, 0.0f}, {"outlined", 2.1f, 1.0f}, {"lounge", 2.1f, 0.0f},
        {"time", 2.1f, 1.0f},    {"large", 2.1f, 0.0f},    {"large-outlined", 2.1f, 1.0f},
    };
    for (const auto &f : fonts) {
        BitmapFont *font = new BitmapFont("data/fonts/font", glyphTable, f.scale, 3.0f, 32.0f, 0.0f, 0.0f, 0.0f,
                                          f.outlineAlpha, 0.1f, 0.05f, -0.025f);
        if (!FontPool::instance()->add(f.name, font))
            delete font;
    }
}

QColor meanColour(const QImage &picture, int x, int y, int r)
{
    int sum[3] = {0, 0, 0};
    int n = 0;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            // Pixels beyond the edge are left out of the mean, not counted as black: with r = 2 at
            // (0, 0), 9 of the 25 pixels count.
            if (!picture.valid(x + dx, y + dy))
                continue;
            const QRgb p = picture.pixel(x + dx, y + dy);
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
            ++n;
        }
    }
    if (n == 0)
        return QColor();
    return QColor(sum[0] / n, sum[1] / n, sum[2] / n);
}

int colourDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

int changedPixels(const QImage &picture, const QRect &rect, const QColor &background)
{
    int changed = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // QRect's right and bottom are the last pixels inside it, hence the inclusive loops. A
            // distance of exactly 40 is not a change.
            if (picture.valid(x, y) && colourDistance(QColor(picture.pixel(x, y)), background) > 40)
                ++changed;
        }
    }
    return changed;
}

QColor brightColour(const QImage &picture, const QRect &rect)
{
    long sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (!picture.valid(x, y))
                continue;
            const QRgb p = picture.pixel(x, y);
            // One strong channel is enough: (151, 0, 0) counts, (150, 150, 150) does not.
            if (std::max({qRed(p), qGreen(p), qBlue(p)}) <= 150)
                continue;
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
            ++n;
        }
    }
    if (n == 0)
        return QColor();
    return QColor(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
}
