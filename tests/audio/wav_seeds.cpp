// Seeds for the effect reader: good mono and stereo files and the broken fixtures.
#include "AudioFiles.h"

#include "tools/soundwriter/WavWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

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
    WavWriter mono(1, 44100);
    // Five mono frames with both ends of the 16-bit range; the stereo list below is three frames
    // of two samples.
    mono.setFrames({0, 1000, -1000, 32767, -32768});
    WavWriter stereo(2, 22050);
    stereo.setFrames({1, 2, 3, 4, 5, 6});
    bool ok = mono.save(corpus.filePath("mono.wav").toStdString())
        && stereo.save(corpus.filePath("stereo.wav").toStdString());
    const char *fixtures[] = {"truncated_header.wav", "truncated_data.wav", "list_chunk.wav", "bits8.wav",
        "channels3.wav", "fmt18.wav", "rate0.wav", "size4g.wav"};
    for (const char *name : fixtures) {
        // QFile::copy does not overwrite, so a seed left from an earlier run has to go first.
        QFile::remove(corpus.filePath(name));
        // The copy stands before ok, so the remaining fixtures are still copied after a failure,
        // and one failure makes the exit code 1.
        ok = QFile::copy(fixturePath(name), corpus.filePath(name)) && ok;
    }
    return ok ? 0 : 1;
}
