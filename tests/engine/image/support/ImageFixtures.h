#pragma once

#include "engine/image/Image.h"

#include <cstdint>
#include <string>
#include <vector>

// Pixel words 0xAARRGGBB of an image, top row first.
std::vector<uint32_t> pixelsOf(const Image &image);

// A w x h picture whose pixels all differ, with the given alpha.
std::vector<uint32_t> patternPixels(int w, int h, unsigned alpha);

// Writes the bytes to a file in a directory of this process and returns its path.
std::string writeTempFile(const std::string &name, const std::vector<uint8_t> &bytes);

// A temp path for a TGA of that stem, without the extension the loader appends.
std::string tempStem(const std::string &stem);

// One channel of a hand-made PSD layer: its id, compression and stored data
// (without the compression word).
struct CraftedChannel
{
    int id;
    int compression;
    std::vector<uint8_t> data;
};

// A document with one layer of the given rectangle and channels, built byte by
// byte so that channel layouts the writer never makes can be tried.
std::vector<uint8_t> craftedPsd(int top, int left, int bottom, int right,
                                const std::vector<CraftedChannel> &channels);
