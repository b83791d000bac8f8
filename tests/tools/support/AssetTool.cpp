/*
 * Runs an asset tool as a separate process and reduces the files it wrote to hashes, so that tests
 * can compare two runs by comparing two maps.
 */
#include "AssetTool.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

int AssetTool::run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    // A failed start, a timeout and a crash all end as -1, which keeps them apart from the tool's
    // own codes.
    if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return tool.exitCode();
}

QMap<QString, QByteArray> AssetTool::digests(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            out.insert(path.mid(root.size()), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return out;
}
