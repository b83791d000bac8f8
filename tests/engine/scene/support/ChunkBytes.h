#pragma once

#include "engine/core/Stream.h"

#include <QByteArray>
#include <functional>

// The bytes of one chunk whose payload body writes.
QByteArray chunkBytes(int id, const char *name, const std::function<void(Stream *)> &body);
