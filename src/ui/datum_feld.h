#pragma once

#include <QDate>
#include <QLineEdit>

namespace zw {

// A date field that takes a date as typed ("18.12.2026", "18.12.26",
// "18122026"), with no parts to jump between. What can't be read is marked
// light red with the reason as its tooltip; date() is then invalid and
// nothing is taken as another date.
class DatumFeld : public QLineEdit {
    Q_OBJECT

public:
    explicit DatumFeld(QWidget* eltern = nullptr);

    // The date typed, invalid while the text is none.
    QDate date() const { return m_datum; }
    // Shows `datum` as TT.MM.JJJJ unless the text already means it.
    void setDate(const QDate& datum);
    bool ist_lesbar() const { return m_datum.isValid(); }

Q_SIGNALS:
    // A readable date typed that differs from the last one.
    void dateChanged(const QDate& datum);

private:
    void _pruefe(const QString& text);

    QDate m_datum;
};

} // namespace zw
