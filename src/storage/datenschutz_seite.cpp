/*
 * Turns facts about the data folder, the build and the backup into the German privacy page and
 * renders that page as plain text or as HTML. erkunde_datenschutz_lage gathers the facts of this
 * computer once in a DatenschutzLage; datenschutz_seite hands that one record to the paragraph
 * builders, so they agree on path, account and mode. The renderers work from the finished list of
 * paragraphs alone, and a change of wording therefore reaches both outputs. Two conventions tie
 * builders and renderers together: the first paragraph carries the page's title, and a line break
 * inside a text starts a new paragraph in HTML.
 */
#include "storage/datenschutz_seite.h"

#include "common/datenordner.h"
#include "common/einstellungen.h"
#include "common/konstanten.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "sicherung/sicherung_konstanten.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace zw {

namespace {

using Art = DatenordnerEintrag::Art;

// The folder list and the backup constants hold plain char strings; decoding them explicitly as
// UTF-8 keeps umlauts whole whatever the system's locale is.
QString _u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A kind of file as the page names it.
QString _art_name(Art art) {
    // Without a default branch, a compiler that warns about unhandled enumerators points here when
    // Art gains a kind that has no name yet.
    switch (art) {
    case Art::Tabelle:
        return QStringLiteral("Bewertungstabelle");
    case Art::Protokoll:
        return QStringLiteral("Ergebnisprotokoll");
    case Art::Uebersicht:
        return QStringLiteral("Gesamtübersicht");
    case Art::Journal:
        return QStringLiteral("Journal");
    case Art::Dokument:
        return QStringLiteral("PDF-Dokument");
    case Art::Einstellungen:
        return QStringLiteral("Einstellungen");
    case Art::Ordner:
        return QStringLiteral("Ordner");
    case Art::Sperrdateien:
        return QStringLiteral("Sperrdateien");
    case Art::Instanzsperre:
        return QStringLiteral("Sperrdatei");
    }
    // Reached only by a value that no case names; the page then shows an empty kind.
    return QString();
}

// "rwxr-x---" for the permission bits 0750.
QString _symbolisch(int modus) {
    // Bit 8 is the owner's read bit and bit 0 the others' execute bit. The position modulo 3 picks
    // the letter: 8 % 3 = 2 gives "r", 7 % 3 = 1 gives "w", 6 % 3 = 0 gives "x", and the same
    // again for group and others.
    QString s;
    for (int stelle = 8; stelle >= 0; --stelle)
        s += (modus >> stelle) & 1 ? QLatin1Char("xwr"[stelle % 3]) : QLatin1Char('-');
    return s;
}

// Read, write and search bits of owner, group and others as an octal mode.
int _modus_von(QFileDevice::Permissions rechte) {
    // Qt's permission flags have values of their own, so they can't be printed as an octal mode
    // directly. The table maps each one: read, write and search for the owner with read and search
    // for the group add up to 0700 | 0050 = 0750. Qt's separate flags for the current user are
    // left out, as they repeat one of the three classes.
    int modus = 0;
    const std::pair<QFileDevice::Permission, int> bits[] = {
        {QFileDevice::ReadOwner, 0400},  {QFileDevice::WriteOwner, 0200},
        {QFileDevice::ExeOwner, 0100},   {QFileDevice::ReadGroup, 0040},
        {QFileDevice::WriteGroup, 0020}, {QFileDevice::ExeGroup, 0010},
        {QFileDevice::ReadOther, 0004},  {QFileDevice::WriteOther, 0002},
        {QFileDevice::ExeOther, 0001},
    };
    for (const auto& [recht, bit] : bits)
        if (rechte.testFlag(recht))
            modus |= bit;
    return modus;
}

// Must stay the first paragraph of the page, because datenschutz_html gives the large heading to
// index 0.
DatenschutzAbsatz _einleitung(const DatenschutzLage& lage) {
    return {QStringLiteral("Zensurwerk – Angaben zum Datenschutz"),
            QStringLiteral("Für den Antrag auf Genehmigung, Daten von Schülerinnen und Schülern "
                           "auf einem privaten Rechner zu verarbeiten. Zensurwerk %1, Stand %2.")
                .arg(VERSION, lage.stand),
            {}};
}

DatenschutzAbsatz _ort(const DatenschutzLage& lage) {
    // Both values go into one arg call, which fills the places in a single pass. With chained
    // calls, a folder whose name contains "%2" would have the account's name put into its path.
    return {QStringLiteral("Wo die Daten liegen"),
            QStringLiteral("Zensurwerk speichert alle Daten, die es schreibt, im Datenordner „%1“ "
                           "des Kontos „%2“. Außerhalb dieses Ordners schreibt es nur dorthin, "
                           "wo die Lehrkraft selbst eine Datei speichert (eine Arbeitsmappe mit "
                           "„Als Excel-Datei speichern…“), und in den Papierkorb des Desktops, "
                           "wenn ein Löschbefehl Dateien dorthin verschiebt. Auch seine "
                           "vorläufigen Dateien legt es im Datenordner an, nicht in „/tmp“.")
                .arg(lage.datenordner, lage.konto),
            {}};
}

DatenschutzAbsatz _dateien() {
    DatenschutzAbsatz a{QStringLiteral("Welche Dateien"),
                        QStringLiteral("Im Datenordner stehen nur diese Dateien des Programms, "
                                       "jede erst, wenn sie gebraucht wird:"),
                        {}};
    // The rows come from the same list that schuetze_datenverzeichnis works through, so a file
    // added there appears on the page and is protected without a change here.
    for (const DatenordnerEintrag& e : datenordner_dateien()) {
        // A folder is marked by a slash after its name, which the list itself doesn't need to
        // carry.
        const QString name = _u(e.name) + (e.art == Art::Ordner ? QStringLiteral("/") : QString());
        // An entry may have no description (a null pointer); its row then shows the kind alone,
        // without the dash.
        const QString inhalt = e.inhalt ? _u(e.inhalt) : QString();
        a.zeilen.append({name, inhalt.isEmpty()
                                   ? _art_name(e.art)
                                   : _art_name(e.art) + QStringLiteral(" – ") + inhalt});
    }
    return a;
}

DatenschutzAbsatz _leser(const DatenschutzLage& lage) {
    // The text ends in a line break before modus_zeile is added, so the measured state stands
    // apart from the general promise. The line is appended after arg has run and is not searched
    // for places to fill.
    return {QStringLiteral("Wer sie lesen kann"),
            QStringLiteral("Nur das Konto „%1“. Zensurwerk legt den Datenordner und seinen "
                           "Ordner „%2“ mit den Rechten 0700 an (nur der Eigentümer darf "
                           "hinein) und schreibt jede Datei mit den Rechten 0600 (nur der "
                           "Eigentümer darf sie lesen und ändern), auch die Dateien, die die "
                           "Lehrkraft anderswo speichert, gleich was das System für neue "
                           "Dateien vorsieht (umask). Bei jedem Start nimmt es seinen Dateien, "
                           "was frühere Versionen anderen Konten erlaubten. Das "
                           "Administratorkonto (root) kann, wie alle Dateien des Rechners, auch "
                           "diese lesen. Zensurwerk verschlüsselt den Datenordner nicht; das "
                           "leistet eine Verschlüsselung der Festplatte oder des persönlichen "
                           "Ordners.\n")
                    .arg(lage.konto, _u(KLASSENARBEITEN_ORDNER)) +
                modus_zeile(lage.modus),
            {}};
}

DatenschutzAbsatz _verbindungen(const DatenschutzLage& lage) {
    // An empty host is the sign for a build without an update address, and the text then says that
    // nothing is asked.
    const QString update =
        lage.update_host.isEmpty()
            ? QStringLiteral("In diesem Build ist keine Adresse eingetragen; Zensurwerk fragt "
                             "nirgends nach.")
            : QStringLiteral("Kurz nach dem Start ruft Zensurwerk einmal über HTTPS (mit "
                             "geprüftem Zertifikat) bei „%1“ die Datei mit der neuesten "
                             "Versionsnummer ab. Gesendet wird nur diese Anfrage; der Server "
                             "sieht dabei die IP-Adresse des Rechners. Bietet die Datei eine "
                             "neuere Version an, öffnet „Jetzt herunterladen“ deren Link im "
                             "Browser, nur auf Klick.")
                  .arg(lage.update_host);
    // The two connections are rows rather than running text: they come out as indented lines in
    // plain text and as a table in HTML.
    return {QStringLiteral("Was den Rechner verlässt"),
            QStringLiteral("Keine Daten von Schülerinnen und Schülern. Zensurwerk nimmt nur in "
                           "zwei Fällen Verbindung nach außen auf:"),
            {{QStringLiteral("Update-Prüfung"), update},
             {QStringLiteral("Feedback"),
              QStringLiteral("Nur wenn die Lehrkraft „Feedback / Fehler melden“ wählt, öffnet "
                             "Zensurwerk im Mailprogramm eine vorbereitete Mail an „%1“, die "
                             "nur die Programmversion nennt; abgeschickt wird sie erst von der "
                             "Lehrkraft selbst.")
                  .arg(lage.feedback_empfaenger)}}};
}

DatenschutzAbsatz _ausblenden() {
    return {QStringLiteral("Noten ausblenden"),
            QStringLiteral("F9 in jedem Fenster von Zensurwerk oder „Noten ausblenden“ im Menü "
                           "„Übersicht“ ersetzt Noten, Punkte, Fehler und Kennzahlen auf "
                           "dem Bildschirm durch „•••“, etwa wenn er an einem Beamer hängt; F9 "
                           "zeigt sie wieder. Nach jedem Start ist alles sichtbar; Dateien und "
                           "Ausdrucke ändern sich dadurch nicht."),
            {}};
}

// Applied to each title, text and cell before it enters the markup, since paths and account names
// come from the computer: a folder "a&b" has to become "a&amp;b" to be shown as it is.
QString _html_text(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

// Reads the computer at the moment of the call and keeps nothing between calls; a page made later
// needs a new record to show changed permissions.
DatenschutzLage erkunde_datenschutz_lage() {
    DatenschutzLage lage;
    const QFileInfo ordner(config_dir());
    // Where the data really is: a link in its place is followed.
    lage.datenordner = QDir::toNativeSeparators(ordner.exists() ? ordner.canonicalFilePath()
                                                                : ordner.absoluteFilePath());
    // False for a missing path and also for a path that is no folder. The mode then stays nullopt,
    // which modus_zeile words as "not there", unlike a mode of 0, which is a real value.
    if (ordner.isDir())
        lage.modus = _modus_von(QFileInfo(ordner.canonicalFilePath()).permissions());
    // Before the first save there may be no data folder, so the owner of the home folder stands in
    // for the account.
    const QFileInfo eigentuemer(ordner.isDir() ? ordner.canonicalFilePath() : QDir::homePath());
    lage.konto = eigentuemer.owner();
    // The owner has no name when the system can't resolve the user id; the number is shown
    // instead, for example "1000".
    if (lage.konto.isEmpty())
        lage.konto = QString::number(eigentuemer.ownerId());
    // Only the host is kept, without scheme and path. An address that is empty gives an empty
    // host, the case _verbindungen tests for.
    lage.update_host = QUrl(UPDATE_URL).host();
    lage.feedback_empfaenger = FEEDBACK_EMPFAENGER;
    lage.stand = jetzt().toString(QStringLiteral("dd.MM.yyyy"));
    return lage;
}

QString modus_zeile(std::optional<int> modus) {
    if (!modus)
        return QStringLiteral("Jetzt geprüft: Der Datenordner ist nicht vorhanden; Zensurwerk "
                              "legt ihn mit den Rechten 0700 an, sobald es etwas speichert.");
    // The octal number is padded to four digits, so 0700 reads "0700 (rwx------)" instead of
    // "700", and a mode of 0 reads "0000 (---------)".
    const QString rechte = QStringLiteral("%1 (%2)").arg(
        QString::number(*modus, 8).rightJustified(4, QLatin1Char('0')), _symbolisch(*modus));
    // 0077 covers the six bits of group and others, and a single one of them is enough for the
    // warning below: 0700 & 0077 is 0, while 0750 & 0077 is 0050.
    if ((*modus & 0077) == 0)
        return QStringLiteral("Jetzt geprüft: Der Datenordner hat die Rechte %1; kein anderes "
                              "Konto kann ihn öffnen.")
            .arg(rechte);
    return QStringLiteral("Jetzt geprüft: Der Datenordner hat die Rechte %1; andere Konten "
                          "dieses Rechners können ihn öffnen. Zensurwerk setzt ihn beim "
                          "nächsten Start wieder auf 0700.")
        .arg(rechte);
}

// The flag is a parameter, so either wording can be produced whatever the build's constant says;
// datenschutz_seite passes that constant.
DatenschutzAbsatz sicherung_absatz(bool eingebaut) {
    using namespace sicherung;
    const QString titel = QStringLiteral("Datensicherung");
    if (!eingebaut)
        return {titel,
                QStringLiteral("Zensurwerk legt keine Sicherungskopien an. Eine Kopie des "
                               "Datenordners enthält die Daten der Schülerinnen und Schüler "
                               "unverschlüsselt; sie gehört auf einen verschlüsselten "
                               "Datenträger."),
                {}};
    const QString format =
        QStringLiteral("Eine Datensicherung ist eine einzige Datei, verschlüsselt im offenen "
                       "age-Format (%1) mit einer Passphrase von mindestens %2 Zeichen, die "
                       "Zensurwerk nirgends speichert.")
            .arg(_u(FORMAT_KENNUNG), QString::number(MINDESTLAENGE_PASSPHRASE));
    // "%2" stands twice in the text and arg replaces both, so the exponent can't differ from the
    // work factor: a factor of 15 would read "N = 2^15".
    const QString ableitung =
        QStringLiteral("Aus der Passphrase wird der Schlüssel mit %1 abgeleitet "
                       "(Arbeitsfaktor %2, also N = 2^%2, r = %3, p = %4).")
            .arg(_u(SCHLUESSELABLEITUNG), QString::number(ARBEITSFAKTOR), QString::number(SCRYPT_R),
                 QString::number(SCRYPT_P));
    // The chunk size is converted from bytes to KiB by dividing by 1024; 65536 would print as 64.
    const QString chiffre =
        QStringLiteral("Verschlüsselt wird mit %1 in Abschnitten zu %2 KiB, jeder gegen "
                       "Veränderung geschützt; die Schlüssel dazu bildet %3 aus einem "
                       "zufälligen Dateischlüssel.")
            .arg(_u(VERSCHLUESSELUNG), QString::number(STUECKGROESSE / 1024),
                 _u(SCHLUESSELTEILUNG));
    // The three parts are filled separately and joined by spaces, not line breaks, so HTML shows
    // them as one paragraph.
    return {titel,
            format + QLatin1Char(' ') + ableitung + QLatin1Char(' ') + chiffre +
                QStringLiteral(" Ohne die Passphrase lässt sich die Sicherung nicht lesen; mit "
                               "ihr öffnet sie auch das freie Programm „age“."),
            {}};
}

// The order here is the order on the page, and the renderers don't sort.
QList<DatenschutzAbsatz> datenschutz_seite(const DatenschutzLage& lage) {
    return {_einleitung(lage),
            _ort(lage),
            _dateien(),
            _leser(lage),
            _verbindungen(lage),
            _ausblenden(),
            sicherung_absatz(sicherung::SICHERUNG_EINGEBAUT)};
}

QString datenschutz_text(const QList<DatenschutzAbsatz>& seite) {
    QStringList teile;
    for (const DatenschutzAbsatz& a : seite) {
        // Each part ends in its own line break and join adds one more, which leaves one blank line
        // between paragraphs and none after the last.
        QString teil = a.titel + QLatin1Char('\n');
        if (!a.text.isEmpty())
            teil += a.text + QLatin1Char('\n');
        for (const auto& [name, was] : a.zeilen)
            teil += QStringLiteral("  %1: %2\n").arg(name, was);
        teile << teil;
    }
    return teile.join(QLatin1Char('\n'));
}

QString datenschutz_html(const QList<DatenschutzAbsatz>& seite) {
    QString html = QStringLiteral("<html><body>\n");
    for (qsizetype i = 0; i < seite.size(); ++i) {
        const DatenschutzAbsatz& a = seite[i];
        html += (i == 0 ? QStringLiteral("<h2>%1</h2>\n") : QStringLiteral("<h3>%1</h3>\n"))
                    .arg(_html_text(a.titel));
        // HTML would show a line break as a mere space, so each line gets a paragraph of its own;
        // this is what sets the permission line in _leser apart.
        if (!a.text.isEmpty())
            for (const QString& p : a.text.split(QLatin1Char('\n')))
                html += QStringLiteral("<p>%1</p>\n").arg(_html_text(p));
        // Paragraphs without rows get no empty table.
        if (!a.zeilen.isEmpty()) {
            html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\n");
            // The name doesn't wrap, so a file name stays in one piece and the description takes
            // the remaining width.
            for (const auto& [name, was] : a.zeilen)
                html +=
                    QStringLiteral("<tr><td valign=\"top\" nowrap><b>%1</b></td><td>%2</td></tr>\n")
                        .arg(_html_text(name), _html_text(was));
            html += QStringLiteral("</table>\n");
        }
    }
    return html + QStringLiteral("</body></html>\n");
}

} // namespace zw
