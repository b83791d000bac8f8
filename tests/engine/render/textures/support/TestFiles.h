#pragma once

#include "tools/imagewriter/PsdWriter.h"

#include <cstdint>
#include <string>

// Files written into one temporary directory of the test process.

// A w x h TGA of one colour; returns its name without the extension, as the
// image loader takes it.
std::string writeTga(const std::string &stem, int w, int h, uint32_t color);

// Saves the document and returns its path.
std::string writePsd(const std::string &name, const PsdWriter &document);

// A layer of one colour over the given rectangle.
PsdWriter::Layer solidLayer(const std::string &name, int left, int top, int right, int bottom, uint32_t color);
