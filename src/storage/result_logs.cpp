#include "storage/result_logs.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "storage/csv_dialekt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

namespace zw {

namespace {

Fehler _schreibfehler(const QString& pfad, const QString& grund) {
    return Fehler(QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
                      .arg(QDir::toNativeSeparators(pfad), grund));
}

// Appends the stamp and `felder` as one record to the log `dateiname`; the
// header row `kopf` goes first when the file did not exist.
void _haenge_an(const char* dateiname, const QStringList& kopf, const QStringList& felder) {
    erstelle_datenverzeichnis();
    const QString pfad = datenpfad(dateiname);
    // Existence alone decides: an empty file already has its place and gets no header.
    const bool existierte = QFileInfo::exists(pfad);
    const QString stempel = zeitstempel(jetzt());

    QByteArray puffer;
    if (!existierte)
        puffer += csv_zeile(kopf);
    puffer += csv_zeile(QStringList{stempel} + felder);

    // Crash safety: the header (when due) and the record reach the file in one
    // write(2) on an O_APPEND descriptor. The kernel puts the bytes at the end
    // of the file; nothing before that end is ever read, moved or rewritten, so
    // earlier records survive whatever happens to this append, and a crash
    // never leaves a header without its record or half a record from an
    // earlier partial write. Unbuffered keeps Qt from holding the bytes in its
    // own buffer and writing them later, possibly in pieces, at flush or close;
    // the count write() returns is then the count that reached the file.
    QFile datei(pfad);
    errno = 0;
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw _schreibfehler(pfad, dateifehler_text(datei, errno));
    const qint64 groesse_vorher = datei.size();

    errno = 0;
    const qint64 geschrieben = datei.write(puffer);
    const int systemfehler = errno;
    if (geschrieben == puffer.size())
        return;
    if (geschrieben < 0)
        throw _schreibfehler(pfad, dateifehler_text(datei, systemfehler));

    // A short write (full disk, file size limit) left a torn record at the end.
    // Cut back exactly the bytes this call added, so the next append does not
    // continue a broken line; the earlier content is left as it was.
    if (datei.size() == groesse_vorher + geschrieben)
        datei.resize(groesse_vorher);
    // Qt reports no error for a short write; the reason is in errno of the
    // write that failed.
    QString grund = QStringLiteral("Nur %1 von %2 Bytes wurden geschrieben.")
                        .arg(geschrieben)
                        .arg(puffer.size());
    if (systemfehler != 0)
        grund += QLatin1Char(' ') + systemfehler_text(systemfehler);
    throw _schreibfehler(pfad, grund);
}

} // namespace

void schreibe_csv_zeile(const QString& name, const QString& fach, double punkte,
                        const QString& note, const QString& beschreibung) {
    _haenge_an(EXPORT_FILE,
               {QStringLiteral("Datum"), QStringLiteral("Name"), QStringLiteral("Fach"),
                QStringLiteral("Punkte"), QStringLiteral("Note"), QStringLiteral("Beschreibung")},
               {name, fach, zahl_text(punkte), note, beschreibung});
}

namespace {
QStringList _diktat_kopf() {
    return {QStringLiteral("Datum"),       QStringLiteral("Name"),   QStringLiteral("Diktat-Thema"),
            QStringLiteral("Art"),         QStringLiteral("Fehler"), QStringLiteral("Note"),
            QStringLiteral("Beschreibung")};
}
} // namespace

void diktat_csv_zeile(const QString& name, const QString& thema, const QString& art, double fehler,
                      const QString& note, const QString& beschreibung) {
    _haenge_an(DIKTAT_EXPORT_FILE, _diktat_kopf(),
               {name, thema, art, zahl_text(fehler), note, beschreibung});
}

void leere_diktat_csv() {
    erstelle_datenverzeichnis();
    schreibe_datei(datenpfad(DIKTAT_EXPORT_FILE), csv_zeile(_diktat_kopf()));
}

} // namespace zw
