// How long a castle takes from the loader's start to its announcement.
#include "game/levels/Level.h"
#include "game/levels/LevelLoadingThread.h"
#include "tools/levelgen/LevelScenes.h"
#include "tools/levelgen/LevelTextures.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The generated castle goes under the temporary directory, which then becomes the current one so
// that the loader's relative path resolves there. The && chain stops at the first failure, so the
// directory changes only after both writers succeed.
bool writeCastle(QTemporaryDir &dir)
{
    const QString level = dir.filePath("data/level-castle");
    return QDir().mkpath(level) && LevelScenes::writeLevel(level.toStdString(), "castle")
        && LevelTextures::writeLevel(level.toStdString(), "castle") && QDir::setCurrent(dir.path());
}

void BM_CastleLoadToAnnouncement(benchmark::State &state)
{
    QTemporaryDir dir;
    if (!writeCastle(dir)) {
        state.SkipWithError("cannot write the castle");
        return;
    }
    for (auto _ : state) {
        LevelLoadingThread loader("data/level-castle");
        QEventLoop loop;
        bool announced = false;
        // With the loop as context object, an announcement from the loader's thread is queued to
        // this one, so quit() is not lost even if it comes before exec().
        QObject::connect(&loader, qOverload<const QString &>(&LevelLoadingThread::finished), &loop,
                         [&](const QString &) { announced = true; loop.quit(); });
        loader.start();
        loop.exec();
        loader.wait();
        benchmark::DoNotOptimize(announced);
        delete loader.takeLevel();
    }
}
BENCHMARK(BM_CastleLoadToAnnouncement)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
