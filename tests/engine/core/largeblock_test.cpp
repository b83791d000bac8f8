#include "engine/core/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

} // namespace
