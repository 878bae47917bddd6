#pragma once

#include "common/plattform.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace zw {

// An allocator for the large working arrays of the overview (a row per
// logged result, an entry per row): from half a huge page on, an array gets
// whole huge pages of its own (plattform::grosse_bloecke_holen), so filling
// it costs a page fault per 2 MiB instead of one per 4 KiB; smaller ones come
// from the heap as usual. Which of the two an array came from follows from
// its length, which the container hands back when it frees it.
template <typename T> class GrosseSeiten {
public:
    using value_type = T;
    static constexpr std::size_t SCHWELLE = std::size_t(1) << 20;

    GrosseSeiten() = default;
    template <typename U> GrosseSeiten(const GrosseSeiten<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        if (n * sizeof(T) < SCHWELLE)
            return std::allocator<T>().allocate(n);
        void* p = plattform::grosse_bloecke_holen(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) < SCHWELLE)
            std::allocator<T>().deallocate(p, n);
        else
            plattform::grosse_bloecke_freigeben(p, n * sizeof(T));
    }

    template <typename U> bool operator==(const GrosseSeiten<U>&) const noexcept { return true; }
};

// A vector whose large buffers take huge pages.
template <typename T> using Grossfeld = std::vector<T, GrosseSeiten<T>>;

} // namespace zw
