#include "app/FuselingClientGui.h"
#include "app/TerminationSignals.h"

#include <QApplication>

int main(int argc, char **argv)
{
    auto *application = new QApplication(argc, argv);
    // Before anything starts SDL, which would take the signals otherwise.
    auto *termination = new TerminationSignals;
    auto *gui = new FuselingClientGui(nullptr);
    gui->initialize();
    QObject::connect(application, &QGuiApplication::lastWindowClosed, application, &QCoreApplication::quit);
    QObject::connect(termination, &TerminationSignals::received, application, &QCoreApplication::quit);
    const int result = application->exec();
    delete gui;
    delete termination;
    delete application;
    return result;
}
