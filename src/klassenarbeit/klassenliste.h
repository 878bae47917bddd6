#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zw {

// The largest class list file that is read.
inline constexpr qint64 KLASSENLISTE_HOECHSTENS = 1024 * 1024;

// Text of a file from outside: UTF-8 (with or without byte-order mark),
// UTF-16 with its byte-order mark (Excel's "Unicode text"), else
// Windows-1252 (German Excel's CSV). Never fails: every byte sequence is
// some Windows-1252 text.
QString text_aus_bytes(const QByteArray& bytes);

// Splits a table text into rows of fields: `trenner` between fields, a line
// end (CR LF, LF or CR) between rows; a field in double quotes may hold the
// separator, line ends and doubled quotes, as spreadsheets write them. A
// last empty line is dropped.
QList<QStringList> zerlege_tabelle(const QString& text, QChar trenner);

// The largest unpacked part of an .xlsx or .ods list (its sheet, its shared
// strings), counted while unpacking; a packed file can claim any size.
inline constexpr qint64 KLASSENLISTE_TEIL_HOECHSTENS = 16 * 1024 * 1024;

// The most pupils a class list holds (a class sheet takes at most as many
// rows); a whole school's export fits.
inline constexpr qsizetype KLASSENLISTE_ZEILEN_HOECHSTENS = 10000;

// One pupil of a class list. `name` is the name as the sheet shows it; the
// other fields are empty where the list has no such column.
struct KlassenlistenEintrag {
    QString nachname;
    QString vorname;
    QString name;
    QString id;
    QString klasse;
    qint64 zeile = 0; // line of a text list, row of a spreadsheet (from 1)

    bool operator==(const KlassenlistenEintrag&) const = default;
};

// What a class list holds: its pupils in the list's order, and warnings the
// teacher should read (German sentences).
struct Klassenliste {
    QList<KlassenlistenEintrag> eintraege;
    QStringList warnungen;

    // The names in the list's order.
    QStringList namen() const;
    // The distinct non-empty classes in the order they first appear: one
    // value fills the sheet's class, several are a choice.
    QStringList klassen() const;
    // The pupils of one class (exactly that text), in the list's order.
    QList<KlassenlistenEintrag> der_klasse(const QString& klasse) const;
};

// A class list from a text file (CSV or plain), an .xlsx or an .ods workbook
// (told apart by the bytes, not the file name; of a workbook the first
// sheet).
//
// Text: one name per line, or, when the first line is a header, a table with
// ";", "|", "," or tab between the fields. A workbook's first non-empty row is
// its header; a workbook with one column and no header is a plain list.
// Header names (any case; spaces, "-", "_", "." and "/" ignored):
//   name:       "Name", "Schüler", "Schülerin", "Schüler/in",
//               "Schülerinnen und Schüler"
//   first name: "Vorname", else "Rufname"
//   surname:    "Nachname", "Familienname"
//   id:         "ID", "Schüler-ID", "Schülernummer", "Schüler-Nr.",
//               "Interne ID-Nummer", "Identnummer"
//   class:      "Klasse", "Klassenbezeichnung"
// A list needs a name column or first name and surname (joined as "Vorname
// Nachname" where it has no name column). Beside a first name and no
// surname, "Name" is the surname, as many school exports mean it.
// Fields are trimmed, control characters become spaces, rows without a name
// are skipped. Cells are read as the spreadsheet shows their value: numbers
// as text (whole ones without ".0"), a formula cell's stored result. A name
// with "?" or U+FFFD is named in a warning. `zeile` of a text list counts
// records (a quoted field with a line break is one).
//
// Throws Fehler with a German description naming `datei` when the list holds
// no name, has several columns but none of those, holds more than
// KLASSENLISTE_ZEILEN_HOECHSTENS pupils, is too large, has a field that
// begins with "=", "+" or "@" (a formula, not a name: named with its line)
// or is longer than 200 characters,
// or is a workbook that is damaged, encrypted or has a part larger than
// KLASSENLISTE_TEIL_HOECHSTENS unpacked.
Klassenliste lies_klassenliste_eintraege(const QByteArray& bytes, const QString& datei);

// The two workbook readers on their own (the bytes of a ZIP archive); the
// same rules and refusals.
Klassenliste lies_xlsx_klassenliste(const QByteArray& bytes, const QString& datei);
Klassenliste lies_ods_klassenliste(const QByteArray& bytes, const QString& datei);

// The names of lies_klassenliste_eintraege (its warnings left out).
QStringList lies_klassenliste(const QByteArray& bytes, const QString& datei);

// The same from a file (at most KLASSENLISTE_HOECHSTENS bytes, a regular
// file); throws Fehler naming it.
Klassenliste lade_klassenliste_eintraege(const QString& pfad);
QStringList lade_klassenliste(const QString& pfad);

// A block pasted from a spreadsheet: tab-separated rows.
QList<QStringList> zerlege_einfuegen(const QString& text);

} // namespace zw
