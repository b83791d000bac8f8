#ifndef FUSELING_TESTS_ASSETTOOL_H
#define FUSELING_TESTS_ASSETTOOL_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class AssetTool
{
public:
    // Runs the tool as the build does (offscreen, no leak report) and waits:
    // its exit code, or -1 when it did not end normally in time.
    static int run(const QString &program, const QStringList &arguments, int timeoutMs);
    // The SHA-256 of every file below the root, by its path from the root.
    static QMap<QString, QByteArray> digests(const QString &root);
};

#endif
