/*
 * Lets minizip work on a Speicher in memory as if it were a file. funktionen() passes the Speicher
 * as the opaque pointer, _oeffne hands it back as the stream, and reading, writing and seeking
 * then share its one position.
 */
#include "storage/zip_speicher.h"

#include <algorithm>
#include <cstring>

namespace zw::zip {

namespace {

voidpf _oeffne(voidpf opaque, const void*, int) {
    return opaque;
}

uLong _lies(voidpf, voidpf strom, void* puffer, uLong laenge) {
    auto* s = static_cast<Speicher*>(strom);
    // At the end of the data this gives 0, otherwise at most what is left: at position 90 of 100
    // bytes, a request for 20 returns 10.
    const qint64 n = std::clamp<qint64>(s->groesse() - s->pos, 0, qint64(laenge));
    if (n > 0)
        std::memcpy(puffer, (s->daten ? s->daten->constData() : s->lesen.data()) + s->pos,
                    std::size_t(n));
    s->pos += n;
    return uLong(n);
}

uLong _schreibe(voidpf, voidpf strom, const void* puffer, uLong laenge) {
    auto* s = static_cast<Speicher*>(strom);
    if (!s->daten)
        return 0;
    const qint64 ende = s->pos + qint64(laenge);
    // Grows only when the write passes the end, so overwriting earlier bytes keeps what follows
    // them.
    if (ende > s->daten->size())
        s->daten->resize(ende);
    std::memcpy(s->daten->data() + s->pos, puffer, laenge);
    s->pos = ende;
    return laenge;
}

ZPOS64_T _wo(voidpf, voidpf strom) {
    return ZPOS64_T(static_cast<Speicher*>(strom)->pos);
}

long _suche(voidpf, voidpf strom, ZPOS64_T versatz, int herkunft) {
    auto* s = static_cast<Speicher*>(strom);
    qint64 basis = 0;
    if (herkunft == ZLIB_FILEFUNC_SEEK_CUR)
        basis = s->pos;
    else if (herkunft == ZLIB_FILEFUNC_SEEK_END)
        basis = s->groesse();
    else if (herkunft != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // The first test keeps the cast to qint64 from turning negative. With 100 bytes and position
    // 40, an offset of 60 from there is accepted and 61 refused, so no seek passes the end.
    if (versatz > ZPOS64_T(s->groesse()) || qint64(versatz) > s->groesse() - basis)
        return -1;
    s->pos = basis + qint64(versatz);
    return 0;
}

int _schliesse(voidpf, voidpf) {
    return 0;
}

int _fehler(voidpf, voidpf) {
    return 0;
}

} // namespace

zlib_filefunc64_def funktionen(Speicher& s) {
    return {_oeffne, _lies, _schreibe, _wo, _suche, _schliesse, _fehler, &s};
}

} // namespace zw::zip
