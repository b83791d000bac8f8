#pragma once

#include "engine/core/LargeBlock.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Growing a vector of these leaves the new elements as allocated: for buffers
// that are written whole before they are read, where clearing them first only
// costs a pass over fresh memory. Large ones are large blocks.
template <typename T>
class DefaultInitAllocator : public std::allocator<T>
{
public:
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        return static_cast<T *>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        freeLarge(p, n * sizeof(T));
    }

    template <typename U>
    void construct(U *p) noexcept
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

using UninitializedBytes = std::vector<unsigned char, DefaultInitAllocator<unsigned char>>;
