/*
 * Checks how ImageShare::load behaves with and without an open ImageShare. While a share is open
 * on a thread, repeated loads of a name on that thread give the same picture; otherwise each load
 * reads the file. The tests rewrite a one-pixel TGA between loads, so the colour shows whether the
 * file was read again.
 */
#include "ImageFixtures.h"

#include "engine/image/Image.h"
#include "engine/image/ImageShare.h"
#include "tools/imagewriter/TgaWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

std::string writeTga(const std::string &stem, uint32_t colour)
{
    std::vector<uint8_t> bytes;
    TgaWriter(1, 1, {colour}).encode(&bytes);
    writeTempFile(stem + ".tga", bytes);
    return tempStem(stem);
}

// Takes ownership of the image that ImageShare::load returns, so each test frees its copies.
std::unique_ptr<Image> load(const std::string &name)
{
    return std::unique_ptr<Image>(ImageShare::load(name.c_str()));
}

// A changed file shows whether a load read it again.
TEST(ImageShare, AnOpenShareReadsEachNameOnce)
{
    const std::string name = writeTga("shared", 0xFF112233u);
    std::unique_ptr<Image> first, second;
    {
        // The share is never passed to load(): its being alive in this scope is what changes the
        // result.
        ImageShare share;
        first = load(name);
        writeTga("shared", 0xFF445566u);
        second = load(name);
    }
    // Equal row addresses show that the two images share one pixel buffer, not just equal colours.
    EXPECT_EQ(first->scanline(0), second->scanline(0));
    EXPECT_EQ(pixelsOf(*second), std::vector<uint32_t>{0xFF112233u});
    EXPECT_EQ(second->path(), first->path());
    // Closed, it reads the file as it is now.
    EXPECT_EQ(pixelsOf(*load(name)), std::vector<uint32_t>{0xFF445566u});
}

TEST(ImageShare, WithoutAShareEachLoadReadsTheFile)
{
    const std::string name = writeTga("unshared", 0xFF112233u);
    const std::unique_ptr<Image> first = load(name);
    writeTga("unshared", 0xFF445566u);
    EXPECT_EQ(pixelsOf(*first), std::vector<uint32_t>{0xFF112233u});
    EXPECT_EQ(pixelsOf(*load(name)), std::vector<uint32_t>{0xFF445566u});
}

// The copies outlive the share, and one of them changing leaves the others alone.
TEST(ImageShare, CopiesKeepThePictureAfterTheShareCloses)
{
    const std::string name = writeTga("kept", 0xFF010203u);
    std::unique_ptr<Image> first, second;
    {
        ImageShare share;
        first = load(name);
        second = load(name);
    }
    // Filling must give first a buffer of its own; the later reset must not free the one second
    // still uses.
    first->fill(0xFF000000u);
    EXPECT_EQ(pixelsOf(*second), std::vector<uint32_t>{0xFF010203u});
    first.reset();
    EXPECT_EQ(pixelsOf(*second), std::vector<uint32_t>{0xFF010203u});
}

TEST(ImageShare, AShareReachesOnlyItsOwnThread)
{
    const std::string name = writeTga("threaded", 0xFF010203u);
    ImageShare share;
    const std::unique_ptr<Image> here = load(name);
    writeTga("threaded", 0xFF0A0B0Cu);
    std::unique_ptr<Image> there;
    // The join finishes the load before there is read, and the share stays open on this thread
    // throughout.
    std::thread([&] { there = load(name); }).join();
    EXPECT_EQ(pixelsOf(*there), std::vector<uint32_t>{0xFF0A0B0Cu});
    // The opening thread still gets the first colour although the file has changed since.
    EXPECT_EQ(pixelsOf(*load(name)), std::vector<uint32_t>{0xFF010203u});
}

} // namespace
