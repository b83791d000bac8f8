// Seeds for the music reader: tagged, cut, rate-changing and random files.
#include "AudioFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

// Fills the directory named on the command line with six fixture files and an 80-byte beginning of
// one of them, returning 0 only if each write worked.
int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(corpus.path()))
        return 1;
    bool ok = true;
    const char *fixtures[] = {"artists.mp3", "utf16_title.mp3", "rate_change.mp3", "truncated.mp3", "random.mp3",
        "mono_48k.mp3"};
    for (const char *name : fixtures) {
        // QFile::copy refuses to overwrite, so a second run over the same directory needs the old
        // file gone first.
        QFile::remove(corpus.filePath(name));
        ok = QFile::copy(fixturePath(name), corpus.filePath(name)) && ok;
    }
    const QByteArray tagOnly = readWhole(fixturePath("artists.mp3")).left(80);
    return writeWhole(corpus.filePath("tag-only"), tagOnly) && ok ? 0 : 1;
}
