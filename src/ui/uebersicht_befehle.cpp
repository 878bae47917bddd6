#include "ui/uebersicht_befehle.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/einstellungen.h"
#include "common/fehler.h"
#include "common/konstanten.h"
#include "common/pfade.h"
#include "common/text.h"
#include "ui/ansichtsfenster.h"
#include "ui/meldungen.h"
#include "ui/vervollstaendigung.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace zw {

namespace {

// "„noten_export_demo.csv“": how the messages name a file of the data directory.
QString _dateiname(const char* dateiname) {
    return QStringLiteral("„%1“").arg(QString::fromLatin1(dateiname));
}

// The largest changelog shown: text for people, never near this size.
constexpr qint64 CHANGELOG_HOECHSTGROESSE = 1024 * 1024;
// Lines longer than this are shown cut into pieces (see breche_lange_zeilen).
constexpr qsizetype CHANGELOG_ZEILENLAENGE = 2000;

// The changelog's text, from the bytes a read gave; throws Fehler with the
// reason when the read failed or the bytes are not UTF-8.
QString _changelog_text(const QString& pfad, const BegrenztGelesen& gelesen) {
    if (gelesen.zu_gross())
        throw Fehler(
            zu_gross_text(CHANGELOG_HOECHSTGROESSE,
                          QStringLiteral("Die Datei „%1“").arg(QDir::toNativeSeparators(pfad)),
                          QStringLiteral(" und wird nicht angezeigt.")));
    if (!gelesen)
        throw Fehler(QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: %2")
                         .arg(QDir::toNativeSeparators(pfad), gelesen.grund));
    std::optional<QString> text = utf8_text(gelesen.bytes);
    if (!text)
        throw Fehler(QStringLiteral("Die Datei „%1“ ist keine gültige UTF-8-Textdatei.")
                         .arg(QDir::toNativeSeparators(pfad)));
    // CR LF and a lone CR both end a line.
    text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text->replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return *text;
}

void _baue_changelog_fenster(QWidget* root, const QString& text) {
    const AnsichtsFenster f =
        baue_ansichtsfenster(root, QStringLiteral("changelog"),
                             QStringLiteral("📜 Änderungen (Changelog)"), Groesse::Frei);
    QWidget* fenster = f.fenster;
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

    spalte->addWidget(schliessen_knopf(f), 0, Qt::AlignHCenter);

    fenster->show();
}

} // namespace

void zeige_changelog(QWidget* root) {
    try {
        const QString pfad = base_dir() + QStringLiteral("/changelog.txt");
        // Read like every file: a FIFO, a device or a huge file at that
        // path gives its reason at once and never blocks or fills the memory.
        const BegrenztGelesen gelesen = lies_begrenzte_datei(pfad, CHANGELOG_HOECHSTGROESSE);
        if (gelesen.fehlt()) {
            zeige_info(root, QStringLiteral("Changelog"),
                       QStringLiteral("Keine Changelog-Datei gefunden."));
            return;
        }
        _baue_changelog_fenster(root, _changelog_text(pfad, gelesen));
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

void loesche_nach_frage(QWidget* root, const LoeschPlan& plan) {
    if (plan.dateien.isEmpty()) {
        zeige_info(root, plan.leer_titel, plan.leer_text);
        return;
    }
    if (!stelle_frage(plan.frage))
        return;
    const QStringList fehler = fuehre_aus(plan);
    // Whatever became of a log, the names offered follow what is there.
    Vervollstaendigung::aktualisiere_alle(root);
    if (fehler.isEmpty())
        zeige_info(root, plan.erfolg_titel, plan.erfolg_text);
    else
        zeige_fehler(root, fehler.join(QLatin1Char('\n')));
}

} // namespace zw
