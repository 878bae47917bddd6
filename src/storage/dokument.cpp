#include "storage/dokument.h"

#include "common/datei.h"
#include "common/pfade.h"
#include "common/zahlen.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <charconv>

namespace zw::dokument {

QFont schrift(int pixel, bool fett, QFont::HintingPreference hinting) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixel);
    f.setBold(fett);
    f.setKerning(true);
    // Any letter spacing set explicitly, even the neutral 100 %, makes Qt
    // shape without ligatures; kerning is kept.
    f.setLetterSpacing(QFont::PercentageSpacing, 100);
    f.setHintingPreference(hinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QString zahl_deutsch(const QString& geloggt) {
    // The program writes points and errors as the shortest text that reads
    // back to the value, with ".0" for whole numbers; only that plain form
    // (no exponent) is converted.
    const qsizetype n = geloggt.size();
    if (n == 0 || n > 40)
        return geloggt;
    char ascii[48];
    qsizetype punkt = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = geloggt[i].unicode();
        if (c == u'.' && punkt < 0 && i > 0)
            punkt = i;
        else if (!(c >= u'0' && c <= u'9') && !(c == u'-' && i == 0))
            return geloggt;
        ascii[i] = char(c);
    }
    if (punkt < 0 || punkt + 1 == n)
        return geloggt;
    double wert = 0;
    const auto [ende, ec] = std::from_chars(ascii, ascii + n, wert);
    if (ec != std::errc() || ende != ascii + n || zw::zahl_text(wert) != geloggt)
        return geloggt;
    return deutsche_zahl(wert);
}

QString ersetze_dokument(const char* dateiname, const QByteArray& bytes) {
    erstelle_datenverzeichnis();
    const QString pfad = datenpfad(dateiname);
    schreibe_datei(pfad, bytes);
    return pfad;
}

} // namespace zw::dokument
