#pragma once

namespace zw::pdf {

// The heap settings while the overview document is laid out and painted.
// Both passes allocate and free large blocks again and again (the PDF
// writer two buffers of 10 MiB for every page, the text layout its buffers
// for every piece of a long text). With glibc's defaults these come from
// fresh mappings or from a heap top that is trimmed after each use, and
// every round pays its page faults again. While an object of this class
// lives, such blocks stay in the heap and its top is kept; when the last one
// ends, glibc's documented defaults (128 KiB for both thresholds) are set
// again and the kept memory is handed back to the system. Elsewhere than
// with glibc it does nothing.
class SeitenSpeicher {
public:
    SeitenSpeicher();
    ~SeitenSpeicher();
    SeitenSpeicher(const SeitenSpeicher&) = delete;
    SeitenSpeicher& operator=(const SeitenSpeicher&) = delete;
};

} // namespace zw::pdf
