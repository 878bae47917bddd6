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
    QString knopf = {}; // the extra button of zeige_info_mit_knopf, else empty
};

void zeige_info(QWidget* eltern, const QString& titel, const QString& text);
void zeige_fehler(QWidget* eltern, const QString& text,
                  const QString& titel = QStringLiteral("Fehler"));

// An information box with the button `knopf` beside OK; true when the user
// pressed `knopf`, false for OK or closing the box.
bool zeige_info_mit_knopf(QWidget* eltern, const QString& titel, const QString& text,
                          const QString& knopf);

// While set, boxes are handed to this function and not shown.
void setze_meldungs_abfang(std::function<void(const Meldung&)> abfang);
// What a captured box with an extra button answers (false: OK). Tests only.
void setze_knopf_antwort(bool knopf_druecken);

} // namespace zw
