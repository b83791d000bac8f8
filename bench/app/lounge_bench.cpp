// The game's window on the lounge of a full game: ten players in their slots
// and fifty chat lines, at 1024 x 576, as fast as the game's own frame loop
// runs; and the same window with no drawable in it, which still takes the
// frame's own steps: its buffers, their clears and the copy to the window.
// A frame is one swap of the window, Qt's composite of it included;
// median_ms is the median over the runs of 60 frames each.
#include "app/FuselingClientGui.h"
#include "app/FuselingView.h"
#include "engine/render/Drawable.h"
#include "menu/Menu.h"
#include "menu/MenuDrawable.h"
#include "menu/MenuPage.h"
#include "menu/MenuPageListItem.h"
#include "menu/pages/GameMenuPages.h"
#include "menu/pages/GameMenuWorkflow.h"
#include "server/common/PlayerStats.h"
#include "server/world/PlayerInfo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The working directory: the built data/ linked in and a settings file of its own.
bool prepare(const QString &root)
{
    QDir dir(root);
    if (!dir.mkdir("data"))
        return false;
    const QDir source(QStringLiteral(FUSELING_DATA_DIR));
    for (const QString &entry : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != "game.ini" && !QFile::link(source.filePath(entry), dir.filePath("data/" + entry)))
            return false;
    }
    QSettings ini(dir.filePath("data/game.ini"), QSettings::IniFormat);
    ini.setValue("development/showsplash", false);
    ini.setValue("development/music", false);
    ini.setValue("development/showfps", true);
    ini.setValue("video/vsync", false);
    ini.setValue("video/width", 1024);
    ini.setValue("video/height", 576);
    ini.sync();
    return ini.status() == QSettings::NoError && QDir::setCurrent(root);
}

void waitMs(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Swaps of the window in runs of 60, for as many runs as the state asks.
void measureFrames(benchmark::State &state, FuselingView *view)
{
    int swapped = 0;
    // The count goes with this function; the window may swap again before it goes.
    QObject counting;
    QObject::connect(view, &QOpenGLWidget::frameSwapped, &counting, [&] { ++swapped; });
    std::vector<double> runs;
    for (auto _ : state) {
        constexpr int Frames = 60;
        const int first = swapped;
        QElapsedTimer clock;
        clock.start();
        QDeadlineTimer deadline(20000);
        while (swapped - first < Frames && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (swapped - first < Frames) {
            state.SkipWithError("the window stopped swapping");
            break;
        }
        runs.push_back(double(clock.nsecsElapsed()) / 1e6 / Frames);
    }
    if (!runs.empty()) {
        std::sort(runs.begin(), runs.end());
        state.counters["median_ms"] = runs[runs.size() / 2];
    }
}

// The game's window on its main menu, or null with the state told why.
std::unique_ptr<FuselingClientGui> startGame(benchmark::State &state, const QTemporaryDir &directory)
{
    if (!prepare(directory.path())) {
        state.SkipWithError("no data directory");
        return nullptr;
    }
    auto gui = std::make_unique<FuselingClientGui>(nullptr);
    gui->initialize();
    if (gui->view()->glFailed()) {
        state.SkipWithError("no GL");
        return nullptr;
    }
    return gui;
}

void BM_LoungeTenPlayersFiftyLines(benchmark::State &state)
{
    QTemporaryDir directory;
    auto gui = startGame(state, directory);
    if (!gui)
        return;
    gui->view()->menu()->pageChangeRequest(GameMenuPages::Lounge);
    // The cross-fade to the lounge is over in well under two seconds.
    waitMs(2000);

    // The players and the chat come as the client hands them to the menu flow.
    std::vector<std::unique_ptr<PlayerInfo>> players;
    QMap<int, PlayerInfo *> map;
    for (int id = 1; id <= 10; ++id) {
        auto player = std::make_unique<PlayerInfo>();
        player->setId(id);
        player->setName(QString("player number %1").arg(id));
        player->setColor(id);
        PlayerStats stats;
        for (int w = 0; w < id % 4; ++w)
            stats.incrementWins();
        player->setRoundStats(stats);
        map.insert(id, player.get());
        players.push_back(std::move(player));
    }
    GameMenuWorkflow *flow = gui->workflow();
    flow->playerInfoMapUpdated(&map);
    for (int line = 0; line < 50; ++line)
        flow->messageReceived(
            1 + line % 10, QString("player number %1: chat line %2 of the lounge").arg(1 + line % 10).arg(line), true);
    waitMs(1500);
    MenuPage *page = gui->view()->menu()->getMenu()->getCurrentPage();
    auto *chat = page ? qobject_cast<MenuPageListItem *>(page->getItemByName("table_lounge_main")) : nullptr;
    if (!page || page->getName() != GameMenuPages::Lounge || !chat || chat->getElementCount() != 50) {
        state.SkipWithError("the lounge is not shown with its fifty chat lines");
        return;
    }

    measureFrames(state, gui->view());
    gui.reset();
}
BENCHMARK(BM_LoungeTenPlayersFiftyLines)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_GameWindowDrawingNothing(benchmark::State &state)
{
    QTemporaryDir directory;
    auto gui = startGame(state, directory);
    if (!gui)
        return;
    // Out of the window for the runs, back in for the window to delete them.
    const QList<Drawable *> drawables = gui->view()->drawables();
    for (Drawable *drawable : drawables)
        gui->view()->removeDrawable(drawable);
    measureFrames(state, gui->view());
    for (Drawable *drawable : drawables)
        gui->view()->addDrawable(drawable);
    gui.reset();
}
BENCHMARK(BM_GameWindowDrawingNothing)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace
