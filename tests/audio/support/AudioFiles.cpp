/*
 * Builds the paths of test fixtures and data files, reads and writes whole files, and turns raw
 * bytes or constant levels into 16-bit samples.
 */
#include "AudioFiles.h"

#include <QFile>

#include <cstring>

QString fixturePath(const char *name)
{
    return QString(FUSELING_AUDIO_FIXTURES) + "/" + name;
}

QString assetPath(const char *name)
{
    return QString(FUSELING_SOURCE_DIR) + "/data/" + name;
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeWhole(const QString &path, const std::vector<uint8_t> &bytes)
{
    return writeWhole(path, QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())));
}

std::vector<int16_t> readRaw(const QString &path)
{
    const QByteArray bytes = readWhole(path);
    // Only whole 4-byte frames count: 10 bytes give 10 / 4 * 2 = 4 samples, and the last 2 bytes
    // are dropped.
    std::vector<int16_t> values(size_t(bytes.size()) / 4 * 2);
    std::memcpy(values.data(), bytes.constData(), values.size() * 2);
    return values;
}

std::vector<int16_t> constantFrames(int frames, int left, int right, bool stereo)
{
    const int channels = stereo ? 2 : 1;
    // Each slot starts as left, so mono ignores right and stereo then overwrites the odd slots: 2
    // frames of 5 and 7 give 5, 7, 5, 7.
    std::vector<int16_t> out(size_t(frames) * channels, int16_t(left));
    for (int f = 0; stereo && f < frames; ++f)
        out[size_t(f) * 2 + 1] = int16_t(right);
    return out;
}
