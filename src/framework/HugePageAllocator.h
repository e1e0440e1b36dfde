#pragma once
// An allocator for arrays that grow with a file's line count: large ones are
// mapped with huge-page advice, because page faults, not copying, dominate
// the cost of filling fresh memory.

#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>

template <typename T>
struct HugePageAllocator
{
    using value_type = T;
    static constexpr std::size_t kHugeFrom = 4u << 20;
    static constexpr std::size_t kHugePage = 2u << 20;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugeFrom)
            return std::allocator<T>().allocate(n);
        void* p = mmap(nullptr, Rounded(bytes), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(p, Rounded(bytes), MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugeFrom)
            std::allocator<T>().deallocate(p, n);
        else
            munmap(p, Rounded(bytes));
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static std::size_t Rounded(std::size_t bytes)
    {
        return (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }
};
