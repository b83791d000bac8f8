// The game's window on the lounge of a full game: ten players in their slots
// and fifty chat lines, at 1024 x 576, as fast as the frame loop runs. The
// frames a second are the ones the window reports for its title.
#include "app/FuselingClientGui.h"
#include "app/FuselingView.h"
#include "menu/MenuDrawable.h"
#include "menu/pages/GameMenuInterfaceLounge.h"
#include "menu/pages/GameMenuPages.h"
#include "menu/pages/GameMenuWorkflow.h"
#include "server/PlayerStats.h"
#include "server/world/PlayerInfo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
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

void BM_LoungeTenPlayersFiftyLines(benchmark::State &state)
{
    QTemporaryDir directory;
    if (!prepare(directory.path())) {
        state.SkipWithError("no data directory");
        return;
    }
    auto gui = std::make_unique<FuselingClientGui>(nullptr);
    gui->initialize();
    if (gui->view()->glFailed()) {
        state.SkipWithError("no GL");
        return;
    }
    std::vector<double> reports;
    QObject::connect(gui->view(), &FuselingView::updateFps, [&](float fps) { reports.push_back(fps); });
    gui->view()->menu()->pageChangeRequest(GameMenuPages::Lounge);
    // The cross-fade to the lounge is over in well under two seconds.
    waitMs(2000);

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
    GameMenuInterfaceLounge *lounge = gui->workflow()->loungePage();
    lounge->updatePlayers(&map);
    for (int line = 0; line < 50; ++line)
        lounge->appendChatMessage(1 + line % 10, QString("player number %1: chat line %2 of the lounge")
                                                     .arg(1 + line % 10)
                                                     .arg(line));
    waitMs(1500);
    reports.clear();
    for (auto _ : state) {
        const size_t before = reports.size();
        QDeadlineTimer deadline(10000);
        while (reports.size() == before && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (reports.size() == before) {
            state.SkipWithError("no frame rate reported");
            break;
        }
    }
    if (!reports.empty()) {
        std::vector<double> sorted = reports;
        std::sort(sorted.begin(), sorted.end());
        state.counters["fps_median"] = sorted[sorted.size() / 2];
        state.counters["fps_min"] = sorted.front();
    }
    gui.reset();
}
BENCHMARK(BM_LoungeTenPlayersFiftyLines)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
