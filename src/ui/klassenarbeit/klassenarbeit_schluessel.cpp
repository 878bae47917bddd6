// The sheet's own key: "Notenschlüssel…" / "Fehlergrenzen…" edit the copy
// the sheet grades by, in the program's table dialog with its rules, but
// never its table files. A change regrades every row (its figures, papers
// and workbook follow the sheet) and is one undo step; an entered sheet
// then enters the rows whose grade changed as corrections.

#include "klassenarbeit/klassenarbeit_schluessel.h"
#include "grading/diktat.h"
#include "grading/punkte.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/tabellen_dialoge.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>

namespace zw {

namespace {

// The key before and after: undo and redo put one or the other in place.
// The rows and tasks are not part of it, so it stands beside the table's
// steps on the one stack.
class SchluesselSchritt : public QUndoCommand {
public:
    SchluesselSchritt(const QString& text, std::function<void()> vorher,
                      std::function<void()> nachher)
        : QUndoCommand(text), m_vorher(std::move(vorher)), m_nachher(std::move(nachher)) {}

    void undo() override { m_vorher(); }
    void redo() override { m_nachher(); }

private:
    std::function<void()> m_vorher;
    std::function<void()> m_nachher;
};

} // namespace

void KlassenarbeitFenster::_wende_schluessel_an(const Schluessel& schluessel,
                                                const DiktatGrenzen& grenzen) {
    // Runs inside the stack's push, undo and redo: the table's own step
    // recorder stays out of it (the rows and tasks don't change).
    m_stelle_her = true;
    m_modell->aendere_kopf([&](Klassenarbeit& b) {
        b.schluessel = schluessel;
        b.grenzen = grenzen;
    });
    m_stelle_her = false;
    m_stand = _tabellenstand();
    _zeige_eigenen_schluessel();
}

void KlassenarbeitFenster::setze_schluessel(const Schluessel& schluessel) {
    if (m_nur_lesen || blatt().schluessel == schluessel)
        return;
    const Schluessel vorher = blatt().schluessel;
    const DiktatGrenzen grenzen = blatt().grenzen;
    // push() runs redo(): the step makes the change.
    m_rueckgaengig->push(new SchluesselSchritt(
        QStringLiteral("Notenschlüssel ändern"),
        [this, vorher, grenzen] { _wende_schluessel_an(vorher, grenzen); },
        [this, schluessel, grenzen] { _wende_schluessel_an(schluessel, grenzen); }));
}

void KlassenarbeitFenster::setze_grenzen(const DiktatGrenzen& grenzen) {
    if (m_nur_lesen || blatt().grenzen == grenzen)
        return;
    const DiktatGrenzen vorher = blatt().grenzen;
    const Schluessel schluessel = blatt().schluessel;
    m_rueckgaengig->push(new SchluesselSchritt(
        QStringLiteral("Fehlergrenzen ändern"),
        [this, vorher, schluessel] { _wende_schluessel_an(schluessel, vorher); },
        [this, grenzen, schluessel] { _wende_schluessel_an(schluessel, grenzen); }));
}

void KlassenarbeitFenster::bearbeite_schluessel() {
    if (m_nur_lesen)
        return;
    // The dialog does not wait: what it hands back belongs to the sheet that
    // was shown when it opened.
    const QPointer<KlassenarbeitFenster> fenster(this);
    const QString id = blatt().id;
    const auto gilt = [fenster, id] {
        return fenster && !fenster->m_nur_lesen && fenster->blatt().id == id;
    };
    const bool gleich = wie_programm(blatt());
    if (blatt().modus == Modus::Punkte) {
        const Schluessel programm = lade_schluessel();
        const auto setze = [fenster, gilt](const Schluessel& s) {
            if (gilt())
                fenster->setze_schluessel(s);
        };
        EigeneTabelle eigene{QStringLiteral("Notenschlüssel dieser Klassenarbeit"),
                             QStringLiteral("Gilt nur für diese Klassenarbeit; der Schlüssel des "
                                            "Programms bleibt, wie er ist."),
                             QStringLiteral("Schlüssel des Programms übernehmen"),
                             [setze, programm] { setze(programm); }, gleich};
        new ProzentDialog(this, blatt().schluessel, setze, std::move(eigene));
    } else {
        const DiktatGrenzen programm = lade_diktat_schluessel();
        const auto setze = [fenster, gilt](const DiktatGrenzen& g) {
            if (gilt())
                fenster->setze_grenzen(g);
        };
        EigeneTabelle eigene{QStringLiteral("Fehlergrenzen dieser Klassenarbeit"),
                             QStringLiteral("Gelten nur für diese Klassenarbeit; die Grenzen des "
                                            "Programms bleiben, wie sie sind."),
                             QStringLiteral("Grenzen des Programms übernehmen"),
                             [setze, programm] { setze(programm); }, gleich};
        new DiktatGrenzenDialog(this, blatt().grenzen, setze, std::move(eigene));
    }
}

void KlassenarbeitFenster::_zeige_eigenen_schluessel() {
    lbl_eigener_schluessel->setVisible(!wie_programm(blatt()));
}

void KlassenarbeitFenster::changeEvent(QEvent* ereignis) {
    if (ereignis->type() == QEvent::ActivationChange && isActiveWindow())
        _zeige_eigenen_schluessel();
    QWidget::changeEvent(ereignis);
}

} // namespace zw
