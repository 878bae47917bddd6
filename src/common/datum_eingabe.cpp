/*
 * Turns typed dates into a QDate by trying two patterns in order, and words the message for text
 * that gives none. datum_fehler asks lese_datum itself, so the two cannot disagree.
 */
#include "common/datum_eingabe.h"

#include <QRegularExpression>

namespace zw {

namespace {

// The number of digits decides, not the value: "26" gives 2026, "0026" stays the year 26.
int _jahr(const QString& ziffern) {
    const int jahr = ziffern.toInt();
    return ziffern.size() == 2 ? 2000 + jahr : jahr;
}

} // namespace

QDate lese_datum(const QString& text) {
    static const QRegularExpression MIT_PUNKTEN(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})$"));
    // Day and month need two digits here: "181226" splits into 18, 12 and 26, while the seven
    // digits "1122026" match nothing.
    static const QRegularExpression OHNE_PUNKTE(
        QStringLiteral("^(\\d{2})(\\d{2})(\\d{4}|\\d{2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch treffer = MIT_PUNKTEN.match(t);
    if (!treffer.hasMatch())
        treffer = OHNE_PUNKTE.match(t);
    if (!treffer.hasMatch())
        return {};
    const QDate datum(_jahr(treffer.captured(3)), treffer.captured(2).toInt(),
                      treffer.captured(1).toInt());
    return datum.isValid() ? datum : QDate();
}

QString datum_fehler(const QString& text) {
    if (lese_datum(text).isValid())
        return {};
    return QStringLiteral("„%1“ ist kein gültiges Datum (TT.MM.JJJJ, z. B. 18.12.2026).")
        .arg(text.trimmed());
}

} // namespace zw
