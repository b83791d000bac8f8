#include "engine/core/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;

std::size_t inWholePages(std::size_t bytes)
{
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

} // namespace

void *allocateLarge(std::size_t bytes)
{
    if (bytes < HugePage)
        return ::operator new(bytes);
    // A mapping of the block's own, so that the advice leaves with it: on the
    // heap it would outlive the block on pages the heap hands out again. It is
    // mapped a huge page longer and trimmed to start on one.
    const std::size_t length = inWholePages(bytes);
    void *mapped = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto *const start = static_cast<char *>(mapped);
    auto *const block =
        reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + HugePage - 1) / HugePage * HugePage);
    if (block != start)
        munmap(start, std::size_t(block - start));
    munmap(block + length, std::size_t(start + length + HugePage - (block + length)));
    // Only whole huge pages inside the block are advised; the tail keeps small
    // pages, so nothing past the block becomes resident. Only advice: where
    // the kernel has no huge pages the block stays as it is.
    madvise(block, bytes / HugePage * HugePage, MADV_HUGEPAGE);
    return block;
}

void freeLarge(void *block, std::size_t bytes)
{
    if (bytes < HugePage)
        ::operator delete(block);
    else
        munmap(block, inWholePages(bytes));
}
