#pragma once

// The two roads of every paper the windows make: "… als PDF speichern…"
// where the teacher chooses, and "Drucken…" through the print dialog. Both
// paint the same page model (storage/dokument_rahmen.h): one painting, two
// devices.
//
// Saving asks for a path in the file dialog, starting in the folder last
// chosen for the paper's purpose (remembered in the settings file) with a
// name suggested from the paper's own words (title, class, date); no other
// typed text goes into the path. The file is written 0600 through the
// atomic replace, so a failure leaves an earlier file of that name as it was.

#include "storage/dokument_rahmen.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace zw {

struct Papier {
    QString titel;     // "Konferenzliste", shown in the dialogs' titles
    QString zweck;     // the key of the remembered folder ("konferenzliste")
    QString dateiname; // the suggested name, see papier_dateiname
    std::function<dokument::Seitenmodell()> seiten; // laid out when needed
};

// "<teile joined by spaces>.<endung>" with the parts' characters that no file name
// on any system takes (/ \ : * ? " < > | and control characters) replaced by
// "-", empty parts left out, runs of spaces made one.
QString papier_dateiname(const QStringList& teile, const QString& endung = QStringLiteral("pdf"));

// The path the dialog starts with: the remembered folder of `zweck` (or the
// home folder when none or it is gone) joined with `dateiname`.
QString papier_startpfad(const QString& zweck, const QString& dateiname);

// Asks where and saves; the path written, or nullopt when the teacher
// cancelled (in the dialog or while the paper was made: nothing written) or
// the save failed (the reason in a box).
std::optional<QString> papier_als_pdf(QWidget* eltern, const Papier& papier);

// Saves to `pfad` without asking and remembers its folder; false with the
// reason in a box, or when the teacher cancelled (nothing written).
bool speichere_papier(QWidget* eltern, const Papier& papier, const QString& pfad);

// The same road for any file the teacher saves: asks where (the dialog
// titled `titel`, filtered by `filter`, e.g. "PDF-Dokumente (*.pdf)"),
// gives a name typed without it the ending of `dateiname` (asking before it
// replaces a file the dialog did not ask about), calls `schreiben` with the
// path (it throws Fehler naming the file; an earlier file stays as it was)
// and remembers the folder under `zweck`. The path written, or nullopt
// (cancelled, or the reason shown in a box).
std::optional<QString> speichere_wo_gewaehlt(QWidget* eltern, const QString& titel,
                                             const QString& zweck, const QString& dateiname,
                                             const QString& filter,
                                             const std::function<void(const QString&)>& schreiben);

// Shows the print dialog and prints (into a PDF file as drucke_in_pdf_datei
// does, on a printer every page without "Abbrechen"); false when cancelled
// or failed (the reason in a box).
bool drucke_papier(QWidget* eltern, const Papier& papier);

// Every paper's road after the print dialog when the teacher chose "In
// PDF-Datei drucken": the printer does not write the file itself (a crash or
// a full disk would leave half a PDF, and an earlier file of that name would
// be gone before the new one is whole). `malen` paints the paper as a PDF
// document of its own, off the window's thread, and hands it to the writer it
// gets, which replaces the file whole through the atomic replace, 0600 as a
// saved paper. True when written; false when cancelled (nothing written) or
// failed (the reason in a box; an earlier file stays as it was); nullopt when
// the printer's target is no PDF file (the caller prints on the printer).
// As on a printer, the pages are A4 portrait as laid out: the page size,
// orientation and margins chosen in the dialog are not taken; the file also
// takes no page range, copies or colour mode ("Graustufen").
using PdfSchreiber = std::function<void(const QByteArray& pdf)>;
std::optional<bool> drucke_in_pdf_datei(QWidget* eltern, const QPrinter& drucker,
                                        const std::function<bool(const PdfSchreiber&)>& malen);

// The print dialog titled "<titel> drucken" for `drucker` (or the test hook
// below); true when the teacher chose to print.
bool frage_drucker(QWidget* eltern, QPrinter& drucker, const QString& titel);

// The paper laid out and painted as a PDF off the window's thread (see
// ui/im_hintergrund.h: the progress window after half a second, with
// "Abbrechen"), then handed to `schreiben` there, which writes it through the
// atomic replace. False when the teacher cancelled before `schreiben` began:
// nothing is written then. Throws the Fehler of the layout or of `schreiben`.
// Saving and printing above take this road too.
bool pdf_im_hintergrund(QWidget* eltern, const QString& titel,
                        const std::function<dokument::Seitenmodell()>& seiten,
                        const std::function<void(const QByteArray& pdf)>& schreiben);

// The test hooks (a test never waits on a modal dialog): the save dialog
// gets the start path and answers the chosen one (nullopt: "Abbrechen");
// the print dialog gets the printer to set up (a PDF file as its target)
// and answers whether to print. An empty function shows the real dialogs.
void setze_papier_speicher_abfang(
    std::function<std::optional<QString>(const QString& startpfad)> abfang);
void setze_papier_druck_abfang(std::function<bool(QPrinter& drucker)> abfang);

} // namespace zw
