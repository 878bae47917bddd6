#pragma once

#include "common/pfade.h"
#include "klassenarbeit/klassenarbeit.h"
#include "storage/dokument_rahmen.h"

#include <QByteArray>
#include <QString>

namespace zw {

// The documents of a class test (KLASSENARBEIT_PDF_FILE, EINLEGER_PDF_FILE in
// common/pfade.h) are written into the data directory when the teacher asks
// for them.

// One A4 page for the file and the principal: the head, the key as ranges
// per grade, the Notenspiegel as a table and a bar chart, the average (and
// its form), the share of 5 and 6 against `grenze`, and lines for the
// teacher's and the principal's signatures; with mit_namensliste the rows
// follow on further pages. `stempel` goes into the footer. Throws Fehler
// when the sheet's maximum is not valid.
QByteArray klassenarbeit_pdf_bytes(const Klassenarbeit& blatt, Genehmigungsgrenze grenze,
                                   const QString& stempel);

// Slips for the pupils: one per graded row, several per A4 page with cut
// marks; each with the name, the head, the points of the maximum with
// percent (or the errors), the grade, the class's Notenspiegel and average,
// and a line for a parent's signature. No slip names another pupil.
QByteArray einleger_pdf_bytes(const Klassenarbeit& blatt, const QString& stempel);

// The same documents as their page models, for any paged device (a printer).
dokument::Seitenmodell klassenarbeit_seiten(const Klassenarbeit& blatt, Genehmigungsgrenze grenze,
                                            const QString& stempel);
dokument::Seitenmodell einleger_seiten(const Klassenarbeit& blatt, const QString& stempel);

// Write the documents (atomically) and return their paths. Throw Fehler
// naming the file.
QString speichere_klassenarbeit_pdf(const Klassenarbeit& blatt, Genehmigungsgrenze grenze);
QString speichere_einleger_pdf(const Klassenarbeit& blatt);

} // namespace zw
