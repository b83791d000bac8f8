#include "app/FuselingClientGui.h"
#include "app/TerminationSignals.h"

#include <QApplication>

#include <malloc.h>

namespace {

// Start-up makes and frees large blocks once (decoded pages, the driver's
// shader compiles), many of them on passing threads. Mapped one by one they go
// back to the system when freed, where the heap would keep their pages. Frames
// and level loads reuse their blocks, so after start-up the heap takes every
// block below its own ceiling again.
constexpr int StartUpMappedBlock = 256 * 1024;
constexpr int MappedBlockAfterStartUp = 32 * 1024 * 1024;

} // namespace

int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, StartUpMappedBlock);
    auto *application = new QApplication(argc, argv);
    // Before anything starts SDL, which would take the signals otherwise.
    auto *termination = new TerminationSignals;
    auto *gui = new FuselingClientGui(nullptr);
    gui->initialize();
    mallopt(M_MMAP_THRESHOLD, MappedBlockAfterStartUp);
    QObject::connect(application, &QGuiApplication::lastWindowClosed, application, &QCoreApplication::quit);
    termination->quitOnReceived(application);
    const int result = application->exec();
    delete gui;
    delete termination;
    delete application;
    return result;
}
