#include "engine/core/LargeBlock.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;
}

void *allocateLarge(std::size_t bytes)
{
    if (bytes < HugePage)
        return ::operator new(bytes);
    // Only whole huge pages inside the block can be mapped as such; the tail
    // keeps small pages, so nothing past the block becomes resident.
    const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void *block = std::aligned_alloc(HugePage, rounded);
    if (!block)
        throw std::bad_alloc();
    // Only advice: where the kernel has no huge pages the block stays as it is.
    madvise(block, bytes / HugePage * HugePage, MADV_HUGEPAGE);
    return block;
}

void freeLarge(void *block, std::size_t bytes)
{
    if (bytes < HugePage)
        ::operator delete(block);
    else
        std::free(block);
}
