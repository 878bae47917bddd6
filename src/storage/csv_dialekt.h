#pragma once

#include <QByteArray>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace zw {

// The result-log dialect, shared by the result logs and the total overview:
// UTF-8 without byte-order mark, ";" between fields, CR LF after every
// record on every platform. A field is enclosed in double quotes if and only
// if it contains ";", a double quote, CR or LF; inner double quotes are
// doubled. Texts are written unchanged (no trimming, no newline translation);
// a surrogate without its partner, which UTF-8 cannot hold, is written as
// U+FFFD. Both functions below are the same writer.

// The bytes of one record, its CR LF included.
QByteArray csv_zeile(const QStringList& felder);

// Appends the bytes of one record to `ziel` (for tables of many records).
void haenge_csv_zeile_an(QByteArray& ziel, std::initializer_list<QStringView> felder);

} // namespace zw
