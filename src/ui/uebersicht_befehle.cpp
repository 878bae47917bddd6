#include "ui/uebersicht_befehle.h"

#include "common/dateifehler.h"
#include "common/einstellungen.h"
#include "common/fehler.h"
#include "common/konstanten.h"
#include "common/pfade.h"
#include "common/plattform.h"
#include "common/text.h"
#include "storage/gesamtuebersicht.h"
#include "storage/result_logs.h"
#include "ui/fragen.h"
#include "ui/meldungen.h"
#include "ui/notenspiegel.h"
#include "ui/papierkorb.h"
#include "ui/vervollstaendigung.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cerrno>

namespace zw {

namespace {

// "„noten_export_demo.csv“": how the messages name a file of the data directory.
QString _dateiname(const char* dateiname) {
    return QStringLiteral("„%1“").arg(QString::fromLatin1(dateiname));
}

// Removes a file; throws Fehler with the German reason and leaves the file
// when the system refuses.
void _entferne(const QString& pfad) {
    QFile datei(pfad);
    errno = 0;
    if (!datei.remove()) {
        const int systemfehler = errno;
        throw Fehler(
            QStringLiteral("Die Datei „%1“ konnte nicht gelöscht werden: %2")
                .arg(QDir::toNativeSeparators(pfad), dateifehler_text(datei, systemfehler)));
    }
}

// What the deleting commands add to their question where the data folder has
// no trash.
QString _ohne_papierkorb() {
    return QStringLiteral("Für den Datenordner gibt es keinen Papierkorb. Das Löschen kann "
                          "nicht rückgängig gemacht werden.");
}

// "in den Papierkorb verschoben" or "gelöscht", for the done messages.
QString _wohin(bool papierkorb) {
    return papierkorb ? QStringLiteral("in den Papierkorb verschoben") : QStringLiteral("gelöscht");
}

// The largest changelog shown: text for people, never near this size.
constexpr qint64 CHANGELOG_HOECHSTGROESSE = 1024 * 1024;
// Lines longer than this are shown cut into pieces (see breche_lange_zeilen).
constexpr qsizetype CHANGELOG_ZEILENLAENGE = 2000;

// The changelog's text, from the bytes a read gave; throws Fehler with the
// reason when the read failed or the bytes are not UTF-8.
QString _changelog_text(const QString& pfad, const plattform::Ergebnis& gelesen,
                        const QByteArray& bytes) {
    if (gelesen.art == plattform::Ergebnis::Art::ZuGross)
        throw Fehler(
            QStringLiteral("Die Datei „%1“ ist größer als %2 und wird nicht angezeigt.")
                .arg(QDir::toNativeSeparators(pfad), groesse_text(CHANGELOG_HOECHSTGROESSE)));
    if (!gelesen)
        throw Fehler(QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: %2")
                         .arg(QDir::toNativeSeparators(pfad), grund_text(gelesen)));
    std::optional<QString> text = utf8_text(bytes);
    if (!text)
        throw Fehler(QStringLiteral("Die Datei „%1“ ist keine gültige UTF-8-Textdatei.")
                         .arg(QDir::toNativeSeparators(pfad)));
    // CR LF and a lone CR both end a line.
    text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text->replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return *text;
}

void _baue_changelog_fenster(QWidget* root, const QString& text) {
    auto* fenster = new QWidget(root, Qt::Window);
    fenster->setObjectName(QStringLiteral("changelog"));
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    fenster->setWindowTitle(QStringLiteral("📜 Änderungen (Changelog)"));
    fenster->resize(500, 400);

    auto* spalte = new QVBoxLayout(fenster);
    spalte->setContentsMargins(10, 10, 10, 6);
    spalte->setSpacing(10 + 6); // the area's 10 below, the button's 6 above

    auto* bereich = new QPlainTextEdit(fenster);
    bereich->setObjectName(QStringLiteral("txt_changelog"));
    bereich->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    bereich->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    bereich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bereich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont schrift = bereich->font();
    schrift.setPointSize(10);
    bereich->setFont(schrift);
    // Cut into lines of bounded length, so the layout's cost stays linear.
    bereich->setPlainText(breche_lange_zeilen(text, CHANGELOG_ZEILENLAENGE));
    bereich->moveCursor(QTextCursor::Start);
    bereich->setReadOnly(true);
    spalte->addWidget(bereich, 1);

    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), fenster);
    schliessen->setObjectName(QStringLiteral("btn_schliessen"));
    spalte->addWidget(schliessen, 0, Qt::AlignHCenter);
    QObject::connect(schliessen, &QPushButton::clicked, fenster, &QWidget::close);

    fenster->show();
}

} // namespace

void zeige_changelog(QWidget* root) {
    try {
        const QString pfad = base_dir() + QStringLiteral("/changelog.txt");
        // Read like every file: a FIFO, a device or a huge file at that
        // path gives its reason at once and never blocks or fills the memory.
        QByteArray bytes;
        const plattform::Ergebnis gelesen =
            plattform::lies_gewoehnliche_datei(pfad, CHANGELOG_HOECHSTGROESSE, bytes);
        if (gelesen.art == plattform::Ergebnis::Art::Fehlt) {
            zeige_info(root, QStringLiteral("Changelog"),
                       QStringLiteral("Keine Changelog-Datei gefunden."));
            return;
        }
        _baue_changelog_fenster(root, _changelog_text(pfad, gelesen, bytes));
    } catch (const Fehler& f) {
        zeige_fehler(root, QStringLiteral("Changelog konnte nicht angezeigt werden:\n") +
                               f.beschreibung());
    }
}

QByteArray feedback_link() {
    const QString betreff =
        QStringLiteral("Feedback / Fehlerbericht – Zensurwerk Demo v") + VERSION;
    const QString text = QStringLiteral("Hallo Kreidelicht-Team,\n\n"
                                        "ich möchte folgendes Feedback geben oder einen Fehler "
                                        "melden:\n\n"
                                        "(Bitte hier deinen Text eingeben)\n\n"
                                        "Viele Grüße,\n");
    // UTF-8 bytes; letters, digits and "_.-~/" stay, every other byte is %XX
    // in upper case. The body is encoded first, as the mail link is built.
    const QByteArray text_kodiert = QUrl::toPercentEncoding(text, "/");
    const QByteArray betreff_kodiert = QUrl::toPercentEncoding(betreff, "/");
    return QByteArrayLiteral("mailto:") + FEEDBACK_EMPFAENGER.toUtf8() +
           QByteArrayLiteral("?subject=") + betreff_kodiert + QByteArrayLiteral("&body=") +
           text_kodiert;
}

void zeige_feedback_dialog(QWidget* root) {
    try {
        const QByteArray link = feedback_link();
        // Strict parsing keeps the encoded link as it is: QUrl neither decodes
        // nor re-encodes any of its parts.
        const QUrl url = QUrl::fromEncoded(link, QUrl::StrictMode);
        if (!url.isValid())
            throw Fehler(
                QStringLiteral("Der Link für die E-Mail ist ungültig: %1").arg(url.errorString()));
        QDesktopServices::openUrl(url); // whether a mail program took it is not known
        zeige_info(root, QStringLiteral("Danke für dein Feedback!"),
                   QStringLiteral("Dein Standard-Mailprogramm wurde geöffnet.\n\n"
                                  "Dort kannst du dein Feedback oder deinen Fehlerbericht direkt "
                                  "absenden.\nVielen Dank für deine Unterstützung!"));
    } catch (const Fehler& f) {
        zeige_fehler(root,
                     QStringLiteral("Feedback konnte nicht geöffnet werden:\n") + f.beschreibung());
    }
}

void oeffne_ergebnis(QWidget* root, const char* dateiname) {
    const QString pfad = datenpfad(dateiname);
    if (!QFileInfo(pfad).isFile()) {
        zeige_info(root, QStringLiteral("Endergebnis"),
                   QStringLiteral("Es sind noch keine Ergebnisse gespeichert.\n\n"
                                  "Die Tabelle %1 wird mit der ersten berechneten Note angelegt.")
                       .arg(_dateiname(dateiname)));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pfad)))
        zeige_fehler(root, QStringLiteral("Die Tabelle „%1“ konnte nicht geöffnet werden: Es ist "
                                          "kein Programm für CSV-Dateien eingerichtet.")
                               .arg(QDir::toNativeSeparators(pfad)));
}

void loesche_ergebnis(QWidget* root, const char* dateiname) {
    const QString pfad = datenpfad(dateiname);
    const QString welche = qstrcmp(dateiname, DIKTAT_EXPORT_FILE) == 0
                               ? QStringLiteral("Diktate")
                               : QStringLiteral("Lernzielkontrollen");
    if (!QFileInfo::exists(pfad)) {
        zeige_info(root, QStringLiteral("Nichts zu löschen"),
                   QStringLiteral("Es sind keine Ergebnisse der %1 gespeichert.").arg(welche));
        return;
    }
    const bool papierkorb = papierkorb_moeglich(pfad);
    const QString was = QStringLiteral("alle gespeicherten Ergebnisse der %1 (%2)")
                            .arg(welche, _dateiname(dateiname));
    const QString frage =
        papierkorb ? QStringLiteral("Sollen %1 in den Papierkorb verschoben werden?\n\nVon dort "
                                    "lassen sie sich bei Bedarf wiederherstellen.")
                         .arg(was)
                   : QStringLiteral("Sollen %1 endgültig gelöscht werden?\n\n").arg(was) +
                         _ohne_papierkorb();
    if (!frage_ja_nein(QStringLiteral("Tabelle Endergebnis löschen"), frage))
        return;
    // Whatever became of the file, the names offered follow what is there.
    struct Nachher {
        QWidget* root;
        ~Nachher() { Vervollstaendigung::aktualisiere_alle(root); }
    } nachher{root};
    try {
        if (papierkorb)
            in_papierkorb(pfad);
        else
            _entferne(pfad);
        zeige_info(root,
                   papierkorb ? QStringLiteral("In den Papierkorb verschoben")
                              : QStringLiteral("Gelöscht"),
                   QStringLiteral("Die gespeicherten Ergebnisse der %1 (%2) wurden %3.\n"
                                  "Die nächste berechnete Note beginnt eine neue Tabelle.")
                       .arg(welche, _dateiname(dateiname), _wohin(papierkorb)));
    } catch (const Fehler& f) {
        zeige_fehler(root, f.beschreibung());
    }
}

void loesche_gesamtuebersicht(QWidget* root) {
    QStringList vorhanden;
    for (const char* datei : {GESAMT_CSV_FILE, GESAMT_PDF_FILE})
        if (QFileInfo::exists(datenpfad(datei)))
            vorhanden.append(datenpfad(datei));
    if (vorhanden.isEmpty()) {
        zeige_info(root, QStringLiteral("Nichts zu löschen"),
                   QStringLiteral("Es ist keine Gesamtübersicht gespeichert."));
        return;
    }
    const bool papierkorb = std::all_of(vorhanden.cbegin(), vorhanden.cend(), papierkorb_moeglich);
    const QString was = QStringLiteral("die gespeicherte Gesamtübersicht (%1 und %2)")
                            .arg(_dateiname(GESAMT_CSV_FILE), _dateiname(GESAMT_PDF_FILE));
    const QString bleibt =
        QStringLiteral("Die Ergebnisse der Lernzielkontrollen und Diktate bleiben erhalten.");
    const QString frage =
        papierkorb
            ? QStringLiteral("Soll %1 in den Papierkorb verschoben werden?\n\n").arg(was) + bleibt
            : QStringLiteral("Soll %1 endgültig gelöscht werden?\n\n").arg(was) +
                  _ohne_papierkorb() + QStringLiteral("\n\n") + bleibt;
    if (!frage_ja_nein(QStringLiteral("Gesamtübersicht löschen"), frage))
        return;
    // Each file on its own: one refusal does not keep the other.
    QStringList fehler;
    for (const QString& pfad : vorhanden) {
        try {
            if (papierkorb)
                in_papierkorb(pfad);
            else
                _entferne(pfad);
        } catch (const Fehler& f) {
            fehler.append(f.beschreibung());
        }
    }
    if (fehler.isEmpty())
        zeige_info(root,
                   papierkorb ? QStringLiteral("In den Papierkorb verschoben")
                              : QStringLiteral("Gelöscht"),
                   QStringLiteral("Die Gesamtübersicht wurde %1.").arg(_wohin(papierkorb)));
    else
        zeige_fehler(root, fehler.join(QLatin1Char('\n')));
}

void zeige_diktat_spiegel(QWidget* root) {
    try {
        const Statistik statistik = _calc_stats(_read_diktat_csv_rows());
        if (statistik.count == 0) {
            zeige_info(root, QStringLiteral("Leer"),
                       QStringLiteral("Noch keine Diktatergebnisse gespeichert."));
            return;
        }
        zeige_notenspiegel(root, statistik.spiegel, statistik.avg);
    } catch (const Fehler& f) {
        zeige_fehler(root, f.beschreibung());
    }
}

void setze_diktat_ergebnisse_zurueck(QWidget* root) {
    const QString pfad = datenpfad(DIKTAT_EXPORT_FILE);
    if (!QFileInfo::exists(pfad)) {
        zeige_info(root, QStringLiteral("Nichts zurückzusetzen"),
                   QStringLiteral("Es sind keine Diktatergebnisse gespeichert."));
        return;
    }
    const bool papierkorb = papierkorb_moeglich(pfad);
    const QString datei = _dateiname(DIKTAT_EXPORT_FILE);
    const QString frage =
        papierkorb
            ? QStringLiteral("Die gespeicherten Diktatergebnisse (%1) werden in den Papierkorb "
                             "verschoben, der Notenspiegel beginnt wieder bei 0.\n\nAus dem "
                             "Papierkorb lassen sie sich bei Bedarf wiederherstellen.")
                  .arg(datei)
            : QStringLiteral("Alle gespeicherten Diktatergebnisse (%1) werden gelöscht, der "
                             "Notenspiegel beginnt wieder bei 0.\n\n")
                      .arg(datei) +
                  _ohne_papierkorb();
    if (!frage_ok_abbrechen(QStringLiteral("Notenspiegel zurücksetzen"), frage))
        return;
    struct Nachher {
        QWidget* root;
        ~Nachher() { Vervollstaendigung::aktualisiere_alle(root); }
    } nachher{root};
    try {
        if (papierkorb)
            in_papierkorb(pfad);
    } catch (const Fehler& f) {
        zeige_fehler(root, f.beschreibung());
        return;
    }
    try {
        leere_diktat_csv();
        zeige_info(root, QStringLiteral("Zurückgesetzt"),
                   QStringLiteral("Die bisherigen Diktatergebnisse wurden %1.\n"
                                  "Der Notenspiegel steht wieder auf 0.")
                       .arg(_wohin(papierkorb)));
    } catch (const Fehler& f) {
        // The old results are in the trash all the same; the next grading
        // starts the table anew with its header row.
        zeige_fehler(root, papierkorb ? QStringLiteral("Die bisherigen Diktatergebnisse wurden in "
                                                       "den Papierkorb verschoben.\n\n") +
                                            f.beschreibung()
                                      : f.beschreibung());
    }
}

} // namespace zw
