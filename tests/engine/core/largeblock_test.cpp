#include "engine/core/LargeBlock.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

// Either side of the huge-page size: every byte of the block is the caller's,
// and a large block starts on a huge page so that its pages can be mapped whole.
TEST(LargeBlock, EveryByteIsWritableAndLargeBlocksStartOnAHugePage)
{
    for (const std::size_t bytes :
        {std::size_t(1), std::size_t(4095), 2 * MiB - 1, 2 * MiB, 2 * MiB + 1, 9 * MiB + 3}) {
        auto *block = static_cast<unsigned char *>(allocateLarge(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        std::memset(block, 0xab, bytes);
        EXPECT_EQ(block[0], 0xab) << bytes;
        EXPECT_EQ(block[bytes - 1], 0xab) << bytes;
        if (bytes >= 2 * MiB) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2 * MiB), 0u) << bytes;
        }
        freeLarge(block, bytes);
    }
}

// Whether any mapping of the process holds a byte of the range.
bool isMapped(const void *block, std::size_t bytes)
{
    const auto first = reinterpret_cast<std::uintptr_t>(block);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream(line) >> std::hex >> start >> dash >> end;
        if (start < first + bytes && first < end)
            return true;
    }
    return false;
}

// With the heap's ceiling for mapped blocks raised, as the game raises it after
// start-up, a large block must still come from a mapping of its own: its
// huge-page advice would otherwise stay on heap pages after the block is freed.
TEST(LargeBlock, ALargeBlockIsAMappingOfItsOwnThatGoesWhenFreed)
{
    mallopt(M_MMAP_THRESHOLD, 32 * MiB);
    for (const std::size_t bytes : {2 * MiB, 4 * MiB + 3}) {
        void *block = allocateLarge(bytes);
        ASSERT_TRUE(isMapped(block, bytes)) << bytes;
        freeLarge(block, bytes);
        EXPECT_FALSE(isMapped(block, bytes)) << bytes;
    }
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace
