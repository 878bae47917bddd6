// The update file: any bytes give an offer or none, never a crash; an offer
// names a version other than the running one, and written back as a plain
// update file it reads as the same offer. The download check takes any
// address.

#include "common/konstanten.h"
#include "fuzz_pruefung.h"
#include "update/update_datei.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    const auto angebot = zw::lies_update_datei(bytes);
    if (!angebot)
        return 0;
    ZW_FUZZ_PRUEFE(!angebot->neue_version.isEmpty() && angebot->neue_version != zw::VERSION);

    const QString datei = QStringLiteral("version=%1\nnotes=%2\nurl=%3\n")
                              .arg(angebot->neue_version, angebot->hinweis, angebot->download_url);
    const auto wieder = zw::lies_update_datei(datei.toUtf8());
    ZW_FUZZ_PRUEFE(wieder && *wieder == *angebot);

    if (zw::ist_download_url(angebot->download_url))
        ZW_FUZZ_PRUEFE(
            angebot->download_url.startsWith(QStringLiteral("http"), Qt::CaseInsensitive));
    return 0;
}
