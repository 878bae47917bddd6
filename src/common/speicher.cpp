#include "common/speicher.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace zw {

void grosse_seiten_anraten(void* anfang, std::size_t laenge) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t BLOCK = 2u << 20;
    // A block counts when the buffer covers all of it but at most 1/16: a
    // large allocation starts a few bytes into a block of its own (behind
    // the allocator's header), and that block should count.
    constexpr std::uintptr_t REST = BLOCK / 16;
    const auto a = reinterpret_cast<std::uintptr_t>(anfang);
    const std::uintptr_t e = a + laenge;
    const std::uintptr_t von = (a + BLOCK - 1 - REST) & ~(BLOCK - 1);
    const std::uintptr_t bis = (e + REST) & ~(BLOCK - 1);
    if (bis > von)
        ::madvise(reinterpret_cast<void*>(von), bis - von, MADV_HUGEPAGE);
#else
    (void)anfang;
    (void)laenge;
#endif
}

} // namespace zw
