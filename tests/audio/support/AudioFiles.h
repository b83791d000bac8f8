#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Where the generated fixtures and assets are, and small file helpers.
QString fixturePath(const char *name);
QString assetPath(const char *name);
QByteArray readWhole(const QString &path);
bool writeWhole(const QString &path, const QByteArray &bytes);
bool writeWhole(const QString &path, const std::vector<uint8_t> &bytes);
// Frames of a raw 16-bit stereo file, interleaved.
std::vector<int16_t> readRaw(const QString &path);
// A constant mono or stereo signal, interleaved.
std::vector<int16_t> constantFrames(int frames, int left, int right, bool stereo);
