/*
 * Names a tendency for display and turns a grade code into whole sixtieths of a grade, with the
 * tendency added to or taken from the plain value.
 */
#include "grading/tendenz.h"

namespace zw {

QString tendenz_text(Tendenz t) {
    switch (t) {
    case Tendenz::Keine:
        return QStringLiteral("keine");
    case Tendenz::Viertel:
        return QStringLiteral("¼");
    case Tendenz::DreiZehntel:
        return QStringLiteral("0,3");
    case Tendenz::Drittel:
        return QStringLiteral("⅓");
    }
    // Reached only by a value outside the enum.
    return QString();
}

std::optional<int> notenwert_sechzigstel(const QString& code, Tendenz t) {
    if (code.isEmpty() || code.size() > 2)
        return std::nullopt;
    const QChar ziffer = code.at(0);
    if (ziffer < QLatin1Char('1') || ziffer > QLatin1Char('6'))
        return std::nullopt;
    const int note = ziffer.unicode() - u'0';
    if (code.size() == 1)
        return note * SECHZIGSTEL;
    // With a quarter, "2+" gives 120 - 15 = 105; "1+", "6+" and "6-" fall through to nullopt.
    const QChar zeichen = code.at(1);
    // The points road has neither "1+" nor a tendency beside the 6.
    if (zeichen == QLatin1Char('+') && note >= 2 && note <= 5)
        return note * SECHZIGSTEL - tendenz_sechzigstel(t);
    if (zeichen == QLatin1Char('-') && note <= 5)
        return note * SECHZIGSTEL + tendenz_sechzigstel(t);
    return std::nullopt;
}

} // namespace zw
