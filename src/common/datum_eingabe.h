#pragma once

#include <QDate>
#include <QString>

namespace zw {

// A date as a German teacher types it: "18.12.2026", "18.12.26", "1.2.2026",
// "18122026" or "181226" (two-digit years are 2000 to 2099). Spaces around
// it are ignored. Anything else, or a day the calendar does not have
// ("31.02.2026"), gives an invalid date: the caller marks it, it never
// becomes another date.
QDate lese_datum(const QString& text);

// The reason `text` is no date, in German for a tooltip; empty when it is one.
QString datum_fehler(const QString& text);

} // namespace zw
