/*
 * Decides which entries of the data folder belong in a backup, checks the files of a backup before
 * use, and replaces the whole data folder with them. A restore builds the new folder under a
 * temporary name beside the old one and then swaps the two. A journal beside the folder and a mark
 * inside the new one, both holding the same random value, record how far it got. After an
 * interruption, vollende_einspielen compares the two and either finishes the restore or discards
 * the staging folder. Choosing and checking both go through the table from datenordner_dateien, so
 * a name is judged by its entry there.
 */
#include "sicherung/datenordner_sicherung.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/datenordner.h"
#include "common/einstellungsdatei.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "grading/tabellen_json.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "plattform/ordnertausch.h"
#include "plattform/plattform.h"
#include "storage/csv_lesen.h"
#include "storage/papierkorb.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

namespace zw::sicherung {

// In a file of its own: the gradebook's and the class sheet's headers both
// name a zw::Schueler and can't meet in one file.
void pruefe_notenbuch(const QByteArray& inhalt, const QString& name);

namespace {

using Art = DatenordnerEintrag::Art;

// Written into the staging folder, so the swap carries it into the data folder. Finding it there
// with the journal's value is the proof that the swap happened.
const QString MARKE = QStringLiteral(".zw-einspielen");
// A journal that does not begin with exactly these bytes is rejected by _lies_journal, and
// vollende_einspielen then deletes it without touching the staging folder it names.
const QByteArray JOURNAL_KOPF = "zensurwerk-einspielen 1\n";

// Art::Ordner is left out on purpose: a folder is not saved as such, its files are matched one by
// one against the entry's pattern.
bool _wird_gesichert(Art art) {
    return art == Art::Tabelle || art == Art::Protokoll || art == Art::Uebersicht ||
           art == Art::Dokument || art == Art::Einstellungen;
}

// Finds the table entry that covers a backup name, or null if the name has no place in a backup. A
// name with a leading slash matches neither branch, since the cut is then 0.
const DatenordnerEintrag* _eintrag_fuer(const QString& name) {
    const qsizetype schnitt = name.indexOf(u'/');
    for (const DatenordnerEintrag& e : datenordner_dateien()) {
        const QString eigener = QString::fromUtf8(e.name);
        if (schnitt < 0 && _wird_gesichert(e.art) && eigener == name)
            return &e;
        // Only the first slash separates: "x/a.json" is cut at 1 into folder "x" and rest
        // "a.json". Any further slash stays in the rest, for the pattern to judge.
        if (schnitt > 0 && e.art == Art::Ordner && eigener == name.left(schnitt)) {
            const QString rest = name.mid(schnitt + 1);
            if (QRegularExpression(QString::fromUtf8(e.muster)).match(rest).hasMatch())
                return &e;
        }
    }
    return nullptr;
}

[[noreturn]] void _kaputt(const QString& name, const QString& grund) {
    throw Fehler(QStringLiteral("Die Datensicherung enthält eine beschädigte Datei „%1“: %2")
                     .arg(name, grund));
}

// Counts the data rows. A blank line arrives as one empty field and is not counted, so a header,
// two rows and a blank line give 2.
qint64 _zeilen_im_protokoll(const Eintrag& e) {
    if (!QByteArrayView(e.inhalt).isValidUtf8())
        _kaputt(e.name, QStringLiteral("kein gültiges UTF-8"));
    const std::vector<QStringList> zeilen = lies_csv(e.inhalt);
    // The first row is the header.
    qint64 zahl = 0;
    for (std::size_t i = 1; i < zeilen.size(); ++i)
        if (!(zeilen[i].size() == 1 && zeilen[i].first().isEmpty()))
            ++zahl;
    return zahl;
}

QString _fehlertext(const plattform::Ergebnis& e, const QString& pfad) {
    return QStringLiteral("„%1“: %2").arg(QDir::toNativeSeparators(pfad), grund_text(e));
}

struct Journal {
    QString bereitstellung; // the staging folder's name (beside the data folder)
    QByteArray marke;
};

QString _eltern(const QString& ordner) {
    return QFileInfo(ordner).absolutePath();
}

QByteArray _journal_bytes(const Journal& j) {
    return JOURNAL_KOPF + j.bereitstellung.toUtf8() + '\n' + j.marke + '\n';
}

// Returns nothing unless the whole journal has the expected shape, because the caller moves or
// deletes the folder it names.
std::optional<Journal> _lies_journal(const QString& pfad, const QString& ordner) {
    const BegrenztGelesen gelesen = lies_begrenzte_datei(pfad, 4096);
    if (!gelesen)
        return std::nullopt;
    // Three lines that each end in a newline split into four parts, the last one empty. A journal
    // cut off while being written fails this test.
    const QList<QByteArray> zeilen = gelesen.bytes.split('\n');
    if (!gelesen.bytes.startsWith(JOURNAL_KOPF) || zeilen.size() != 4 || !zeilen[3].isEmpty())
        return std::nullopt;
    Journal j{QString::fromUtf8(zeilen[1]), zeilen[2]};
    // Only a staging folder of the program's own name, beside the data folder.
    const std::optional<QByteArray> ziel = plattform::ziel_des_temporaeren_namens(zeilen[1]);
    // The staging name must resolve to this very data folder's name and hold no slash, so a
    // journal can't direct the cleanup to another place.
    if (!ziel || *ziel != QFileInfo(ordner).fileName().toUtf8() ||
        j.bereitstellung.contains(u'/') || j.marke.size() != 32)
        return std::nullopt;
    return j;
}

// An unreadable or absent mark counts as not carrying it, which vollende_einspielen takes as "not
// swapped".
bool _traegt_marke(const QString& ordner, const QByteArray& marke) {
    const BegrenztGelesen gelesen = lies_begrenzte_datei(ordner + u'/' + MARKE, 4096);
    return gelesen && gelesen.bytes == marke;
}

// A symbolic link is removed as a link; descending into it would delete the contents of its
// target.
void _entferne(const QString& pfad) {
    if (QFileInfo(pfad).isDir() && !QFileInfo(pfad).isSymLink())
        QDir(pfad).removeRecursively();
    else
        QFile::remove(pfad);
}

// The old data folder `alt` leaves: into the trash, or beside as a dated
// folder. Returns its new place (empty: the trash).
QString _alten_ordner_weg(const QString& ordner, const QString& alt, bool papierkorb) {
    // Nothing left to move is no error: a run interrupted after this step can be repeated. The
    // result is empty here too.
    if (!QFileInfo::exists(alt))
        return {};
    if (papierkorb && papierkorb_moeglich(alt)) {
        try {
            in_papierkorb(alt);
            return {};
        } catch (const Fehler&) {
            // kept beside it instead
        }
    }
    // A folder "Daten" becomes "Daten-vor-Einspielen-" plus the ISO date; if that is taken, "-2",
    // "-3" and so on are appended.
    const QString basis =
        ordner + QStringLiteral("-vor-Einspielen-") + jetzt().date().toString(Qt::ISODate);
    QString ziel = basis;
    // exists() follows links and is false for a dangling one, so links are tested separately to
    // keep their names from being used.
    for (int n = 2; QFileInfo::exists(ziel) || QFileInfo(ziel).isSymLink(); ++n)
        ziel = basis + u'-' + QString::number(n);
    // If the rename fails, the old data stays under the staging name and that path is returned, so
    // the caller can still tell where it is.
    if (!QDir().rename(alt, ziel))
        return alt;
    return ziel;
}

} // namespace

bool gehoert_in_sicherung(const QString& name) {
    return _eintrag_fuer(name) != nullptr;
}

// Lists what is really present, in table order and sorted within each folder, so the same contents
// give the same list. Entries that are not plain files are passed over.
QStringList zu_sichernde_namen(const QString& ordner) {
    QStringList namen;
    for (const DatenordnerEintrag& e : datenordner_dateien()) {
        const QString eigener = QString::fromUtf8(e.name);
        if (_wird_gesichert(e.art)) {
            if (plattform::eintrag_an(ordner + u'/' + eigener) == plattform::Eintrag::Datei)
                namen << eigener;
        } else if (e.art == Art::Ordner) {
            const QRegularExpression muster(QString::fromUtf8(e.muster));
            QStringList darin = QDir(ordner + u'/' + eigener).entryList(QDir::Files | QDir::Hidden);
            darin.sort();
            for (const QString& n : std::as_const(darin))
                if (muster.match(n).hasMatch() &&
                    plattform::eintrag_an(ordner + u'/' + eigener + u'/' + n) ==
                        plattform::Eintrag::Datei)
                    namen << eigener + u'/' + n;
        }
    }
    return namen;
}

// Parses each file with the reader for its kind and throws at the first damaged one, so a returned
// count means that no check failed. Names without a table entry are skipped and not counted.
Zaehlung pruefe_dateien(const QList<Eintrag>& dateien) {
    Zaehlung z;
    for (const Eintrag& e : dateien) {
        const DatenordnerEintrag* art = _eintrag_fuer(e.name);
        if (!art)
            continue;
        const QString name = QString::fromUtf8(art->name);
        switch (art->art) {
        case Art::Tabelle:
            if (!lies_tabellen_json(e.inhalt))
                _kaputt(e.name, QStringLiteral("keine gültige Tabelle"));
            break;
        case Art::Protokoll:
            z.ergebnisse += _zeilen_im_protokoll(e);
            break;
        case Art::Einstellungen:
            // The program's own settings file is read by its real reader, which reports damage in
            // a field; other settings files need only be a JSON object.
            if (name == QLatin1String(EINSTELLUNGEN_FILE)) {
                const Einstellungen s = einstellungen_aus_json(e.inhalt, e.name);
                if (!s.schaden.isEmpty())
                    throw Fehler(s.schaden);
            } else {
                QJsonParseError fehler{};
                if (!QJsonDocument::fromJson(e.inhalt, &fehler).isObject())
                    _kaputt(e.name, QStringLiteral("kein gültiges JSON"));
            }
            break;
        case Art::Ordner:
            // Files of folders other than these two pass without a check and without being
            // counted.
            if (name == QLatin1String(KLASSENARBEITEN_ORDNER)) {
                klassenarbeit_aus_json(e.inhalt, e.name);
                ++z.klassenarbeiten;
            } else if (name == QLatin1String(NOTENBUECHER_ORDNER)) {
                pruefe_notenbuch(e.inhalt, e.name);
                ++z.lerngruppen;
            }
            break;
        default: // the overview and the documents are made anew from the rest
            break;
        }
    }
    return z;
}

QList<std::pair<QString, qint64>> anzahlen_fuer(const Zaehlung& z) {
    return {{QStringLiteral("ergebnisse"), z.ergebnisse},
            {QStringLiteral("klassenarbeiten"), z.klassenarbeiten},
            {QStringLiteral("lerngruppen"), z.lerngruppen}};
}

// Lies beside the data folder, not in it, since the folder itself is exchanged: for "/a/Daten" it
// is "/a/.Daten.zw-einspielen".
QString einspiel_journal(const QString& ordner) {
    return _eltern(ordner) + u'/' + u'.' + QFileInfo(ordner).fileName() +
           QStringLiteral(".zw-einspielen");
}

// Replaces the data folder and returns where the old one now lies, empty if it went to the trash.
// `nach` is called after each step. If it throws after Schritt::Getauscht, journal and mark
// remain, and vollende_einspielen can finish the work.
QString spiele_ein(const QString& ordner, const QList<Eintrag>& dateien, bool papierkorb,
                   const std::function<void(Schritt)>& nach) {
    const auto schritt = [&](Schritt s) {
        if (nach)
            nach(s);
    };
    const QString eltern = _eltern(ordner);
    const QString journal = einspiel_journal(ordner);
    Journal j;
    j.bereitstellung = QString::fromUtf8(plattform::temporaerer_name(
        QFileInfo(ordner).fileName().toUtf8(), plattform::zufallsendung()));
    // _lies_journal insists on 32 bytes. Five endings plus two characters give that when an ending
    // has six, so a change to either side needs the other changed too.
    j.marke = plattform::zufallsendung() + plattform::zufallsendung() + plattform::zufallsendung() +
              plattform::zufallsendung() + plattform::zufallsendung() +
              plattform::zufallsendung().left(2);
    const QString bereit = eltern + u'/' + j.bereitstellung;

    // First the journal, so a start after a kill finds what to remove.
    schreibe_datei(journal, _journal_bytes(j));
    schritt(Schritt::Journal);
    try {
        if (const plattform::Ergebnis e = plattform::lege_eigenen_ordner_an(bereit); !e)
            throw Fehler(QStringLiteral("Der Ordner für die eingespielten Daten lässt sich nicht "
                                        "anlegen: ") +
                         _fehlertext(e, bereit));
        // The folder call is repeated for every file in the same folder, so it has to succeed when
        // that folder already exists.
        for (const Eintrag& d : dateien) {
            const qsizetype schnitt = d.name.indexOf(u'/');
            if (schnitt > 0)
                if (const plattform::Ergebnis e =
                        plattform::lege_eigenen_ordner_an(bereit + u'/' + d.name.left(schnitt));
                    !e)
                    throw Fehler(QStringLiteral("Ein Ordner lässt sich nicht anlegen: ") +
                                 _fehlertext(e, bereit + u'/' + d.name.left(schnitt)));
            schreibe_datei(bereit + u'/' + d.name, d.inhalt);
        }
        // The mark last: a staging folder with it is complete.
        schreibe_datei(bereit + u'/' + MARKE, j.marke);
        schritt(Schritt::Bereitgestellt);
        // After success the two names have changed roles: `ordner` holds the restored data and
        // `bereit` the old data.
        if (const plattform::Ergebnis e = plattform::tausche_ordner(ordner, bereit); !e)
            throw Fehler(QStringLiteral("Der Datenordner lässt sich nicht in einem Schritt "
                                        "austauschen: ") +
                         _fehlertext(e, ordner));
    } catch (...) {
        // The staging folder goes before the journal; a kill in between still leaves a journal
        // that names what remains.
        _entferne(bereit);
        QFile::remove(journal);
        throw;
    }
    // From here on the work must stay outside the try block: `bereit` now holds the old data, and
    // the handler above would delete it.
    schritt(Schritt::Getauscht);
    const QString alt = _alten_ordner_weg(ordner, bereit, papierkorb);
    schritt(Schritt::AlterOrdnerWeg);
    // The journal before the mark: a journal whose mark is not in the data
    // folder then always means "not swapped".
    QFile::remove(journal);
    QFile::remove(ordner + u'/' + MARKE);
    schritt(Schritt::Fertig);
    return alt;
}

// Settles an interrupted restore. It can itself be interrupted and run again, because the journal
// is removed only after the old or the staging folder has been dealt with.
Nachlauf vollende_einspielen(const QString& ordner, bool papierkorb) {
    const QString journal = einspiel_journal(ordner);
    // A kill while the journal was written leaves its temporary file beside
    // the data folder; no save of it runs now.
    const QString journal_name = QFileInfo(journal).fileName();
    entferne_temporaere_reste(
        _eltern(ordner), [&journal_name](const QString& ziel) { return ziel == journal_name; });
    if (plattform::eintrag_an(journal) == plattform::Eintrag::Fehlt) {
        // A kill after the journal's removal left the mark.
        if (plattform::eintrag_an(ordner + u'/' + MARKE) == plattform::Eintrag::Datei)
            QFile::remove(ordner + u'/' + MARKE);
        return Nachlauf::Nichts;
    }
    const std::optional<Journal> j = _lies_journal(journal, ordner);
    if (!j) {
        // Not the program's journal: nothing it names is touched.
        QFile::remove(journal);
        return Nachlauf::Nichts;
    }
    const QString bereit = _eltern(ordner) + u'/' + j->bereitstellung;
    // The mark alone decides. Without this test, `bereit` could be either the old data or a
    // half-filled staging folder, and the two need opposite treatment.
    if (_traegt_marke(ordner, j->marke)) {
        // Swapped: the new folder is in place, the old one leaves.
        _alten_ordner_weg(ordner, bereit, papierkorb);
        QFile::remove(journal);
        QFile::remove(ordner + u'/' + MARKE);
        return Nachlauf::Vollendet;
    }
    // Not swapped: the data folder was never touched; the staging folder goes.
    if (plattform::eintrag_an(bereit) == plattform::Eintrag::Ordner)
        _entferne(bereit);
    // Also reached when the kill came before the staging folder was created; then the journal is
    // all there is to remove.
    QFile::remove(journal);
    return Nachlauf::Rueckgaengig;
}

} // namespace zw::sicherung
