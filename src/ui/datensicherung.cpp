/*
 * Creates encrypted backups of the data folder and restores them. Both ways gather the user's
 * choices on the GUI thread, run the encryption or decryption on a worker thread behind a modal
 * progress dialog, and continue on the GUI thread with either a result or a German reason. A
 * restore then asks for confirmation, takes the instance lock alone, closes the data windows and
 * swaps the folder. The lock is otherwise held shared, which is how a second running instance is
 * noticed. The start-up function takes that shared lock first and settles a restore that was cut
 * short.
 */
#include "ui/datensicherung.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "common/konstanten.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "plattform/plattform.h"
#include "sicherung/datenordner_sicherung.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/notenbuch/notenbuch_fenster.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <variant>

namespace zw {

namespace {

using namespace sicherung;

// When set, it answers in place of the passphrase dialog. The argument is true for a new backup
// and false for opening one; nullopt counts as cancelled.
std::function<std::optional<QString>(bool)> g_passphrase_abfang;
// When set, it answers in place of the file dialogs: true asks for a target folder, false for a
// backup file, and nullopt counts as cancelled.
std::function<std::optional<QString>(bool)> g_dateiwahl_abfang;
int g_arbeitsfaktor = ARBEITSFAKTOR;
// Jobs started whose result has not been taken yet. It is changed on the GUI thread only, so a
// plain int is enough.
int g_laufend = 0;
// Lives as long as the process: held shared in normal running, and alone while the data folder is
// being replaced or repaired.
plattform::InstanzSperre g_instanz;

const QString TITEL_ERSTELLEN = QStringLiteral("Datensicherung erstellen");
const QString TITEL_EINSPIELEN = QStringLiteral("Datensicherung einspielen");
const QString ZWECK_ORDNER = QStringLiteral("datensicherung");

// The longest backup file read: the largest plaintext plus the format's
// overhead (a header and 16 bytes per 64 KiB chunk).
constexpr qint64 DATEI_HOECHSTENS =
    KLARTEXT_HOECHSTGROESSE + KLARTEXT_HOECHSTGROESSE / 1024 + KOPF_HOECHSTGROESSE + 1024;

// A deep copy of a line edit's text (Passphrase zeroes only the copy it is
// handed), then the field is emptied.
QString _nimm_text(QLineEdit* feld) {
    const QString text = feld->text();
    QString eigen(text.constData(), text.size());
    feld->clear();
    return eigen;
}

// Runs `arbeit` off the GUI thread with a busy indicator; `fertig` gets its
// result on the GUI thread.
template <typename T>
void _im_hintergrund(QWidget* eltern, const QString& titel, const QString& text,
                     std::function<T()> arbeit, std::function<void(T)> fertig) {
    // A range from 0 to 0 gives the moving bar without a percentage, as the length of the work is
    // not known.
    auto* anzeige = new QProgressDialog(text, QString(), 0, 0, eltern);
    anzeige->setObjectName(QStringLiteral("sicherung_laeuft"));
    anzeige->setWindowTitle(titel);
    anzeige->setWindowModality(Qt::WindowModal);
    anzeige->setCancelButton(nullptr);
    // Shows the dialog at once; by default Qt waits a few seconds first. Closing and resetting are
    // switched off below because the finished handler ends the dialog itself.
    anzeige->setMinimumDuration(0);
    anzeige->setAutoClose(false);
    anzeige->setAutoReset(false);
    anzeige->show();
    ++g_laufend;
    // A child of the dialog, so the deleteLater() below removes both together.
    auto* waechter = new QFutureWatcher<T>(anzeige);
    QObject::connect(waechter, &QFutureWatcher<T>::finished, anzeige, [waechter, anzeige, fertig] {
        T ergebnis = waechter->result();
        anzeige->hide();
        anzeige->deleteLater();
        // Lowered before `fertig` runs, so the message boxes and the folder swap that follow from
        // there no longer count as a running job.
        --g_laufend;
        fertig(std::move(ergebnis));
    });
    // Started only after the handler is connected, so even a job that ends immediately is
    // reported.
    waechter->setFuture(QtConcurrent::run(std::move(arbeit)));
}

// The dialog opens in the remembered folder; if that is unset or gone, in the documents folder,
// and failing that in the home directory.
std::optional<QString> _waehle(QWidget* eltern, bool ordner) {
    if (g_dateiwahl_abfang)
        return g_dateiwahl_abfang(ordner);
    QString start = gemerkter_ordner(ZWECK_ORDNER);
    if (start.isEmpty() || !QFileInfo(start).isDir()) {
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (start.isEmpty() || !QFileInfo(start).isDir())
            start = QDir::homePath();
    }
    const QString gewaehlt =
        ordner ? QFileDialog::getExistingDirectory(
                     eltern, QStringLiteral("Ordner für die Datensicherung wählen"), start)
               : QFileDialog::getOpenFileName(
                     eltern, QStringLiteral("Datensicherung wählen"), start,
                     QStringLiteral("Datensicherung (*.age);;Alle Dateien (*)"));
    // Qt reports a cancelled dialog as an empty string; callers get nullopt and stop without a
    // message.
    if (gewaehlt.isEmpty())
        return std::nullopt;
    return gewaehlt;
}

std::optional<QString> _passphrase(QWidget* eltern, bool neu) {
    if (g_passphrase_abfang)
        return g_passphrase_abfang(neu);
    return frage_passphrase(eltern, neu);
}

// The result of the work off the GUI thread: bytes, or the German reason.
template <typename T> using Ausgang = std::variant<T, QString>;

// A decrypted backup with the counts taken from its files, kept together so the confirmation
// question can name both.
struct Gelesen {
    Inhalt inhalt;
    Zaehlung zaehlung;
};

// QFileInfo gives size 0 for a missing file, so an absent log and an empty one both mean "no
// results".
bool _hat_ergebnisse() {
    for (const char* log : {EXPORT_FILE, DIKTAT_EXPORT_FILE})
        if (QFileInfo(datenpfad(log)).size() > 0)
            return true;
    return false;
}

// Saves and closes every window that shows the data folder's files; false
// when one stayed open.
bool _schliesse_fenster() {
    // Guarded: deleting one window deletes the top-level windows it owns.
    QList<QPointer<QWidget>> fenster;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<KlassenarbeitFenster*>(w) || qobject_cast<NotenbuchFenster*>(w))
            fenster.append(w);
    for (const QPointer<QWidget>& w : std::as_const(fenster)) {
        if (!w)
            continue;
        // Its close path saves; gone at once, so nothing of it writes into
        // the folder that comes.
        if (w->isVisible() && !w->close())
            return false;
        delete w.data();
    }
    return true;
}

// Only exactly 1 takes the singular: 1 gives "1 Datei", 0 gives "0 Dateien".
QString _anzahl(qint64 n, const QString& eins, const QString& mehr) {
    return QString::number(n) + u' ' + (n == 1 ? eins : mehr);
}

// "vom 04.01.2027" or "(Datum unbekannt)".
QString _vom(const Inhalt& inhalt) {
    return inhalt.datum ? QStringLiteral("vom ") + inhalt.datum_text()
                        : u'(' + inhalt.datum_text() + u')';
}

QString _zusammenfassung(const Gelesen& g) {
    QString text = QStringLiteral("Die Datensicherung %1 enthält %2: %3, %4, %5.")
                       .arg(_vom(g.inhalt),
                            _anzahl(g.inhalt.dateien.size(), QStringLiteral("Datei"),
                                    QStringLiteral("Dateien")),
                            _anzahl(g.zaehlung.ergebnisse, QStringLiteral("Ergebnis"),
                                    QStringLiteral("Ergebnisse")),
                            _anzahl(g.zaehlung.klassenarbeiten, QStringLiteral("Klassenarbeit"),
                                    QStringLiteral("Klassenarbeiten")),
                            _anzahl(g.zaehlung.lerngruppen, QStringLiteral("Lerngruppe"),
                                    QStringLiteral("Lerngruppen")));
    // At most ten unknown names are listed so the question stays readable: with 12 of them, ten
    // lines and a closing "…" appear.
    if (!g.inhalt.unbekannte_namen.isEmpty()) {
        QStringList namen = g.inhalt.unbekannte_namen.mid(0, 10);
        if (g.inhalt.unbekannte_namen.size() > 10)
            namen << QStringLiteral("…");
        text += QStringLiteral("\n\nDiese Dateien kennt Zensurwerk nicht; sie werden nicht "
                               "eingespielt:\n") +
                namen.join(u'\n');
    }
    text += QStringLiteral("\n\nDie jetzigen Daten werden vollständig durch die der "
                           "Datensicherung ersetzt. Der bisherige Datenordner kommt in den "
                           "Papierkorb (ohne Papierkorb bleibt er mit Datum daneben). Offene "
                           "Klassenarbeiten werden gespeichert und geschlossen.\n\nJetzt "
                           "einspielen?");
    return text;
}

// The order matters: ask, take the lock alone, close the windows, then swap. A refusal at one of
// the first three steps ends before the folder is swapped, and each failure after the lock was
// taken alone gives it back as shared.
void _einspielen(QWidget* eltern, const Gelesen& g, const std::function<void()>& danach) {
    if (!stelle_frage({MeldungsArt::JaNein, TITEL_EINSPIELEN, _zusammenfassung(g)}))
        return;
    // Fails while another instance holds the lock shared; swapping the folder then would pull the
    // files from under that instance.
    if (!g_instanz.nimm_allein()) {
        zeige_fehler(eltern, QStringLiteral("Zensurwerk läuft noch ein zweites Mal. Bitte "
                                            "schließen Sie das andere Zensurwerk-Fenster und "
                                            "spielen Sie die Datensicherung dann ein. Es wurde "
                                            "nichts verändert."));
        return;
    }
    // Comes before the swap because closing a window saves it: the last edits still go into the
    // old folder, and nothing writes old data into the new one.
    if (!_schliesse_fenster()) {
        g_instanz.teile();
        zeige_fehler(eltern, QStringLiteral("Ein Fenster mit Daten ließ sich nicht schließen. "
                                            "Es wurde nichts eingespielt."));
        return;
    }
    // Where the old folder ended up; empty means it went to the trash, and the closing message
    // depends on that.
    QString alt;
    try {
        alt = spiele_ein(config_dir(), g.inhalt.dateien, true);
    } catch (const Fehler& f) {
        g_instanz.teile();
        zeige_fehler(eltern, f.beschreibung() + QStringLiteral("\n\nEs wurde nichts verändert."));
        return;
    }
    // The lock of the new folder's file from now on.
    g_instanz.nimm_geteilt(datenpfad(INSTANZ_SPERRDATEI), 0);
    if (danach)
        danach();
    zeige_info(eltern, TITEL_EINSPIELEN,
               QStringLiteral("Die Datensicherung %1 wurde eingespielt.\n\n").arg(_vom(g.inhalt)) +
                   (alt.isEmpty() ? QStringLiteral("Der bisherige Datenordner liegt im "
                                                   "Papierkorb.")
                                  : QStringLiteral("Der bisherige Datenordner liegt unter „%1“.")
                                        .arg(QDir::toNativeSeparators(alt))));
}

} // namespace

// With a known date the reminder is due once SICHERUNG_ERINNERN_TAGE days have passed: from
// 04.01.2027 to 10.01.2027 the difference compared is 6. A date in the future gives a negative
// difference and no reminder. Without a date it is due only if there are results worth saving.
QString erinnerung_text(const std::optional<QDate>& letzte, bool hat_ergebnisse,
                        const QDate& heute) {
    QString text = letzte ? QStringLiteral("Letzte Datensicherung: ") +
                                letzte->toString(QStringLiteral("dd.MM.yyyy"))
                          : QStringLiteral("Noch keine Datensicherung");
    const bool faellig = letzte ? letzte->daysTo(heute) >= SICHERUNG_ERINNERN_TAGE : hat_ergebnisse;
    if (faellig)
        text += QStringLiteral(" – Zeit für eine neue Datensicherung");
    return text;
}

// The date is stored in ISO form. An empty or unreadable setting gives an invalid QDate and is
// treated as "no backup yet".
QString erinnerung_jetzt() {
    const QDate letzte = QDate::fromString(einstellung(LETZTE_SICHERUNG), Qt::ISODate);
    return erinnerung_text(letzte.isValid() ? std::optional<QDate>(letzte) : std::nullopt,
                           _hat_ergebnisse(), jetzt().date());
}

// For a new backup the passphrase is typed twice and must reach the minimum length. For opening
// one, only an empty field is refused; whether the passphrase fits shows when decrypting.
std::optional<QString> frage_passphrase(QWidget* eltern, bool neu) {
    QDialog dialog(eltern);
    dialog.setObjectName(QStringLiteral("passphrase_dialog"));
    dialog.setWindowTitle(neu ? TITEL_ERSTELLEN : TITEL_EINSPIELEN);
    auto* layout = new QVBoxLayout(&dialog);
    auto* hinweis = new QLabel(
        neu ? QStringLiteral("Die Datensicherung wird mit einer Passphrase verschlüsselt "
                             "(mindestens %1 Zeichen).\n\nWichtig: Eine vergessene Passphrase "
                             "lässt sich nicht wiederherstellen – ohne sie kann niemand die "
                             "Datensicherung öffnen, auch Zensurwerk nicht. Bewahren Sie sie "
                             "sicher auf.")
                  .arg(MINDESTLAENGE_PASSPHRASE)
            : QStringLiteral("Passphrase der Datensicherung:"),
        &dialog);
    hinweis->setObjectName(QStringLiteral("lbl_passphrase_hinweis"));
    hinweis->setWordWrap(true);
    layout->addWidget(hinweis);
    auto* erste = new QLineEdit(&dialog);
    erste->setObjectName(QStringLiteral("e_passphrase"));
    erste->setEchoMode(QLineEdit::Password);
    layout->addWidget(erste);
    QLineEdit* zweite = nullptr;
    if (neu) {
        layout->addWidget(new QLabel(QStringLiteral("Passphrase wiederholen:"), &dialog));
        zweite = new QLineEdit(&dialog);
        zweite->setObjectName(QStringLiteral("e_passphrase_wiederholung"));
        zweite->setEchoMode(QLineEdit::Password);
        layout->addWidget(zweite);
    }
    auto* stand = new QLabel(&dialog);
    stand->setObjectName(QStringLiteral("lbl_passphrase_stand"));
    layout->addWidget(stand);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(knoepfe);
    QPushButton* ok = knoepfe->button(QDialogButtonBox::Ok);
    // Captures the pointers by value, so it must be defined after `zweite` is set. When opening,
    // `zweite` is null; the test of `neu` in front keeps it from being dereferenced.
    const auto pruefe = [=] {
        // Counts code points, not UTF-16 units: the letter "a" followed by one emoji has size 3 as
        // a QString but counts as 2 characters here.
        const qsizetype zeichen = erste->text().toUcs4().size();
        QString grund;
        if (neu && zeichen < MINDESTLAENGE_PASSPHRASE)
            grund = QStringLiteral("Noch zu kurz: %1 von mindestens %2 Zeichen.")
                        .arg(zeichen)
                        .arg(MINDESTLAENGE_PASSPHRASE);
        else if (neu && zweite->text() != erste->text())
            grund = QStringLiteral("Die beiden Eingaben stimmen nicht überein.");
        else if (zeichen == 0)
            grund = QStringLiteral(" ");
        // OK is enabled only by an empty reason. The single space for an empty field therefore
        // blocks the button while the line looks blank, so no complaint is shown before anything
        // was typed.
        stand->setText(grund);
        ok->setEnabled(grund.isEmpty());
    };
    QObject::connect(erste, &QLineEdit::textChanged, &dialog, pruefe);
    if (zweite)
        QObject::connect(zweite, &QLineEdit::textChanged, &dialog, pruefe);
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Run once by hand, since textChanged has not fired yet; otherwise OK would start out enabled
    // on empty fields.
    pruefe();
    const bool angenommen = dialog.exec() == QDialog::Accepted && ok->isEnabled();
    // Both fields are emptied whether the dialog was accepted or not.
    QString text = _nimm_text(erste);
    if (zweite) {
        QString wiederholung = _nimm_text(zweite);
        const Passphrase verwerfen(wiederholung); // zeroes it at once
    }
    // A cancelled entry goes through Passphrase too, so the typed text is zeroed instead of merely
    // released.
    if (!angenommen) {
        Passphrase verwerfen(text);
        return std::nullopt;
    }
    return std::optional<QString>(std::move(text)); // the only copy, no second one
}

// Asks for the passphrase, the folder and, if needed, permission to overwrite; cancelling any of
// these ends quietly. Then the files are read here, and only encryption and writing go to the
// worker.
void erstelle_datensicherung(QWidget* eltern, const std::function<void()>& danach) {
    std::optional<QString> text = _passphrase(eltern, true);
    if (!text)
        return;
    // The job is stored in a std::function, whose captures must be copyable; the shared pointer
    // lets its copies use one single Passphrase.
    auto passphrase = std::make_shared<Passphrase>(*text);
    // The dialog already enforces the length, but an answer from g_passphrase_abfang does not pass
    // through it.
    if (passphrase->zeichen() < MINDESTLAENGE_PASSPHRASE) {
        zeige_fehler(eltern, QStringLiteral("Die Passphrase braucht mindestens %1 Zeichen.")
                                 .arg(MINDESTLAENGE_PASSPHRASE));
        return;
    }
    const std::optional<QString> ordner = _waehle(eltern, true);
    if (!ordner)
        return;
    // The name depends on the date alone, so a second backup on the same day in the same folder
    // leads to the question about replacing.
    const QString ziel = *ordner + u'/' + dateiname_fuer(jetzt().date());
    if (QFileInfo::exists(ziel) &&
        !frage_ja_nein(TITEL_ERSTELLEN, QStringLiteral("Die Datei „%1“ gibt es schon. Ersetzen?")
                                            .arg(QDir::toNativeSeparators(ziel))))
        return;
    // Read on the GUI thread: no other step of the program writes meanwhile.
    QList<Eintrag> dateien;
    Zaehlung zaehlung;
    try {
        dateien = lies_dateien(config_dir(), zu_sichernde_namen(config_dir()));
        // The files are checked before anything is encrypted. A Fehler here ends the backup
        // without touching the target file, and the counts go into the description.
        zaehlung = pruefe_dateien(dateien);
    } catch (const Fehler& f) {
        zeige_fehler(eltern, f.beschreibung() +
                                 QStringLiteral("\n\nEs wurde keine Datensicherung erstellt."));
        return;
    }
    // One point in time for both the description inside the backup and the date remembered for the
    // reminder.
    const QDateTime zeit = jetzt();
    Beschreibung beschreibung{zeit, QString(), anzahlen_fuer(zaehlung)};
    // Copied here so that the worker does not read the global, which the GUI thread may change
    // meanwhile.
    const int faktor = g_arbeitsfaktor;
    // Must be taken now: the list is moved into the job below and is no longer usable here
    // afterwards.
    const qsizetype anzahl = dateien.size();
    // The parent is used again much later; should it be deleted by then, this becomes null instead
    // of dangling.
    QPointer<QWidget> fenster(eltern);
    _im_hintergrund<Ausgang<bool>>(
        eltern, TITEL_ERSTELLEN,
        QStringLiteral("Die Datensicherung wird verschlüsselt und gespeichert …"),
        [dateien = std::move(dateien), beschreibung, passphrase, faktor,
         ziel]() mutable -> Ausgang<bool> {
            // Failures are turned into text on the worker itself, so the GUI side only has to look
            // at which alternative the variant holds.
            try {
                QByteArray datei = erstelle_sicherung(dateien, beschreibung, *passphrase, faktor);
                // The plaintext is not needed once the encrypted bytes exist. Overwriting it
                // changes the captured list, which is why the lambda is mutable.
                for (Eintrag& e : dateien)
                    e.inhalt.fill('\0');
                schreibe_datei(ziel, datei);
                return true;
            } catch (const Fehler& f) {
                return f.beschreibung();
            } catch (const std::bad_alloc&) {
                return QStringLiteral("Nicht genügend Arbeitsspeicher.");
            }
        },
        [fenster, ziel, zeit, anzahl, ordner = *ordner, danach](Ausgang<bool> ausgang) {
            if (const QString* fehler = std::get_if<QString>(&ausgang)) {
                zeige_fehler(fenster, *fehler + QStringLiteral("\n\nEs wurde keine Datensicherung "
                                                               "erstellt."));
                return;
            }
            QString hinweis;
            // The backup is already on disk here. Failing to remember the folder or the date is
            // therefore added as a note to the success message and not reported as a failed
            // backup.
            try {
                merke_ordner(ZWECK_ORDNER, QFileInfo(ordner).absoluteFilePath());
                setze_einstellung(LETZTE_SICHERUNG, zeit.date().toString(Qt::ISODate));
            } catch (const Fehler& f) {
                hinweis = QStringLiteral("\n\nHinweis: ") + f.beschreibung();
            }
            // Called after the date was stored, so a reminder text refreshed in it can already
            // show the new backup.
            if (danach)
                danach();
            zeige_info(fenster, TITEL_ERSTELLEN,
                       QStringLiteral("Die Datensicherung wurde gespeichert (%1 Dateien):\n%2")
                               .arg(anzahl)
                               .arg(QDir::toNativeSeparators(ziel)) +
                           hinweis);
        });
}

// The file is chosen and read before the passphrase is asked for, so an unreadable or oversized
// file is reported without the user typing first. Nothing in the data folder changes until
// _einspielen.
void spiele_datensicherung_ein(QWidget* eltern, const std::function<void()>& danach) {
    const std::optional<QString> pfad = _waehle(eltern, false);
    if (!pfad)
        return;
    const BegrenztGelesen gelesen = lies_begrenzte_datei(*pfad, DATEI_HOECHSTENS);
    if (!gelesen) {
        zeige_fehler(eltern, QStringLiteral("Die Datensicherung „%1“ kann nicht gelesen werden: "
                                            "%2\n\nEs wurde nichts verändert.")
                                 .arg(QDir::toNativeSeparators(*pfad), gelesen.grund));
        return;
    }
    std::optional<QString> text = _passphrase(eltern, false);
    if (!text)
        return;
    auto passphrase = std::make_shared<Passphrase>(*text);
    QPointer<QWidget> fenster(eltern);
    // The watcher's result() returns a copy; with a shared pointer that copy refers to the same
    // decrypted content, and the overwriting at the end reaches it.
    _im_hintergrund<Ausgang<std::shared_ptr<Gelesen>>>(
        eltern, TITEL_EINSPIELEN,
        QStringLiteral("Die Datensicherung wird entschlüsselt und "
                       "geprüft …"),
        [bytes = gelesen.bytes, passphrase]() -> Ausgang<std::shared_ptr<Gelesen>> {
            try {
                auto g = std::make_shared<Gelesen>();
                g->inhalt = lies_sicherung(bytes, *passphrase, &gehoert_in_sicherung);
                // Checks the decrypted files before the user is asked, so a backup that fails here
                // never gets as far as the confirmation.
                g->zaehlung = pruefe_dateien(g->inhalt.dateien);
                return g;
            } catch (const Fehler& f) {
                return f.beschreibung();
            } catch (const std::bad_alloc&) {
                return QStringLiteral("Nicht genügend Arbeitsspeicher.");
            }
        },
        [fenster, danach](Ausgang<std::shared_ptr<Gelesen>> ausgang) {
            if (const QString* fehler = std::get_if<QString>(&ausgang)) {
                zeige_fehler(fenster, *fehler + QStringLiteral("\n\nEs wurde nichts verändert."));
                return;
            }
            const std::shared_ptr<Gelesen> g = std::get<std::shared_ptr<Gelesen>>(ausgang);
            _einspielen(fenster, *g, danach);
            // Reached whether the user declined, the restore failed with a Fehler or it succeeded,
            // since _einspielen returns normally in each case.
            for (Eintrag& e : g->inhalt.dateien)
                e.inhalt.fill('\0');
        });
}

// True from the start of a job until its result is taken on the GUI thread; meant to be called on
// that thread, as the counter is not synchronised.
bool datensicherung_laeuft() {
    return g_laufend > 0;
}

// Passing an empty function brings the real dialog back; the same holds for the file choice below.
void setze_passphrase_abfang(std::function<std::optional<QString>(bool)> abfang) {
    g_passphrase_abfang = std::move(abfang);
}

void setze_dateiwahl_abfang(std::function<std::optional<QString>(bool)> abfang) {
    g_dateiwahl_abfang = std::move(abfang);
}

// Takes effect for backups started afterwards; one already running keeps the factor it copied.
void setze_arbeitsfaktor(int faktor) {
    g_arbeitsfaktor = faktor;
}

// Takes the shared lock and, if no other instance is running, finishes or undoes a restore that
// was interrupted. Returns a message for the user, or an empty string if there is nothing to tell.
// A lock still refused after the wait does not stop the start; the repair is then skipped.
QString nimm_instanz_und_vollende_einspielen() {
    // A restore of another instance holds the lock alone for a few seconds.
    if (g_instanz.nimm_geteilt(datenpfad(INSTANZ_SPERRDATEI), 30000).art ==
        plattform::Ergebnis::Art::Gesperrt)
        return QStringLiteral("Zensurwerk: Ein anderes Zensurwerk spielt gerade eine "
                              "Datensicherung ein; dieses startet trotzdem.");
    if (!g_instanz.nimm_allein())
        return {}; // another instance runs: a cut restore was seen to by its start
    // Runs while the lock is held alone, so no instance can open files in a folder that is just
    // being swapped or put back.
    const Nachlauf n = vollende_einspielen(config_dir(), true);
    g_instanz.teile();
    // The folder may have been swapped: the lock of the file now in place.
    if (n == Nachlauf::Vollendet)
        g_instanz.nimm_geteilt(datenpfad(INSTANZ_SPERRDATEI), 0);
    switch (n) {
    case Nachlauf::Vollendet:
        return QStringLiteral("Zensurwerk: Eine unterbrochene Datensicherung wurde fertig "
                              "eingespielt.");
    case Nachlauf::Rueckgaengig:
        return QStringLiteral("Zensurwerk: Eine unterbrochene Datensicherung wurde nicht "
                              "eingespielt; die Daten sind wie vorher.");
    case Nachlauf::Nichts:
        break;
    }
    return {};
}

} // namespace zw
