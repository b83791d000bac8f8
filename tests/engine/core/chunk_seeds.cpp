// Seeds for the chunk walker: the example file whole, cut, and with lying counts.
#include "Files.h"
#include "SampleFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QtEndian>

#include <climits>
#include <cstdio>

// Exits with 2 when the directory argument is missing and with 1 when anything cannot be written.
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
    const QString full = corpus.filePath("full");
    if (!SampleFile::write(full))
        return 1;
    const QByteArray bytes = readFile(full);
    // Both cuts fall inside a payload. The label chunk has a 14-byte header (id 4, name 1 + 5,
    // size 4), so 16 bytes leave two of its payload.
    bool ok = writeFile(corpus.filePath("cut-label"), bytes.left(SampleLayout::LabelChunk + 16))
        && writeFile(corpus.filePath("cut-points"), bytes.left(SampleLayout::PointsCount + 10));
    struct Patch { const char *name; int offset; int value; };
    const Patch patches[] = {
        {"lying-count", SampleLayout::PointsCount, INT_MAX},
        {"negative-size", SampleLayout::RootSize, -5},
        {"huge-size", SampleLayout::PointsChunk + 11, INT_MAX},
    };
    for (const Patch &p : patches) {
        QByteArray patched = bytes;
        // Overwrites four bytes in place, so every other offset in the file still holds.
        qToLittleEndian<qint32>(p.value, patched.data() + p.offset);
        // The write comes first in the expression, so a failed seed does not keep the later ones
        // from being written.
        ok = writeFile(corpus.filePath(p.name), patched) && ok;
    }
    return ok ? 0 : 1;
}
