/*
 * Checks that the shared ImagePool hands out one image per name, drops an image that loads another
 * file, keeps one that is merely processed, and stands up to two threads. The tests write
 * one-pixel TGA files, so a single colour tells which file, and which state of it, was read. The
 * pool outlives each test, which is why every test uses names of its own.
 */
#include "ImageFixtures.h"

#include "engine/image/Image.h"
#include "engine/image/ImagePool.h"
#include "tools/imagewriter/TgaWriter.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Returns the name without ".tga", the form in which the tests ask for an image.
std::string writeTga(const std::string &stem, uint32_t colour)
{
    std::vector<uint8_t> bytes;
    TgaWriter(1, 1, { colour }).encode(&bytes);
    writeTempFile(stem + ".tga", bytes);
    return tempStem(stem);
}

TEST(ImagePool, SameNameGivesSameImageLoadedOnce)
{
    const std::string name = writeTga("pooled", 0xFF112233u);
    ImagePool *pool = ImagePool::instance();
    ASSERT_EQ(pool, ImagePool::instance());
    Image *first = pool->getImage(name.c_str());
    // A changed file is not read again: the pool answers from memory.
    writeTga("pooled", 0xFF445566u);
    Image *second = pool->getImage(name.c_str());
    EXPECT_EQ(first, second);
    EXPECT_EQ(pixelsOf(*second), std::vector<uint32_t>{ 0xFF112233u });

    const std::string missing = tempStem("not-there");
    Image *standIn = pool->getImage(missing.c_str());
    EXPECT_EQ(pixelsOf(*standIn), std::vector<uint32_t>{ 0xFFFFFFFFu });
    EXPECT_EQ(pool->getImage(missing.c_str()), standIn);
}

TEST(ImagePool, ImageThatLosesItsPixelsLeavesThePool)
{
    const std::string name = writeTga("reloaded", 0xFF010203u);
    const std::string other = writeTga("other", 0xFF0A0B0Cu);
    ImagePool *pool = ImagePool::instance();
    Image *pooled = pool->getImage(name.c_str());
    pooled->load(other.c_str());
    // The pool no longer holds it, so the file is read anew.
    Image *fresh = pool->getImage(name.c_str());
    EXPECT_NE(fresh, pooled);
    EXPECT_EQ(pixelsOf(*fresh), std::vector<uint32_t>{ 0xFF010203u });
    // Deleting the image that left must not disturb the entry now held by its successor under the
    // same name.
    delete pooled;
    EXPECT_EQ(pool->getImage(name.c_str()), fresh);
}

TEST(ImagePool, ProcessedImageStaysPooled)
{
    const std::string name = writeTga("processed", 0xFF010203u);
    ImagePool *pool = ImagePool::instance();
    Image *pooled = pool->getImage(name.c_str());
    // Both calls rewrite the pixels in place, which must not count as losing them.
    pooled->toNormalMap(4);
    pooled->fill(0xFF000000u);
    EXPECT_EQ(pool->getImage(name.c_str()), pooled);
}

// The GUI thread and the level loader both fill and drain the pool.
TEST(ImagePool, ConcurrentUseFromTwoThreads)
{
    const std::string name = writeTga("shared", 0xFF778899u);
    auto work = [&name](int seed) {
        for (int i = 0; i < 2000; ++i) {
            const std::string own = name + "-" + std::to_string(seed) + "-" + std::to_string(i % 50);
            ImagePool::instance()->getImage(own.c_str());
            Image *shared = ImagePool::instance()->getImage(name.c_str());
            EXPECT_EQ(shared->width(), 1);
            // Built and destroyed outside the pool in each round, under a name the other thread
            // may be looking up at that moment.
            Image passing(name.c_str());
        }
    };
    std::thread gui(work, 1);
    std::thread loader(work, 2);
    gui.join();
    loader.join();
    EXPECT_EQ(pixelsOf(*ImagePool::instance()->getImage(name.c_str())), std::vector<uint32_t>{ 0xFF778899u });
}

}
