#pragma once

// The privacy page ("Datenschutz…"): what a school's approval form for a
// teacher's private computer asks about the program, as paragraphs of
// text. Where the data lies and who may read it are taken from the
// computer when the page is made; the files from the data folder's list
// (common/datenordner.h); the backup's figures from its constants
// (sicherung/sicherung_konstanten.h). No widgets: the window only shows it.

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zw {

// What the page reads from the computer and the build.
struct DatenschutzLage {
    QString datenordner; // the data folder's real path (links resolved)
    QString konto;       // the account whose data it is
    // The data folder's permission bits now (0700 as the program sets it);
    // nullopt when there is no folder at that path.
    std::optional<int> modus;
    QString update_host; // whom the update check asks; empty: no address in this build
    QString feedback_empfaenger;
    QString stand; // the day the page was made, "dd.MM.yyyy"
};

// The page's facts on this computer, now.
DatenschutzLage erkunde_datenschutz_lage();

// One paragraph: a heading, its text and, for the files, a list of names
// with what each is.
struct DatenschutzAbsatz {
    QString titel;
    QString text;
    QList<std::pair<QString, QString>> zeilen;
    friend bool operator==(const DatenschutzAbsatz&, const DatenschutzAbsatz&) = default;
};

// The whole page, top to bottom; the backup's paragraph last.
QList<DatenschutzAbsatz> datenschutz_seite(const DatenschutzLage& lage);

// The line on the data folder's permissions as they are now.
QString modus_zeile(std::optional<int> modus);

// The backup's paragraph: its encryption with the figures of the backup's
// constants when this build has the backup (`eingebaut`), else that the
// program makes no copies of its own.
DatenschutzAbsatz sicherung_absatz(bool eingebaut);

// The page for the clipboard: plain text (headings, paragraphs, the list
// indented) and HTML (headings, paragraphs, the list as a table).
QString datenschutz_text(const QList<DatenschutzAbsatz>& seite);
QString datenschutz_html(const QList<DatenschutzAbsatz>& seite);

} // namespace zw
