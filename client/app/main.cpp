/*
 * Creates the application object before the gui and deletes it after, so the gui lives wholly
 * within it, and returns the event loop's result.
 */
#include "client/app/FuselingClientGui.h"

#include <QApplication>

int main(int argc, char **argv)
{
    auto *application = new QApplication(argc, argv);
    auto *gui = new FuselingClientGui(nullptr);
    gui->initialize();
    QObject::connect(application, &QGuiApplication::lastWindowClosed, application, &QCoreApplication::quit);
    const int result = application->exec();
    delete gui;
    delete application;
    return result;
}
