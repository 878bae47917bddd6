#pragma once

#include "grading/notenschluessel.h"
#include "storage/dokument_rahmen.h"

#include <QByteArray>
#include <QString>

namespace zw {

// A grading table as an A4 document: title, the lines under it, the table
// (its header repeated on every page; the points key fills one page), and
// in the footer the program's name and version with the stamp `stempel`.
QByteArray schluessel_pdf_bytes(const SchluesselTabelle& tabelle, const QString& stempel);
// The same document as its page model, for any paged device (a printer).
dokument::Seitenmodell schluessel_seiten(const SchluesselTabelle& tabelle, const QString& stempel);

// Writes the document for the current time into the data directory as
// `dateiname` (NOTENSCHLUESSEL_PDF_FILE or DIKTATGRENZEN_PDF_FILE), replacing
// it atomically, and returns its path. Throws Fehler naming the file or the
// data directory.
QString speichere_schluessel_pdf(const SchluesselTabelle& tabelle, const char* dateiname);

} // namespace zw
