#pragma once

#include <cstddef>

namespace zw {

// Advises the system to back the whole 2 MiB blocks inside [anfang, anfang +
// laenge) with huge pages, for a large buffer that is about to be filled
// from front to back: it then costs a page fault per 2 MiB instead of one
// per 4 KiB, which counts where page faults are expensive (virtual
// machines). Only advice: without transparent huge pages (or off Linux)
// nothing changes. Only blocks the buffer covers but for at most 1/16 are
// advised, so the memory in use grows by little if at all.
void grosse_seiten_anraten(void* anfang, std::size_t laenge) noexcept;

} // namespace zw
