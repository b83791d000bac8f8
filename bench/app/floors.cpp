// Each visible cost of the game beside its floor, measured in the same run:
// the sibling benchmarks give the figures, this program the floors.
//   floors [bench dir]     the whole table from this build's benchmarks or another's
//                          (needs a display)
//   floors --decode-pages  only the floor of the nine pages, for callgrind
//   floors --bare-window   a bare Qt OpenGL window that says when it is shown
//   floors --bare-widget   the same for a bare OpenGL widget, the game's kind of window
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QOpenGLWindow>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    if (values.empty())
        return -1.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// --- the nine pages: a plain PackBits decoder over the same files -----------

class Reader {
public:
    explicit Reader(const QByteArray &bytes)
        : m_data(reinterpret_cast<const uint8_t *>(bytes.constData()))
        , m_size(size_t(bytes.size()))
    {
    }
    bool ok() const { return m_at <= m_size; }
    size_t at() const { return m_at; }
    void skip(size_t n) { m_at += n; }
    void seek(size_t to) { m_at = to; }
    const uint8_t *here() const { return m_data + m_at; }
    uint32_t u8() { return m_at < m_size ? m_data[m_at++] : (m_at++, 0u); }
    uint32_t u16() { return u8() << 8 | u8(); }
    uint32_t u32() { return u16() << 16 | u16(); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

struct Channel {
    int id;
    uint32_t length;
};

struct Layer {
    int width, height;
    std::vector<Channel> channels;
};

// Unpacks one row of PackBits into out (width samples).
void unpackRow(const uint8_t *in, size_t count, uint8_t *out, int width)
{
    size_t i = 0;
    int filled = 0;
    while (i < count && filled < width) {
        const int header = int(int8_t(in[i++]));
        if (header >= 0) {
            const int n = std::min(header + 1, width - filled);
            std::memcpy(out + filled, in + i, size_t(n));
            i += size_t(header + 1);
            filled += n;
        } else if (header != -128) {
            const int n = std::min(1 - header, width - filled);
            std::memset(out + filled, in[i++], size_t(n));
            filled += n;
        }
    }
}

// Decodes every layer's colour and transparency channels of one document into
// buffers kept from call to call; the decoded bytes.
int64_t decodeDocument(const QByteArray &file, std::vector<uint8_t> &samples, std::vector<uint32_t> &pixels)
{
    Reader in(file);
    in.seek(26);
    in.skip(in.u32()); // colour mode data
    in.skip(in.u32()); // image resources
    in.u32(); // layer and mask information length
    in.u32(); // layer information length
    int count = int(int16_t(in.u16()));
    count = std::abs(count);
    std::vector<Layer> layers(static_cast<size_t>(count));
    for (Layer &layer : layers) {
        const int top = int(in.u32()), left = int(in.u32()), bottom = int(in.u32()), right = int(in.u32());
        layer.width = right - left;
        layer.height = bottom - top;
        layer.channels.resize(in.u16());
        for (Channel &c : layer.channels) {
            c.id = int(int16_t(in.u16()));
            c.length = in.u32();
        }
        in.skip(12);
        const uint32_t extra = in.u32();
        in.skip(extra);
    }
    int64_t decoded = 0;
    for (const Layer &layer : layers) {
        const size_t area = size_t(std::max(layer.width, 0)) * size_t(std::max(layer.height, 0));
        if (samples.size() < 4 * area)
            samples.resize(4 * area);
        if (pixels.size() < area)
            pixels.resize(area);
        for (const Channel &c : layer.channels) {
            const size_t start = in.at();
            const uint32_t compression = in.u16();
            if (c.id >= -1 && c.id <= 2 && area > 0 && in.ok()) {
                uint8_t *plane = samples.data() + size_t(c.id + 1) * area;
                if (compression == 0) {
                    std::memcpy(plane, in.here(), area);
                } else {
                    const uint8_t *counts = in.here();
                    const uint8_t *data = counts + 2 * layer.height;
                    for (int y = 0; y < layer.height; ++y) {
                        const size_t n = size_t(counts[2 * y]) << 8 | counts[2 * y + 1];
                        unpackRow(data, n, plane + size_t(y) * size_t(layer.width), layer.width);
                        data += n;
                    }
                }
            }
            in.seek(start + c.length);
        }
        // The four planes into 0xAARRGGBB words, as the game's images hold them.
        const uint8_t *a = samples.data(), *r = a + area, *g = r + area, *b = g + area;
        for (size_t i = 0; i < area; ++i)
            pixels[i] = uint32_t(a[i]) << 24 | uint32_t(r[i]) << 16 | uint32_t(g[i]) << 8 | b[i];
        decoded += int64_t(area) * 4;
    }
    return decoded;
}

QStringList pageFiles(const QString &root)
{
    QSettings ini(root + "/data/menus/menu.ini", QSettings::IniFormat);
    ini.beginGroup("pages");
    QStringList files;
    for (const QString &key : ini.childKeys())
        files << root + "/" + ini.value(key).toString();
    return files;
}

std::vector<QByteArray> readAll(const QStringList &files)
{
    std::vector<QByteArray> contents;
    for (const QString &name : files) {
        QFile file(name);
        contents.push_back(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return contents;
}

// The pages read from their files and decoded; milliseconds, and the bytes of pixels.
double decodePages(const QStringList &files, int64_t *bytes)
{
    static std::vector<uint8_t> samples;
    static std::vector<uint32_t> pixels;
    QElapsedTimer clock;
    clock.start();
    *bytes = 0;
    for (const QByteArray &file : readAll(files))
        *bytes += decodeDocument(file, samples, pixels);
    return double(clock.nsecsElapsed()) / 1e6;
}

// --- the other floors --------------------------------------------------------

// A bare window cleared and swapped, as the game's frames end; milliseconds a frame.
class BareWindow : public QOpenGLWindow {
public:
    double frame(int frames)
    {
        makeCurrent();
        QOpenGLFunctions *gl = context()->functions();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < frames; ++i) {
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            context()->swapBuffers(this);
            makeCurrent();
        }
        gl->glFinish();
        return double(clock.nsecsElapsed()) / 1e6 / frames;
    }
};

double bareFrame(int width, int height)
{
    BareWindow window;
    window.resize(width, height);
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (!window.isExposed() && wait.elapsed() < 20000)
        QGuiApplication::processEvents(QEventLoop::AllEvents, 10);
    window.frame(30);
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(window.frame(60));
    return median(runs);
}

// The game's kind of window bare: a widget cleared, which Qt then composites
// into its window, at the pace of the game's frame loop (a 1 ms timer asking
// for an update); milliseconds a frame.
class BareWidget : public QOpenGLWidget {
protected:
    void paintGL() override
    {
        QOpenGLFunctions *gl = context()->functions();
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
};

double bareWidgetFrame(int width, int height)
{
    BareWidget widget;
    widget.resize(width, height);
    int swapped = 0;
    QObject::connect(&widget, &QOpenGLWidget::frameSwapped, [&swapped] { ++swapped; });
    QTimer pace;
    pace.setInterval(1);
    QObject::connect(&pace, &QTimer::timeout, &widget, qOverload<>(&QWidget::update));
    widget.show();
    pace.start();
    // Milliseconds a frame over the next frames, or -1 when the window stops swapping.
    auto frames = [&swapped](int count) {
        const int first = swapped;
        QElapsedTimer clock;
        clock.start();
        while (swapped - first < count && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return swapped - first < count ? -1.0 : double(clock.nsecsElapsed()) / 1e6 / count;
    };
    frames(30);
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(frames(60));
    return std::count(runs.begin(), runs.end(), -1.0) ? -1.0 : median(runs);
}

// The program itself started with a bare window's option, from its start to
// that window's first frame; milliseconds.
double bareStartUp(const QString &program, const QString &option)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(program, {option});
        QByteArray said;
        while (!said.contains("shown") && process.waitForReadyRead(60000))
            said += process.readAllStandardOutput();
        if (said.contains("shown"))
            runs.push_back(double(clock.nsecsElapsed()) / 1e6);
        process.waitForFinished(10000);
    }
    return median(runs);
}

// Clears, and on its first frame says it is shown and ends the program.
void clearAndSayShownOnce(QOpenGLContext *context, bool &said)
{
    context->functions()->glClear(GL_COLOR_BUFFER_BIT);
    if (said)
        return;
    said = true;
    std::printf("shown\n");
    std::fflush(stdout);
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// A bare window of the kind given, shown, until its first frame.
template <class Application, class Surface>
int showBare(int argc, char **argv)
{
    Application app(argc, argv);
    class Bare : public Surface {
    protected:
        void paintGL() override { clearAndSayShownOnce(this->context(), m_said); }

    private:
        bool m_said = false;
    } bare;
    bare.resize(1280, 800);
    bare.show();
    return app.exec();
}

// The files a castle load opens on the window's context, each once (found by
// tracing the arena benchmark's load: strace -f -e trace=openat). The materials
// open several of them again and again; the block shadow atlas's document is
// read once a process and left out.
const char *const CastleLoadFiles[] = {
    "level-castle/level.kmh",
    "level-castle/block.kmh",
    "level-castle/bomb.kmh",
    "level-castle/extra.kmh",
    "level-castle/skull.kmh",
    "level-castle/block-destruct0.kmh",
    "level-castle/block-destruct1.kmh",
    "level-castle/block-destruct2.kmh",
    "level-castle/block-destruct.kmh",
    "level-castle/stone-unwrap.tga",
    "level-castle/block-unwrap.tga",
    "level-castle/floor.tga",
    "level-castle/wall.tga",
    "level-castle/shadow_block.tga",
    "game/diffuse_level.tga",
    "game/specular_level.tga",
    "game/specular_level2.tga",
    "game/shadow-cookie.tga",
    "game/player-ao.tga",
    "game/shadowdrop-3x3.tga",
    "game/invisble-mask.tga",
    "game/diffuse_bomb.tga",
    "game/bomb.tga",
    "game/skull.tga",
    "game/extra_bomb.tga",
    "game/extra_flame.tga",
    "game/extra_kick.tga",
    "game/extra_skull.tga",
    "game/extra_speedup.tga",
    "game/player_1.tga",
    "game/player_2.tga",
    "game/player_3.tga",
    "game/player_4.tga",
    "game/player_5.tga",
    "game/player_6.tga",
    "game/player_7.tga",
    "game/player_8.tga",
    "game/player_9.tga",
    "game/player_10.tga",
};

// Reads each of the castle load's files whole; milliseconds, the best of five,
// or -1 when one of them is missing.
double readCastleLoadFiles(const QString &data, int64_t *bytes)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        clock.start();
        *bytes = 0;
        for (const char *name : CastleLoadFiles) {
            QFile file(data + "/" + name);
            if (!file.open(QIODevice::ReadOnly))
                return -1.0;
            *bytes += file.readAll().size();
        }
        runs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(runs.begin(), runs.end());
}

// --- the figures, from the sibling benchmarks ----------------------------------

// The benchmark's JSON entries of the given name (aggregates such as "_median" included),
// from a file of their own: what the program prints would break them.
QJsonArray runBenchmark(const QString &program, const QString &filter, const QStringList &extra = {})
{
    QTemporaryDir directory;
    const QString results = directory.filePath("results.json");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program,
        QStringList{"--benchmark_filter=" + filter, "--benchmark_out=" + results, "--benchmark_out_format=json"}
            + extra);
    if (!process.waitForFinished(30 * 60 * 1000))
        return {};
    QFile file(results);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("benchmarks").toArray();
}

QJsonObject entry(const QJsonArray &benchmarks, const QString &name)
{
    for (const QJsonValue &value : benchmarks) {
        if (value.toObject().value("name").toString() == name)
            return value.toObject();
    }
    return {};
}

double number(const QJsonObject &object, const char *key)
{
    return object.contains(key) ? object.value(key).toDouble() : -1.0;
}

void row(const char *what, const QString &figure, const QString &floor, double ratio)
{
    std::printf("| %s | %s | %s | %s |\n", what, qPrintable(figure), qPrintable(floor),
        ratio > 0 ? qPrintable(QString::number(ratio, 'f', 1) + "x") : "-");
    std::fflush(stdout);
}

QString ms(double value)
{
    return value < 0 ? QString("failed") : QString::number(value, 'f', value < 10 ? 2 : 1) + " ms";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0)
        return showBare<QGuiApplication, QOpenGLWindow>(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--bare-widget") == 0)
        return showBare<QApplication, QOpenGLWidget>(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--decode-pages") == 0) {
        int64_t bytes = 0;
        const double time = decodePages(pageFiles(FUSELING_SOURCE_DIR), &bytes);
        std::printf("%.1f MB of pixels in %.1f ms\n", double(bytes) / 1e6, time);
        return 0;
    }
    QApplication app(argc, argv);
    const QString bench = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FUSELING_BENCH_DIR);
    std::printf("| what | now | its floor, same run | ratio |\n|---|---|---|---|\n");

    const QJsonArray startup = runBenchmark(bench + "/app/startup_bench", "BM_StartUpToMainMenu");
    const double startupMs =
        number(entry(startup, "BM_StartUpToMainMenu/iterations:1/repeats:5/manual_time_median"), "real_time");
    const double bareMs = bareStartUp(QCoreApplication::applicationFilePath(), "--bare-window");
    row("start-up to the main menu", ms(startupMs), "a bare Qt OpenGL window shown: " + ms(bareMs), startupMs / bareMs);
    const double bareWidgetMs = bareStartUp(QCoreApplication::applicationFilePath(), "--bare-widget");
    row("the same start-up, against the game's kind of window", ms(startupMs),
        "a bare widget in a widget application shown: " + ms(bareWidgetMs), startupMs / bareWidgetMs);
    const double onScreenMs =
        number(entry(startup, "BM_StartUpToMainMenu/iterations:1/repeats:5/manual_time_median"), "on_screen_ms");
    row("start-up to the main menu's first frame on screen", ms(onScreenMs),
        "a bare Qt OpenGL window shown: " + ms(bareMs), onScreenMs / bareMs);
    const double residentMb =
        number(entry(startup, "BM_StartUpToMainMenu/iterations:1/repeats:5/manual_time_median"), "resident_mb");
    row("resident set on the main menu", QString("%1 MB").arg(residentMb, 0, 'f', 0), "-", -1.0);

    const QJsonArray menu = runBenchmark(bench + "/menu/menu_bench", ".");
    const double pagesMs = number(entry(menu, "BM_LoadNinePages/iterations:5"), "median_ms");
    std::vector<double> decodes;
    int64_t pixelBytes = 0;
    for (int i = 0; i < 5; ++i)
        decodes.push_back(decodePages(pageFiles(FUSELING_SOURCE_DIR), &pixelBytes));
    const double decodeMs = median(decodes);
    row("the nine menu pages loaded", ms(pagesMs),
        QString("a plain PackBits decoder giving the same %1 MB of pixels into reused buffers: %2")
            .arg(double(pixelBytes) / 1e6, 0, 'f', 1)
            .arg(ms(decodeMs)),
        pagesMs / decodeMs);
    const double texturesMs = number(entry(menu, "BM_LoadNinePages/iterations:5"), "textures_ms");
    row("their quads' textures with mip chains, made at each quad's first draw", ms(texturesMs), "-", -1.0);

    const double bare1024 = bareFrame(1024, 576);
    const double bare1920 = bareFrame(1920, 1080);
    const double menu1024 = number(entry(menu, "BM_CompositedFrame/1024/576/iterations:200"), "median_ms");
    row("one menu frame, 1024 x 576", ms(menu1024), "a bare clear and swap, 1024 x 576: " + ms(bare1024),
        menu1024 / bare1024);
    const double menu1920 = number(entry(menu, "BM_CompositedFrame/1920/1080/iterations:200"), "median_ms");
    row("one menu frame, 1920 x 1080", ms(menu1920), "a bare clear and swap, 1920 x 1080: " + ms(bare1920),
        menu1920 / bare1920);

    const QJsonArray lounge = runBenchmark(bench + "/app/lounge_bench", ".");
    const double lounge1024 = number(entry(lounge, "BM_LoungeTenPlayersFiftyLines/iterations:9"), "median_ms");
    row("one lounge frame, ten players, fifty chat lines, 1024 x 576", ms(lounge1024),
        "a bare clear and swap, 1024 x 576: " + ms(bare1024), lounge1024 / bare1024);
    const double widget1024 = bareWidgetFrame(1024, 576);
    row("the same lounge frame, against the game's kind of window", ms(lounge1024),
        "a bare widget cleared and composited by Qt, 1024 x 576: " + ms(widget1024), lounge1024 / widget1024);
    const double empty1024 = number(entry(lounge, "BM_GameWindowDrawingNothing/iterations:9"), "median_ms");
    row("the game's window drawing nothing: its frame's buffers, clears and copy, 1024 x 576", ms(empty1024),
        "a bare clear and swap, 1024 x 576: " + ms(bare1024), empty1024 / bare1024);

    const QJsonArray arena = runBenchmark(bench + "/game/arena_bench", "BM_ArenaFrame");
    const double fps = number(entry(arena, "BM_ArenaFrame/iterations:1/real_time"), "frames/s");
    const double arenaMs = fps > 0 ? 1000.0 / fps : -1.0;
    row("one arena frame, castle, 10 figures, 1024 x 576", ms(arenaMs), "bare: " + ms(bare1024), arenaMs / bare1024);

    // The load as the game makes it: on the window's shared context, with the shared textures.
    const QJsonArray level = runBenchmark(bench + "/game/arena_bench", "BM_CastleLoadLevelToLevelLoaded");
    const double levelMs = number(entry(level, "BM_CastleLoadLevelToLevelLoaded/iterations:10/real_time"), "real_time");
    int64_t levelBytes = 0;
    const double readMs = readCastleLoadFiles(QStringLiteral(FUSELING_SOURCE_DIR "/data"), &levelBytes);
    row("a level load", ms(levelMs),
        QString("reading its %1 MB: %2").arg(double(levelBytes) / 1e6, 0, 'f', 1).arg(ms(readMs)), levelMs / readMs);

    const QJsonArray text = runBenchmark(bench + "/text/text_page_bench", ".");
    const double pageMs = number(entry(text, "BM_LayoutAndDrawPage/process_time/real_time"), "real_time");
    row("a 1000-glyph text page", ms(pageMs), "its own target: 10 ms", pageMs / 10.0);

    const QJsonArray stream = runBenchmark(bench + "/core/core_stream_bench", "BM_MemcpyBaseline|BM_ReadInts");
    const double intsRate = number(entry(stream, "BM_ReadInts"), "bytes_per_second");
    const double copyRate = number(entry(stream, "BM_MemcpyBaseline"), "bytes_per_second");
    row("stream read of ints", QString("%1 MB/s").arg(intsRate / 1e6, 0, 'f', 0),
        QString("memcpy %1 GB/s").arg(copyRate / 1e9, 0, 'f', 1), copyRate / intsRate);
    return 0;
}
