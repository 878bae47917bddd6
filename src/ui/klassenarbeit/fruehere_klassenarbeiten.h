#pragma once

#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_uebersicht.h"

#include <QDialog>
#include <QFutureWatcher>

#include <functional>

class QLabel;
class QTableView;

namespace zw {

class FruehereKlassenarbeitenModell;

// "Frühere Klassenarbeiten": the saved sheets of one mode (and the unreadable
// files among them) as a table (title, class, subject or topic, date,
// pupils, entered), to open one in the window or to move one to the bin.
// The files are read off the window's thread, only their heads where they
// have one (klassenarbeit_uebersicht.h); rows appear as they are read, in
// the list's order, and the dialog can be used meanwhile.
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
    ~FruehereKlassenarbeitenDialog() override;

    // Whether the files are still being read (tests).
    bool liest() const;

Q_SIGNALS:
    // All files are read and shown.
    void gelesen();

private:
    void _fuellen();
    void _angekommen(int von, int bis);
    void _fertig();
    void _zeige_stand();
    void _oeffnen();
    void _loeschen();
    QString _gewaehlter_pfad() const;

    Modus m_modus;
    Fenster m_fenster;
    FruehereKlassenarbeitenModell* m_modell = nullptr;
    QFutureWatcher<GelisteteKlassenarbeit>* m_lesen = nullptr;
    QTableView* lst_klassenarbeiten = nullptr;
    QLabel* lbl_stand = nullptr;
    bool m_fertig = false;
    bool m_gewaehlt = false; // the teacher moved the current row
};

} // namespace zw
