// The menu under llvmpipe: loading the game's nine pages through its menu.ini
// (target at most 1 s), then the textures their quads make at their first
// draw, and one composited frame of the fixture page, which has every kind of
// control, over the game's background page with the pointer, in a window of
// 1024 x 576 and one of 1920 x 1080 (the median of 200 frames; target at most
// 4 ms).
#include "engine/core/FileStream.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Glyph.h"
#include "engine/render/MainDrawable.h"
#include "engine/render/PSDLayer.h"
#include "menu/Menu.h"
#include "menu/MenuDrawable.h"
#include "menu/MenuMouseCursor.h"
#include "menu/MenuPage.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageListItem.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The game window's frame contract with its two targets of the window's size.
class BenchWindow : public MainDrawable
{
public:
    BenchWindow(int width, int height)
        : MainDrawable(nullptr, MainDrawable::defaultSurfaceFormat())
        , m_width(width)
        , m_height(height)
    {
        resize(width, height);
    }

    FrameBuffer *frameBuffer(int index) override
    {
        return index == 0 ? m_scene.get() : index == 1 ? m_composite.get() : nullptr;
    }
    void animate() override { advanceFrame(m_clock); }

    // One frame at the next 16 ms step, finished on the GPU; milliseconds.
    double paintOnce()
    {
        m_clock += 0.016f;
        QElapsedTimer timer;
        timer.start();
        makeCurrent();
        animate();
        m_scene->bind();
        m_device->clear();
        paintDrawables();
        m_scene->release();
        glFinish();
        doneCurrent();
        return double(timer.nsecsElapsed()) * 1e-6;
    }

    // Loads the game's pages as the game does, from the source tree, then makes
    // every quad's texture as its first draw would; milliseconds of each.
    std::pair<double, double> loadOnce()
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(FUSELING_SOURCE_DIR);
        makeCurrent();
        QElapsedTimer timer;
        timer.start();
        double loadMs = 0.0, texturesMs = 0.0;
        {
            Menu pages;
            pages.loadPages();
            glFinish();
            loadMs = double(timer.nsecsElapsed()) * 1e-6;
            pageCount = pages.count();
            timer.restart();
            for (const MenuPage *page : std::as_const(pages)) {
                for (const PSDLayer *layer : page->layers())
                    layer->textureId();
            }
            glFinish();
            texturesMs = double(timer.nsecsElapsed()) * 1e-6;
        }
        doneCurrent();
        QDir::setCurrent(previous);
        return {loadMs, texturesMs};
    }

    int pageCount = 0;

    GLDevice *device() const { return m_device.get(); }
    MenuDrawable *menu = nullptr;
    MenuMouseCursor *cursor = nullptr;

protected:
    void initializeGL() override
    {
        m_device = std::make_unique<GLDevice>();
        m_device->init();
        m_scene = std::make_unique<FrameBuffer>(m_width, m_height, 1, 0);
        m_composite = std::make_unique<FrameBuffer>(m_width, m_height, 1, FrameBufferDepthTexture);
        FontPool::instance()->add("default", new BitmapFont("data/fonts/font", glyphTable, 2.1f, 3.0f, 32.0f, 0.0f,
                                                            0.0f, 0.0f, 1.0f, 0.1f, 0.05f, -0.025f));
        menu = new MenuDrawable(m_device.get());
        cursor = new MenuMouseCursor(m_device.get(), true);
        initializeDrawables();
    }
    void resizeGL(int width, int height) override { resizeDrawables(width, height); }
    void paintGL() override {}

private:
    int m_width;
    int m_height;
    std::unique_ptr<GLDevice> m_device;
    std::unique_ptr<FrameBuffer> m_scene;
    std::unique_ptr<FrameBuffer> m_composite;
    float m_clock = 1.0f;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The fixture page over the game's background page, and the pointer.
void writeMenu()
{
    QDir().mkpath("data/menus");
    QFile::link(FUSELING_SOURCE_DIR "/data/shaders", "data/shaders");
    QFile ini("data/menus/menu.ini");
    ini.open(QIODevice::WriteOnly);
    QByteArray text = "[pages]\na_main=" FUSELING_MENU_FIXTURE "\n";
    text += "z_background=" FUSELING_SOURCE_DIR "/data/menus/background.psd\n";
    text += "[a_main]\ntable_games_row_height=30\ntable_games_scale=0.12\ncombobox_level_table_row_height=30\n"
            "combobox_level_table_scale=0.12\nlabel_version_scale=0.15\n";
    ini.write(text);
}

BenchWindow *g_window = nullptr;

// One window at a time, of the size asked for.
BenchWindow &window(int width, int height)
{
    if (g_window && (g_window->width() != width || g_window->height() != height)) {
        delete g_window;
        g_window = nullptr;
    }
    if (!g_window) {
        writeMenu();
        g_window = new BenchWindow(width, height);
        g_window->show();
        while (!g_window->device())
            QApplication::processEvents();
        MenuPage *page = g_window->menu->getMenu()->getCurrentPage();
        auto *games = qobject_cast<MenuPageListItem *>(page->getItemByName("table_games_main"));
        for (int i = 0; games && i < 10; ++i)
            games->addElement(QString("game number %1").arg(i), Qt::white);
        g_window->menu->setVisible(true);
        g_window->cursor->mouseMoved(900, 500);
        g_window->menu->mouseMoved(150, 800);
    }
    return *g_window;
}

void BM_LoadNinePages(benchmark::State &state)
{
    BenchWindow &w = window(1920, 1080);
    std::vector<double> loads, textures;
    for (auto _ : state) {
        const auto [loadMs, texturesMs] = w.loadOnce();
        loads.push_back(loadMs);
        textures.push_back(texturesMs);
    }
    state.counters["median_ms"] = median(loads);
    state.counters["textures_ms"] = median(textures);
    state.counters["pages"] = w.pageCount;
}
BENCHMARK(BM_LoadNinePages)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_CompositedFrame(benchmark::State &state)
{
    BenchWindow &w = window(int(state.range(0)), int(state.range(1)));
    for (int i = 0; i < 150; ++i)
        w.paintOnce();
    std::vector<double> times;
    for (auto _ : state)
        times.push_back(w.paintOnce());
    state.counters["median_ms"] = median(times);
}
BENCHMARK(BM_CompositedFrame)->Args({1024, 576})->Args({1920, 1080})->Iterations(200)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    FileStream::addSearchPath(FUSELING_SOURCE_DIR);
    FileStream::addSearchPath(FUSELING_SOURCE_DIR "/data/shaders");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete g_window;
    return 0;
}
