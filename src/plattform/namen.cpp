// The names of the program's temporary files (see namen.h).

#include "plattform/namen.h"

#include <QRandomGenerator>

namespace zw::plattform {

namespace {

// Plain ASCII ranges, independent of the locale: a byte of a UTF-8 umlaut is never accepted.
bool _buchstabe_oder_ziffer(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool _ist_endung(QByteArrayView endung) {
    if (endung.size() != TEMPORAER_ENDUNG_LAENGE)
        return false;
    for (const char c : endung)
        if (!_buchstabe_oder_ziffer(c))
            return false;
    return true;
}

// sizeof also counts the terminating null, hence the minus 1: the mark has 8 bytes, so RAHMEN is 1
// + 8 + 6 = 15.
constexpr qsizetype KENNUNG_LAENGE = qsizetype(sizeof TEMPORAER_KENNUNG) - 1;
// The leading dot, the mark and the ending around the target's name.
constexpr qsizetype RAHMEN = 1 + KENNUNG_LAENGE + TEMPORAER_ENDUNG_LAENGE;

} // namespace

QByteArray temporaerer_name(QByteArrayView ziel_name, QByteArrayView endung) {
    qsizetype laenge = ziel_name.size();
    // Names of up to 240 bytes stay whole. A longer one has a byte at index 240, so the loop may
    // look at the first byte cut off: if that continues a character, the whole character goes.
    if (laenge + RAHMEN > NAME_HOECHSTENS) {
        laenge = NAME_HOECHSTENS - RAHMEN;
        // Not inside a UTF-8 sequence: back to the byte that starts one.
        while (laenge > 0 && (static_cast<unsigned char>(ziel_name[laenge]) & 0xC0) == 0x80)
            --laenge;
    }
    QByteArray name;
    name.reserve(laenge + RAHMEN);
    name += '.';
    name += ziel_name.first(laenge);
    name += TEMPORAER_KENNUNG;
    name += endung;
    return name;
}

QByteArray zufallsendung() {
    static constexpr char ZEICHEN[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray endung(TEMPORAER_ENDUNG_LAENGE, '0');
    // bounded(62) gives 0 to 61, so the terminating null of ZEICHEN is never picked.
    for (char& c : endung)
        c = ZEICHEN[QRandomGenerator::global()->bounded(62)];
    return endung;
}

std::optional<QByteArray> ziel_des_temporaeren_namens(QByteArrayView name) {
    // The length check comes first: it keeps the slices below in range and leaves at least one
    // byte for the target's name.
    if (name.size() <= RAHMEN || name.size() > NAME_HOECHSTENS || name[0] != '.' ||
        name.contains('/') || !_ist_endung(name.last(TEMPORAER_ENDUNG_LAENGE)) ||
        name.chopped(TEMPORAER_ENDUNG_LAENGE).last(KENNUNG_LAENGE) !=
            QByteArrayView(TEMPORAER_KENNUNG))
        return std::nullopt;
    // For ".noten.csv.zw-tmp-a1B2c3" (24 bytes) this takes 24 - 15 = 9 bytes after the dot:
    // "noten.csv".
    return name.sliced(1, name.size() - RAHMEN).toByteArray();
}

bool ist_alter_temporaerer_name(QByteArrayView name, QByteArrayView ziel_name) {
    // The exact length is compared before indexing, so the byte after the target's name exists.
    return !ziel_name.isEmpty() && name.size() == ziel_name.size() + 1 + TEMPORAER_ENDUNG_LAENGE &&
           name.startsWith(ziel_name) && name[ziel_name.size()] == '.' &&
           _ist_endung(name.last(TEMPORAER_ENDUNG_LAENGE));
}

} // namespace zw::plattform
