#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace zw {

// What the entry fields offer to complete: the distinct values already in
// the result logs, the most recently used first (at most
// HOECHSTENS_VORSCHLAEGE of each kind). Left out: the placeholder "-",
// values of white space only, values with a line break (no entry field holds
// one) and values longer than HOECHSTENS_VORSCHLAG_ZEICHEN characters.
//
// Spellings that look alike (the same text after case folding and
// collapsing white space, compared in NFC: "Lena Müller", "lena  müller")
// are offered once, in the spelling used most often (of equals, the most
// recent one), at the place of the most recent use of any of them: offering
// both would help to log one pupil under two names.

// At most this many values of a kind, the most recent ones: enough for
// every pupil of a school, and a list that stays quick to filter.
inline constexpr qsizetype HOECHSTENS_VORSCHLAEGE = 2000;

// Longer values are never offered: no name or subject is that long, and a
// list would measure and draw each of them at every key press.
inline constexpr qsizetype HOECHSTENS_VORSCHLAG_ZEICHEN = 200;

struct Vorschlaege {
    QStringList namen;   // "Name" of both logs
    QStringList faecher; // "Fach" of the points log
    QStringList themen;  // "Diktat-Thema" of the dictation log
    friend bool operator==(const Vorschlaege&, const Vorschlaege&) = default;
};

// From the bytes of the points log and of the dictation log, read as the
// overview reads them (header row discarded, short records skipped). A log
// whose bytes are not UTF-8 gives nothing; the other still counts. Recency:
// the later stamp of a value's last use ("Datum"); within a minute, and for
// stamps that can't be read, the later record (the dictation log's after the
// points log's).
Vorschlaege vorschlaege_aus(QByteArrayView noten_bytes, QByteArrayView diktat_bytes);

// The same from the two logs in the data directory, each read in one go. A
// log that is missing, can't be read or is not UTF-8 gives nothing. Never fails; only reads. Uses
// no widgets: it runs on a worker thread.
Vorschlaege lies_vorschlaege();

// How a typed text meets a value. The comparison ignores case and
// diacritics ("jor" meets "Jörg", "e" meets "é"), reads "ß" as "ss", and
// lets "ä", "ö", "ü" stand for "a", "o", "u" as well as for "ae", "oe", "ue",
// on either side ("mul" and "mue" meet "Müller", "Mül" meets "Mueller");
// runs of white space count as one space.
enum class Treffer {
    Keiner,
    Anfang, // at the start of the value or of one of its words
    Innen,  // only inside a word
};

Treffer vergleiche(QStringView eingabe, QStringView wert);

// Whether two whole texts are the same under the comparison's folding (case,
// diacritics, "ß" and "ss", "ü" for "u" or "ue" on either side, runs of white
// space, white space at the ends): "Lena  müller" and "lena Mueller" are, and
// "Lena" and "Lena Müller" are not.
bool gleich_gefaltet(QStringView a, QStringView b);

// One kind's values prepared for matching: each is folded once (on the
// worker thread that reads the logs), so a key press only compares.
class Suchliste {
public:
    Suchliste() = default;
    // `werte` in the order to offer them, the most recent first.
    explicit Suchliste(QStringList werte);

    const QStringList& werte() const { return m_werte; }

    // The values that `eingabe` meets: first those it meets at the start of
    // the value or of a word, then those it meets only inside; each group
    // in the list's order. Nothing for an input of white space only.
    QStringList treffer(QStringView eingabe) const;

private:
    QStringList m_werte;
    std::vector<std::uint32_t> m_zeichen; // the folded values, one after another
    std::vector<std::size_t> m_anfang; // where each value's characters begin; one more at the end
};

} // namespace zw
