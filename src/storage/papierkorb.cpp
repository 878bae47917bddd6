#include "storage/papierkorb.h"

#include "common/dateifehler.h"
#include "common/fehler.h"
#include "plattform/plattform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#define ZW_FREEDESKTOP_PAPIERKORB 1
#endif

namespace zw {

namespace {

// The move itself, with the system's reason when it fails.
void _verschiebe(const QString& pfad) {
    QFile datei(pfad);
    errno = 0;
    if (!datei.moveToTrash()) {
        const int systemfehler = errno;
        throw Fehler(
            QStringLiteral("Die Datei „%1“ konnte nicht in den Papierkorb verschoben werden: %2")
                .arg(QDir::toNativeSeparators(QFileInfo(pfad).absoluteFilePath()),
                     dateifehler_text(datei, systemfehler)));
    }
}

} // namespace

#ifdef ZW_FREEDESKTOP_PAPIERKORB

namespace {

struct Papierkorb {
    QString ordner;
    bool im_home = false; // $XDG_DATA_HOME/Trash, whose parents may still be missing
};

bool _schreibbarer_ordner(const QString& pfad) {
    return plattform::ist_beschreibbarer_ordner(pfad);
}

// The trash folder that QFile::moveToTrash chooses for the file: on another
// file system than the home folder the trash at its top, if there is one or
// one can be made; else the home trash.
Papierkorb _papierkorb_fuer(const QString& pfad) {
    const QStorageInfo quelle(pfad);
    if (quelle.isValid() && quelle != QStorageInfo(QDir::home())) {
        const QDir oben(quelle.rootPath());
        const QString uid = plattform::benutzerkennung();
        // An administrator's shared $top/.Trash counts only as a real folder
        // with the sticky bit, not through a link.
        const QString geteilt = oben.filePath(QStringLiteral(".Trash"));
        if (plattform::ist_geteilter_ordner(geteilt)) {
            const QString eigen = geteilt + QLatin1Char('/') + uid;
            if (QFileInfo(eigen).isDir() || _schreibbarer_ordner(geteilt))
                return {eigen};
        }
        const QString eigen = oben.filePath(QStringLiteral(".Trash-") + uid);
        if (QFileInfo(eigen).isDir() || _schreibbarer_ordner(oben.path()))
            return {eigen};
    }
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                QStringLiteral("/Trash"),
            true};
}

// `pfad` or, when it does not exist, the nearest of its parents that does.
QString _vorhanden_bis(QString pfad) {
    while (!QFileInfo::exists(pfad)) {
        const QString oben = QFileInfo(pfad).absolutePath();
        if (oben == pfad)
            break;
        pfad = oben;
    }
    return pfad;
}

// Whether the folder exists or can be created below its nearest existing
// parent, on the given device.
bool _anlegbar_auf(const QString& ordner, quint64 dateisystem) {
    const QString da = _vorhanden_bis(ordner);
    return plattform::dateisystem_von_ordner(da) == dateisystem &&
           plattform::ist_beschreibbarer_ordner(da);
}

// Creates the missing folders of `ordner`, each for the owner only, as the
// base directory rules ask for $XDG_DATA_HOME.
void _lege_an(const QString& ordner) {
    QStringList fehlend;
    for (QString p = ordner; !QFileInfo::exists(p); p = QFileInfo(p).absolutePath()) {
        fehlend.prepend(p);
        if (QFileInfo(p).absolutePath() == p)
            break;
    }
    for (const QString& p : fehlend)
        QDir().mkdir(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

bool papierkorb_moeglich(const QString& pfad) {
    const QFileInfo datei(pfad);
    const std::optional<quint64> dateisystem =
        plattform::dateisystem_von_ordner(datei.absolutePath());
    if (!dateisystem)
        return false;
    const Papierkorb korb = _papierkorb_fuer(datei.absoluteFilePath());
    // The move is a rename within one file system, and within one mount of
    // it: a folder bound in from elsewhere (a bind mount) has the same device
    // but refuses the rename ("cross-device").
    const QString einhaengung = QStorageInfo(datei.absolutePath()).rootPath();
    if (QStorageInfo(_vorhanden_bis(korb.ordner)).rootPath() != einhaengung)
        return false;
    // The trash keeps the file in "files" and its description in "info".
    return _anlegbar_auf(korb.ordner + QStringLiteral("/files"), *dateisystem) &&
           _anlegbar_auf(korb.ordner + QStringLiteral("/info"), *dateisystem);
}

void in_papierkorb(const QString& pfad) {
    const QString name = QDir::toNativeSeparators(QFileInfo(pfad).absoluteFilePath());
    // Never hand QFile::moveToTrash a file without a trash: it would then put
    // the file into "files" below the working directory.
    if (!papierkorb_moeglich(pfad))
        throw Fehler(QStringLiteral("Die Datei „%1“ konnte nicht in den Papierkorb verschoben "
                                    "werden: Für diesen Ordner gibt es keinen Papierkorb.")
                         .arg(name));
    const Papierkorb korb = _papierkorb_fuer(QFileInfo(pfad).absoluteFilePath());
    // A link in the trash's place that leads nowhere: said as it is, not as
    // the "file exists" that creating the folder there would report.
    for (const QString& teil : {korb.ordner, korb.ordner + QStringLiteral("/files"),
                                korb.ordner + QStringLiteral("/info")}) {
        const QFileInfo info(teil);
        if (info.isSymLink() && !info.exists())
            throw Fehler(QStringLiteral("Die Datei „%1“ konnte nicht in den Papierkorb verschoben "
                                        "werden: Der Ordner „%2“ des Papierkorbs ist ein Verweis "
                                        "(Link) auf einen Ordner, den es nicht gibt.")
                             .arg(name, QDir::toNativeSeparators(teil)));
    }
    if (korb.im_home)
        _lege_an(korb.ordner); // QFile::moveToTrash creates only the last level
    _verschiebe(pfad);
}

#else

bool papierkorb_moeglich(const QString&) {
    return true; // the system's own trash, which QFile::moveToTrash uses
}

void in_papierkorb(const QString& pfad) {
    _verschiebe(pfad);
}

#endif

void entferne_datei(const QString& pfad, bool papierkorb) {
    if (papierkorb) {
        in_papierkorb(pfad);
        return;
    }
    QFile datei(pfad);
    errno = 0;
    if (!datei.remove()) {
        const int systemfehler = errno;
        throw Fehler(
            QStringLiteral("Die Datei „%1“ konnte nicht gelöscht werden: %2")
                .arg(QDir::toNativeSeparators(pfad), dateifehler_text(datei, systemfehler)));
    }
}

} // namespace zw
