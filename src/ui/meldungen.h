#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zw {

// Information and error boxes. All boxes of the program go through here, so
// tests can capture them instead of blocking on a modal window.
enum class MeldungsArt { Info, Fehler };

struct Meldung {
    MeldungsArt art;
    QString titel;
    QString text;
};

void zeige_info(QWidget* eltern, const QString& titel, const QString& text);
void zeige_fehler(QWidget* eltern, const QString& text,
                  const QString& titel = QStringLiteral("Fehler"));

// While set, boxes are handed to this function and not shown.
void setze_meldungs_abfang(std::function<void(const Meldung&)> abfang);

} // namespace zw
