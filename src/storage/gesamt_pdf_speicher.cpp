#include "storage/gesamt_pdf_speicher.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zw::pdf {

namespace {

// Objects alive at the moment: only the first sets, only the last restores.
std::atomic<int> g_offen{0};

} // namespace

SeitenSpeicher::SeitenSpeicher() {
    if (g_offen.fetch_add(1) > 0)
        return;
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // glibc's largest
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

SeitenSpeicher::~SeitenSpeicher() {
    if (g_offen.fetch_sub(1) > 1)
        return;
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    malloc_trim(0);
#endif
}

} // namespace zw::pdf
