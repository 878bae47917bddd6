// The .xlsx class list reader. An input that begins like a ZIP archive is a
// whole file; any other input is a sheet's rows, up to a NUL byte, and the
// shared strings after it, packed into a workbook here, so the search spends
// its time in the XML rather than in checksums.

#include "../zip_bauen.h"
#include "klassenliste_pruefung.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    const QString datei = QStringLiteral("klasse.xlsx");
    QByteArray mappe = bytes;
    if (!bytes.startsWith("PK")) {
        const qsizetype schnitt = bytes.indexOf('\0');
        mappe = schnitt < 0 ? zw::test::xlsx_aus(bytes, {}, {false, nullptr})
                            : zw::test::xlsx_aus(bytes.left(schnitt), bytes.mid(schnitt + 1),
                                                 {false, nullptr});
        ZW_FUZZ_PRUEFE(!mappe.isEmpty());
    }
    zw::fuzz::pruefe_klassenliste([&] { return zw::lies_xlsx_klassenliste(mappe, datei); }, datei);
    return 0;
}
