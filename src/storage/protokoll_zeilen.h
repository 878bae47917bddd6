#pragma once

#include "common/grossfeld.h"
#include "storage/gesamt_daten.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace zw {

// The overview's rows as the logs' own bytes. Reading keeps every value as
// the UTF-8 bytes it has in its log (validated once for the whole file):
// ordering decodes only the distinct names and, where they are not plain
// ASCII, the stamps; the overview table is written from the bytes as they
// are, and only the document decodes the rows (zeilen_als_text).
//
// A row is its log's address and where each of its values lies in that
// log's bytes: 64 bytes a row, so that the rows of a year's logs stay small
// beside the logs themselves and are moved quickly when they are ordered.
struct Bytezeile {
    const char* basis = nullptr;
    // "Datum", "Name", "Fach/Thema", "Art", "Punkte/Fehler", "Note",
    // "Beschreibung": first byte (from basis) and length.
    std::array<std::uint32_t, 7> von{};
    std::array<std::uint32_t, 7> laenge{};

    QByteArrayView feld(std::size_t i) const {
        return QByteArrayView(basis + von[i], qsizetype(laenge[i]));
    }
};

using Zeilenfeld = Grossfeld<Bytezeile>;

class Bytezeilen {
public:
    // Room for the rows of logs of these bytes, reserved once before reading.
    void reserviere(std::initializer_list<QByteArrayView> protokolle);

    // Appends the rows of one log's bytes (valid UTF-8): the first record is
    // the header row; records with fewer than 6 (points) or 7 (dictation)
    // fields are skipped. The bytes are kept, with the quoted fields that had
    // to be rebuilt (doubled quotes, text after a closing quote) rebuilt in
    // place. Throws std::length_error for bytes beyond 4 GiB, which offsets
    // of 32 bits can't reach (a log is read up to 256 MB).
    void lies_noten(QByteArray bytes);
    void lies_diktat(QByteArray bytes);

    Zeilenfeld zeilen;

private:
    template <typename Abbildung>
    void _lies(QByteArray bytes, std::size_t spalten, Abbildung zeile);

    // What the rows point into: each log's bytes, followed by the texts that
    // stand in for empty values ("-", "Lernzielkontrolle", "Diktat").
    std::vector<QByteArray> m_protokolle;
};

// Minutes since 1 Jan 0001 00:00 of a stamp "d.m.yyyy H:MM" (leading zeros
// optional, white space between date and time); 0 for anything else.
qint64 datum_minuten(QStringView s);
qint64 datum_minuten(QByteArrayView utf8);

// The overview's order of rows (see _ordne_nach_schueler), given each row's
// name and stamp: the row indices in their new order.
using Folge = Grossfeld<std::uint32_t>;
Folge schuelerfolge(const Zeilenfeld& zeilen);
Folge schuelerfolge(const UnifiedRows& zeilen);

// Puts `zeilen` into the order `folge` (position i receives row folge[i]).
template <typename Liste> void ordne_um(Liste& zeilen, const Folge& folge);

// Appends the overview table's header row.
void haenge_gesamt_kopf_an(QByteArray& ziel);
// Writes one row in the result-log dialect, straight from the bytes, at `p`,
// which has room for gesamt_zeile_hoechstens(zeile) bytes; returns the end.
qsizetype gesamt_zeile_hoechstens(const Bytezeile& zeile);
char* schreibe_gesamt_zeile(char* p, const Bytezeile& zeile);

// Ordered rows point all over their logs: a row's bytes, asked for a few rows
// ahead of their use, arrive from memory while the rows before are written.
inline void hole_vorab(const Bytezeile& zeile) {
#if defined(__GNUC__)
    // A record's first and last value: between them lie the others.
    __builtin_prefetch(zeile.basis + zeile.von[0]);
    __builtin_prefetch(zeile.basis + zeile.von[6] + zeile.laenge[6]);
#else
    (void)zeile;
#endif
}

// The rows as text, in their order; equal values share one string.
// `bericht`, if given, is called every few thousand rows (a long overview's
// progress and the place where its cancel takes effect).
UnifiedRows zeilen_als_text(const Zeilenfeld& zeilen,
                            const std::function<void()>& bericht = {});

} // namespace zw
