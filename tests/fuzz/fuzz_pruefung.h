#pragma once

// Shared pieces of the fuzz targets: a property check that stops the run
// with a readable message, and exact comparison of doubles.

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define ZW_FUZZ_PRUEFE(bedingung)                                                                  \
    do {                                                                                           \
        if (!(bedingung)) {                                                                        \
            std::fprintf(stderr, "Eigenschaft verletzt: %s (%s:%d)\n", #bedingung, __FILE__,       \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace zw::fuzz {

// Same bits, or both NaN (a NaN's payload and sign carry no meaning here).
inline bool gleiche_zahl(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline QByteArray als_bytes(const std::uint8_t* daten, std::size_t groesse) {
    return QByteArray(reinterpret_cast<const char*>(daten), static_cast<qsizetype>(groesse));
}

} // namespace zw::fuzz
