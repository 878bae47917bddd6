// The .ods class list reader. An input that begins like a ZIP archive is a
// whole file; any other input is the body of the content's spreadsheet
// (tables, rows, cells, their repeats), packed into a workbook here, so the
// search spends its time in the XML rather than in checksums.

#include "../zip_bauen.h"
#include "klassenliste_pruefung.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    const QString datei = QStringLiteral("klasse.ods");
    const QByteArray mappe =
        bytes.startsWith("PK") ? bytes : zw::test::ods_aus(bytes, {}, {false, nullptr});
    ZW_FUZZ_PRUEFE(!mappe.isEmpty());
    zw::fuzz::pruefe_klassenliste([&] { return zw::lies_ods_klassenliste(mappe, datei); }, datei);
    return 0;
}
