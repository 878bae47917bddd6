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

// The names of a class list: one name per line, or, when the first line is a
// header with a column "Name", "Schüler" or "Schülerin" (any case; or
// "Vorname" and "Nachname", which are joined), that column, with ";", "," or
// tab between the fields. Names are trimmed, empty ones skipped. Throws
// Fehler with a German description naming `datei` when the list holds no
// name, has several columns but none of those, or is too large.
QStringList lies_klassenliste(const QByteArray& bytes, const QString& datei);

// The same from a file (at most KLASSENLISTE_HOECHSTENS bytes, a regular
// file); throws Fehler naming it.
QStringList lade_klassenliste(const QString& pfad);

// A block pasted from a spreadsheet: tab-separated rows.
QList<QStringList> zerlege_einfuegen(const QString& text);

} // namespace zw
