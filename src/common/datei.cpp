#include "common/datei.h"

#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/plattform.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace zw {

namespace {

Fehler _speicherfehler(const QString& pfad, const QString& grund) {
    return Fehler(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                      .arg(QDir::toNativeSeparators(pfad), grund));
}

// A temporary file of the program's own: the name of a file in the data
// directory, a dot and six letters or digits (the pattern of QSaveFile and of
// the result logs' new-log files).
bool _ist_eigene_temporaere_datei(const QString& name, const QStringList& eigene) {
    for (const QString& datei : eigene) {
        if (name.size() != datei.size() + 7 || !name.startsWith(datei) ||
            name.at(datei.size()) != QLatin1Char('.'))
            continue;
        bool passt = true;
        for (qsizetype i = datei.size() + 1; i < name.size() && passt; ++i) {
            const char16_t c = name.at(i).unicode();
            passt =
                (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        }
        if (passt)
            return true;
    }
    return false;
}

} // namespace

void schreibe_datei(const QString& pfad, const QByteArray& inhalt) {
    bool geschrieben = false;
    schreibe_datei(pfad, [&]() -> QByteArrayView {
        if (geschrieben)
            return {};
        geschrieben = true;
        return inhalt.isEmpty() ? QByteArrayView() : QByteArrayView(inhalt);
    });
}

void schreibe_datei(const QString& pfad, const std::function<QByteArrayView()>& naechstes_stueck) {
    // QSaveFile writes to a temporary file beside the target and renames it
    // over the target in commit(). Buffered, a write that fails for lack of
    // space only fails in the flush inside commit(), which commit() does not
    // check, and the rename then puts a short or empty file in place of the
    // old one. Unbuffered, every write reaches the kernel at once and its
    // failure is seen here. commit() also ignores a failed fsync, so the data
    // is synced and checked here before the rename.
    QSaveFile datei(pfad);
    errno = 0;
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw _speicherfehler(pfad, dateifehler_text(datei, errno));
    // Held until the temporary file is renamed or removed: the clean-up at
    // start leaves a locked temporary file alone, it belongs to a running save.
    plattform::sperre_temporaere_datei(datei);

    const auto abbrechen = [&datei, &pfad](int systemfehler) {
        const QString grund = dateifehler_text(datei, systemfehler);
        datei.cancelWriting(); // the destructor removes the temporary file
        return _speicherfehler(pfad, grund);
    };

    for (;;) {
        const QByteArrayView stueck = naechstes_stueck();
        if (stueck.isEmpty())
            break;
        errno = 0;
        const qint64 geschrieben = datei.write(stueck.data(), stueck.size());
        if (geschrieben != stueck.size())
            throw abbrechen(errno != 0 ? errno : EIO);
    }
    if (const int fehler = plattform::synchronisiere(datei))
        throw abbrechen(fehler);

    errno = 0;
    if (!datei.commit())
        throw _speicherfehler(pfad, dateifehler_text(datei, errno));
    plattform::synchronisiere_ordner(pfad);
}

std::optional<QByteArray> lies_datei(const QString& pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray inhalt = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        return std::nullopt;
    return inhalt;
}

int entferne_temporaere_reste(const QString& ordner, const QStringList& eigene_dateien) {
    int entfernt = 0;
    const QStringList namen = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : namen) {
        if (_ist_eigene_temporaere_datei(name, eigene_dateien) &&
            plattform::entferne_wenn_unbenutzt(ordner + QLatin1Char('/') + name))
            ++entfernt;
    }
    return entfernt;
}

int entferne_temporaere_reste_im_datenverzeichnis() {
    QStringList eigene;
    for (const char* name : {CONFIG_FILE, DIKTAT_CONFIG_FILE, EXPORT_FILE, DIKTAT_EXPORT_FILE,
                             GESAMT_CSV_FILE, GESAMT_PDF_FILE})
        eigene << QString::fromUtf8(name);
    return entferne_temporaere_reste(config_dir(), eigene);
}

} // namespace zw
