// Google Benchmark's main, inside the Qt application object the benchmark
// needs: windows want a GUI application, sockets and timers only an event loop.
#if defined(FUSELING_BENCH_APP_Widgets)
#include <QApplication>
using Application = QApplication;
#elif defined(FUSELING_BENCH_APP_Gui)
#include <QGuiApplication>
using Application = QGuiApplication;
#else
#include <QCoreApplication>
using Application = QCoreApplication;
#endif

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
