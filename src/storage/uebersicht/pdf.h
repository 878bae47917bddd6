#pragma once

#include "storage/uebersicht/layout.h"

#include <QByteArray>

class QPagedPaintDevice;

namespace zw::pdf {

// Pass 2 on any paged device (the PDF writer, a printer): sets it up as
// the document frame does and paints the page model of gesamt_pdf_layout
// page by page. `fortschritt` gets 0..1000 over the pages.
void male_gesamt(const UnifiedRows& rows, const Seitenmodell& modell, QPagedPaintDevice& geraet,
                 const Fortschrittsmeldung& fortschritt = {});

// Pass 2 of the overview document: paints the page model of
// gesamt_pdf_layout page by page into a finished PDF document.
// `fortschritt` gets 0..1000 over the pages.
QByteArray gesamt_pdf_bytes(const UnifiedRows& rows, const Seitenmodell& modell,
                            const Fortschrittsmeldung& fortschritt = {});

} // namespace zw::pdf
