// Feeds arbitrary bytes through the client's frame reader into its packet
// handling and checks that nothing it hands on is out of range.
#include "RangeCheck.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void silent(QtMsgType, const QMessageLogContext &, const QString &)
{
}

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(silent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    GameStateMachine::instance()->setState(1);
    FuselingClient client;
    client.initializeSocket();
    RangeCheck range(&client);
    client.readFrames(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (range.violations.isEmpty())
        return 0;
    std::fprintf(stderr, "out of range: %s\n", qPrintable(range.violations.join(QStringLiteral("; "))));
    abort();
}
