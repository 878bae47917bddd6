#pragma once

#include <QString>

#include <optional>
#include <system_error>

class QFileDevice;

namespace zw::plattform {
struct Ergebnis;
}

namespace zw {

// A German description of an operating-system error, independent of the
// locales installed on the machine.
QString systemfehler_text(std::error_code ec);
QString systemfehler_text(int errno_wert);

// Why an operation on a file failed, in German: from errno where there is one
// (the C library's own texts follow the system locale), else Qt's
// (translated) errorString().
QString dateifehler_text(const QFileDevice& datei, int errno_wert);

// A file size for people, for the program's bounds: "1 MB", "256 MB",
// "1,5 MB" (1 MB = 2^20 bytes, as file managers show it), below 1 MB in KB.
QString groesse_text(qint64 bytes);

// Why a platform operation (plattform/plattform.h) did not happen, in German.
QString grund_text(const plattform::Ergebnis& ergebnis);

// What stands at `pfad` where the program wants a regular file of its own,
// for a message: "ein Ordner" with the pronouns that stand for it ("ihn",
// "er"). Nullopt for a regular file or nothing.
struct Hindernis {
    QString was, akkusativ, nominativ;
};
std::optional<Hindernis> hindernis_an(const QString& pfad);
// The refusal of a file above one of the program's bounds, in one wording:
// "<wer> ist größer als <groesse_text(hoechstens)><rest>", by default
// "Sie ist größer als 1 MB." (the file); a caller names its own subject
// ("Die Datei „…“") or adds what follows (" und wird nicht angezeigt.").
QString zu_gross_text(qint64 hoechstens, const QString& wer = QStringLiteral("Sie"),
                      const QString& rest = QStringLiteral("."));

} // namespace zw
