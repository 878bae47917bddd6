#pragma once

#include <QString>

#include <exception>

namespace zw {

// A failure of an operation, carrying the German description that the
// handler of the user's action shows as it is.
class Fehler : public std::exception {
public:
    explicit Fehler(QString beschreibung)
        : m_beschreibung(std::move(beschreibung)), m_utf8(m_beschreibung.toUtf8()) {}

    const QString& beschreibung() const noexcept { return m_beschreibung; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_beschreibung;
    QByteArray m_utf8;
};

} // namespace zw
