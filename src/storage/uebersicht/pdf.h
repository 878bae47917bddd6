#pragma once

#include "storage/uebersicht/layout.h"

#include <QByteArray>

namespace zw::pdf {

// Pass 2 of the overview document: paints the page model of
// gesamt_pdf_layout page by page into a finished PDF document.
// `fortschritt` gets 0..1000 over the pages.
QByteArray gesamt_pdf_bytes(const UnifiedRows& rows, const Seitenmodell& modell,
                            const Fortschritt& fortschritt = {});

} // namespace zw::pdf
