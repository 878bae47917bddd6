/*
 * A one-line date input that reads its text again after each change, whether typed or set by
 * setDate(), keeps the resulting date and reports a new readable one.
 */
#include "ui/datum_feld.h"

#include "common/datum_eingabe.h"

#include <QRegularExpressionValidator>

namespace zw {

DatumFeld::DatumFeld(QWidget* eltern) : QLineEdit(eltern) {
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9. ]{0,10}")), this));
    connect(this, &QLineEdit::textChanged, this, &DatumFeld::_pruefe);
}

void DatumFeld::setDate(const QDate& datum) {
    // With "18.12.26" typed, setting 18 December 2026 leaves the text alone. An invalid date
    // clears the field.
    if (datum.isValid() && datum == lese_datum(text()))
        return;
    setText(datum.isValid() ? datum.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

void DatumFeld::_pruefe(const QString& text) {
    const QString fehler = datum_fehler(text);
    setToolTip(fehler);
    setStyleSheet(fehler.isEmpty() ? QString()
                                   : QStringLiteral("QLineEdit { background: #f8d7da; }"));
    const QDate datum = lese_datum(text);
    // Compared before m_datum is replaced. Unreadable text resets m_datum, so the same date typed
    // again afterwards is reported again.
    const bool anders = datum.isValid() && datum != m_datum;
    m_datum = datum;
    if (anders)
        Q_EMIT dateChanged(datum);
}

} // namespace zw
