/*
 * Saves a paper as a PDF or prints it, with the slow work run through im_hintergrund. Saving goes
 * from a cleaned file name and a remembered folder to the file dialog, then to painting and
 * writing. Printing lays the pages out first, asks for the printer, and then either writes a PDF
 * file or paints on the device. Cancelling ends quietly, while a Fehler is shown to the user.
 */
#include "ui/papier.h"

#include "common/datei.h"
#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "ui/im_hintergrund.h"
#include "ui/meldungen.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextStream>

namespace zw {

namespace {

// The two hooks replace the file and the print dialog for the whole process as long as they are
// set.
std::function<std::optional<QString>(const QString&)> g_speicher_abfang;
std::function<bool(QPrinter&)> g_druck_abfang;

// Besides the characters that file systems reserve, this catches invisible ones such as line
// breaks and direction marks.
bool _verboten(QChar c) {
    static const QString zeichen = QStringLiteral("/\\:*?\"<>|");
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
           c == QChar::LineSeparator || c == QChar::ParagraphSeparator || zeichen.contains(c);
}

} // namespace

// Cleans each part, drops empty ones and joins the rest with spaces: "Klasse 7/8", ".." and "
// Test:1 " with the ending "pdf" give "Klasse 7-8 Test-1.pdf".
QString papier_dateiname(const QStringList& teile, const QString& endung) {
    QStringList sauber;
    for (const QString& teil : teile) {
        QString t;
        t.reserve(teil.size());
        for (QChar c : teil)
            t += _verboten(c) ? QLatin1Char('-') : c;
        // No part begins with a dot: the name is never hidden nor "..".
        t = t.simplified();
        // Trimmed in each round, because a space may hide the next dot: ". .a" becomes ".a" and
        // then "a".
        while (t.startsWith(QLatin1Char('.')))
            t = t.mid(1).trimmed();
        if (!t.isEmpty())
            sauber << t;
    }
    QString name = sauber.join(QLatin1Char(' '));
    // Short enough for every file system, with room for the ending.
    if (name.size() > 120)
        name = name.left(120).trimmed();
    // Reached when no part has anything left.
    if (name.isEmpty())
        name = QStringLiteral("Dokument");
    return name + QLatin1Char('.') + endung;
}

QString papier_startpfad(const QString& zweck, const QString& dateiname) {
    QString ordner = gemerkter_ordner(zweck);
    // A remembered folder may have been deleted or unplugged since; then the home folder is used.
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        ordner = QDir::homePath();
    return QDir(ordner).filePath(dateiname);
}

// Returns the path really written, or nothing after a cancel or a shown error. schreiben has no
// result, so it must throw if it wrote nothing; returning normally counts as saved and the folder
// is remembered.
std::optional<QString> speichere_wo_gewaehlt(QWidget* eltern, const QString& titel,
                                             const QString& zweck, const QString& dateiname,
                                             const QString& filter,
                                             const std::function<void(const QString&)>& schreiben) {
    const QString start = papier_startpfad(zweck, dateiname);
    QString gewaehlt;
    if (g_speicher_abfang)
        gewaehlt = g_speicher_abfang(start).value_or(QString());
    else
        gewaehlt = QFileDialog::getSaveFileName(eltern, titel, start, filter);
    if (gewaehlt.isEmpty())
        return std::nullopt;
    QString pfad = gewaehlt;
    const QString endung = QLatin1Char('.') + QFileInfo(dateiname).suffix();
    // The ending comes from the suggested name: "Noten" becomes "Noten.pdf" for "7a.pdf", while
    // "Noten.PDF" stays as it is. A suggestion without an ending leaves just the dot, of size 1,
    // and nothing is added.
    if (endung.size() > 1 && !pfad.endsWith(endung, Qt::CaseInsensitive))
        pfad += endung;
    // The dialog asked about the name as typed, not about the one with the ending.
    if (pfad != gewaehlt && QFileInfo::exists(pfad) &&
        !frage_ja_nein(eltern, titel,
                       QStringLiteral("Die Datei „%1“ gibt es schon. Ersetzen?")
                           .arg(QDir::toNativeSeparators(pfad))))
        return std::nullopt;
    try {
        schreiben(pfad);
    } catch (const Fehler& f) {
        zeige_fehler(eltern, f.beschreibung() + QStringLiteral("\n\nEine frühere Datei dieses "
                                                               "Namens bleibt unverändert."));
        return std::nullopt;
    }
    try {
        merke_ordner(zweck, QFileInfo(pfad).absolutePath());
    } catch (const Fehler& f) {
        // The file is saved; only the folder is not remembered.
        QTextStream(stderr) << f.beschreibung() << Qt::endl;
    }
    return pfad;
}

namespace {

// On the worker: `modell` painted as a PDF document, page by page, and
// handed to `schreiben`; a cancel before that writes nothing.
void _male_pdf(Fortschritt& f, const dokument::Seitenmodell& modell,
               const std::function<void(const QByteArray& pdf)>& schreiben) {
    // The whole document is built in memory first, so a cancel or an error while painting can't
    // leave half a file. The callback checks for a cancel before it reports each step.
    const QByteArray pdf = dokument::pdf_bytes(modell, [&f](int fertig, int von) {
        f.pruefe();
        f.melde(fertig, von);
    });
    // Cancelled up to here nothing is written; from here on it is.
    f.pruefe();
    schreiben(pdf);
}

} // namespace

bool pdf_im_hintergrund(QWidget* eltern, const QString& titel,
                        const std::function<dokument::Seitenmodell()>& seiten,
                        const std::function<void(const QByteArray& pdf)>& schreiben) {
    // The work captures its arguments by reference, so they have to live until it has ended.
    return im_hintergrund(eltern, {titel, QStringLiteral("Das PDF wird erstellt …")},
                          [&](Fortschritt& f) {
                              const dokument::Seitenmodell modell = seiten();
                              // Laying out reports no progress, so a cancel during it is noticed
                              // here, before painting starts.
                              f.pruefe();
                              _male_pdf(f, modell, schreiben);
                          });
}

namespace {

// The paper saved to `pfad`; false when the teacher cancelled.
bool _schreibe_papier(QWidget* eltern, const Papier& papier, const QString& pfad) {
    return pdf_im_hintergrund(eltern, papier.titel, papier.seiten,
                              [&pfad](const QByteArray& pdf) { schreibe_datei(pfad, pdf); });
}

} // namespace

std::optional<QString> papier_als_pdf(QWidget* eltern, const Papier& papier) {
    try {
        return speichere_wo_gewaehlt(
            eltern, QStringLiteral("%1 als PDF speichern").arg(papier.titel), papier.zweck,
            papier.dateiname, QStringLiteral("PDF-Dokumente (*.pdf)"), [&](const QString& pfad) {
                // A false result has to become an exception, or speichere_wo_gewaehlt would take
                // the cancelled file as saved.
                if (!_schreibe_papier(eltern, papier, pfad))
                    throw Abgebrochen{};
            });
    } catch (const Abgebrochen&) {
        return std::nullopt; // nothing written, no folder remembered
    }
}

// For a path that is already settled: it asks nothing and replaces an existing file without a
// question. False means cancelled or failed; a folder that can't be remembered still gives true.
bool speichere_papier(QWidget* eltern, const Papier& papier, const QString& pfad) {
    try {
        if (!_schreibe_papier(eltern, papier, pfad))
            return false;
    } catch (const Fehler& f) {
        zeige_fehler(eltern, f.beschreibung() + QStringLiteral("\n\nEine frühere Datei dieses "
                                                               "Namens bleibt unverändert."));
        return false;
    }
    try {
        merke_ordner(papier.zweck, QFileInfo(pfad).absolutePath());
    } catch (const Fehler& f) {
        QTextStream(stderr) << f.beschreibung() << Qt::endl;
    }
    return true;
}

bool drucke_papier(QWidget* eltern, const Papier& papier) {
    // Laid out first: a paper that can't be made is said before the dialog.
    std::optional<dokument::Seitenmodell> seiten;
    try {
        // False here is a cancel and ends without a message. After success seiten is filled, which
        // both printing branches rely on.
        if (!im_hintergrund(eltern, {papier.titel, QStringLiteral("Der Druck wird vorbereitet …")},
                            [&](Fortschritt&) { seiten.emplace(papier.seiten()); }))
            return false;
    } catch (const Fehler& f) {
        zeige_fehler(eltern, f.beschreibung());
        return false;
    }
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(papier.titel);
    if (!frage_drucker(eltern, drucker, papier.titel))
        return false;
    // Three outcomes: no value means a real printer, true a written file, false a cancel or an
    // error already shown.
    const std::optional<bool> in_datei =
        drucke_in_pdf_datei(eltern, drucker, [&](const PdfSchreiber& schreiben) {
            return im_hintergrund(eltern, {papier.titel, QStringLiteral("Es wird gedruckt …")},
                                  [&](Fortschritt& f) { _male_pdf(f, *seiten, schreiben); });
        });
    // Tests whether there is a value, not whether it is true; a cancelled PDF must not go on to
    // the printer.
    if (in_datei)
        return *in_datei;
    // On a printer: painted off the window's thread too; once the printer
    // has pages, it is not stopped halfway.
    try {
        // The last field is false, so this run offers no cancel, and its result needs no check.
        // Errors still arrive as a Fehler.
        im_hintergrund(eltern, {papier.titel, QStringLiteral("Es wird gedruckt …"), false},
                       [&](Fortschritt& f) {
                           dokument::male(*seiten, drucker,
                                          [&f](int fertig, int von) { f.melde(fertig, von); });
                       });
    } catch (const Fehler& f) {
        zeige_fehler(eltern, f.beschreibung());
        return false;
    }
    return true;
}

// Handles the case where the print dialog was set to a PDF file. malen is handed the function that
// writes the finished bytes, so the page goes through the same painting as a saved paper and not
// through QPrinter.
std::optional<bool> drucke_in_pdf_datei(QWidget* eltern, const QPrinter& drucker,
                                        const std::function<bool(const PdfSchreiber&)>& malen) {
    const QString datei = drucker.outputFileName();
    // Both are needed: PDF format without a file name has no place to write to and is left to the
    // caller.
    if (drucker.outputFormat() != QPrinter::PdfFormat || datei.isEmpty())
        return std::nullopt;
    try {
        return malen([&datei](const QByteArray& pdf) { schreibe_datei(datei, pdf); });
    } catch (const Fehler& f) {
        zeige_fehler(eltern, f.beschreibung() + QStringLiteral("\n\nEine frühere Datei dieses "
                                                               "Namens bleibt unverändert."));
        return false;
    }
}

// The dialog writes the chosen settings into drucker, which the caller reads afterwards; a hook
// gets the same object and can set it up likewise.
bool frage_drucker(QWidget* eltern, QPrinter& drucker, const QString& titel) {
    if (g_druck_abfang)
        return g_druck_abfang(drucker);
    QPrintDialog dialog(&drucker, eltern);
    dialog.setWindowTitle(QStringLiteral("%1 drucken").arg(titel));
    return dialog.exec() == QDialog::Accepted;
}

// An empty function brings the file dialog back. The hook gets the full start path and answers
// with the chosen path, or with nothing for a cancel.
void setze_papier_speicher_abfang(
    std::function<std::optional<QString>(const QString& startpfad)> abfang) {
    g_speicher_abfang = std::move(abfang);
}

// The hook's answer stands for accepted or cancelled; an empty function brings the print dialog
// back.
void setze_papier_druck_abfang(std::function<bool(QPrinter& drucker)> abfang) {
    g_druck_abfang = std::move(abfang);
}

} // namespace zw
