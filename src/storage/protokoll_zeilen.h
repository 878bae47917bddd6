#pragma once

#include "storage/gesamt_daten.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace zw {

// The overview's rows as the logs' own bytes. Reading keeps every value as
// the UTF-8 bytes it has in its log (validated once for the whole file):
// ordering decodes only the distinct names and, where they are not plain
// ASCII, the stamps; the overview table is written from the bytes as they
// are, and only the document decodes the rows (zeilen_als_text).
struct Bytezeile {
    // "Datum", "Name", "Fach/Thema", "Art", "Punkte/Fehler", "Note",
    // "Beschreibung": views into the bytes of the Bytezeilen that hold the row.
    std::array<QByteArrayView, 7> feld;
};

class Bytezeilen {
public:
    // Room for the rows of logs of these bytes, reserved once before reading.
    void reserviere(std::initializer_list<QByteArrayView> protokolle);

    // Appends the rows of one log's bytes (valid UTF-8): the first record is
    // the header row; records with fewer than 6 (points) or 7 (dictation)
    // fields are skipped.
    void lies_noten(QByteArray bytes);
    void lies_diktat(QByteArray bytes);

    std::vector<Bytezeile> zeilen;

private:
    template <typename Abbildung>
    void _lies(QByteArray bytes, std::size_t spalten, Abbildung zeile);

    // What the views point into: the logs' bytes and, per log, the room for
    // fields that had to be rebuilt (doubled quotes, text after a closing
    // quote), which is never larger than the log.
    std::vector<QByteArray> m_protokolle;
    std::vector<std::unique_ptr<char[]>> m_neu;
};

// Minutes since 1 Jan 0001 00:00 of a stamp "d.m.yyyy H:MM" (leading zeros
// optional, white space between date and time); 0 for anything else.
qint64 datum_minuten(QStringView s);
qint64 datum_minuten(QByteArrayView utf8);

// The overview's order of rows (see _ordne_nach_schueler), given each row's
// name and stamp: the row indices in their new order.
std::vector<std::uint32_t> schuelerfolge(const std::vector<Bytezeile>& zeilen);
std::vector<std::uint32_t> schuelerfolge(const UnifiedRows& zeilen);

// Puts `zeilen` into the order `folge` (position i receives row folge[i]).
template <typename Zeile>
void ordne_um(std::vector<Zeile>& zeilen, const std::vector<std::uint32_t>& folge);

// Appends the overview table's header row / one row in the result-log
// dialect, straight from the bytes.
void haenge_gesamt_kopf_an(QByteArray& ziel);
void haenge_gesamt_zeile_an(QByteArray& ziel, const Bytezeile& zeile);
// The same for many rows: the bytes of one row at `p`, which has room for
// gesamt_zeile_hoechstens(zeile) bytes; returns the end.
qsizetype gesamt_zeile_hoechstens(const Bytezeile& zeile);
char* schreibe_gesamt_zeile(char* p, const Bytezeile& zeile);

// The rows as text, in their order; equal values share one string.
// `bericht`, if given, is called every few thousand rows (a long overview's
// progress and the place where its cancel takes effect).
UnifiedRows zeilen_als_text(const std::vector<Bytezeile>& zeilen,
                            const std::function<void()>& bericht = {});

} // namespace zw
