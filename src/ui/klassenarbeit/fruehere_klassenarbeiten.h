#pragma once

#include "klassenarbeit/klassenarbeit.h"

#include <QDialog>

#include <functional>

class QListWidget;

namespace zw {

// "Frühere Klassenarbeiten": the saved sheets of one mode (and the unreadable
// files among them), to open one in the window or to move one to the bin.
class FruehereKlassenarbeitenDialog : public QDialog {
    Q_OBJECT

public:
    // What the dialog asks of its window.
    struct Fenster {
        std::function<QString()> offener_pfad;      // the file the window shows now
        std::function<void(const QString&)> oeffne; // shows a file; throws Fehler
        std::function<void()> offene_geloescht;     // the shown file went to the bin
    };

    FruehereKlassenarbeitenDialog(QWidget* eltern, Modus modus, Fenster fenster);

private:
    void _fuellen();
    void _oeffnen();
    void _loeschen();

    Modus m_modus;
    Fenster m_fenster;
    QListWidget* lst_klassenarbeiten = nullptr;
};

} // namespace zw
