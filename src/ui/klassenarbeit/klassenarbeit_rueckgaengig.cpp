// Undo and redo in the class sheet: one step per change of the table (a
// cell, a paste, rows deleted, a class list loaded, a task added, changed or
// removed). A step keeps the rows and tasks before and after; the head, the
// settings and what was entered stay as they are, so an undo never takes
// back an entry into the gradebook's files.

#include "klassenarbeit/klassenarbeit_modell.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>

namespace zw {

namespace {

class TabellenSchritt : public QUndoCommand {
public:
    TabellenSchritt(KlassenarbeitFenster* fenster, KlassenarbeitFenster::Tabellenstand vorher,
                    KlassenarbeitFenster::Tabellenstand nachher)
        : m_fenster(fenster), m_vorher(std::move(vorher)), m_nachher(std::move(nachher)) {}

    void undo() override { m_fenster->stelle_her(m_vorher); }
    void redo() override {
        // Pushed after the change was made: the first redo has nothing to do.
        if (m_erstes) {
            m_erstes = false;
            return;
        }
        m_fenster->stelle_her(m_nachher);
    }

private:
    KlassenarbeitFenster* m_fenster;
    KlassenarbeitFenster::Tabellenstand m_vorher;
    KlassenarbeitFenster::Tabellenstand m_nachher;
    bool m_erstes = true;
};

} // namespace

void KlassenarbeitFenster::_baue_rueckgaengig() {
    m_rueckgaengig = new QUndoStack(this);
    m_rueckgaengig->setUndoLimit(200);
    auto* zurueck = new QAction(QStringLiteral("Rückgängig"), this);
    zurueck->setObjectName(QStringLiteral("act_rueckgaengig"));
    zurueck->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Ctrl+Y as well: the desktop's own redo key is only Ctrl+Shift+Z.
    auto* wieder = new QAction(QStringLiteral("Wiederholen"), this);
    wieder->setObjectName(QStringLiteral("act_wiederholen"));
    wieder->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* a : {zurueck, wieder})
        a->setShortcutContext(Qt::WindowShortcut);
    connect(zurueck, &QAction::triggered, this, [this] {
        if (!m_nur_lesen)
            m_rueckgaengig->undo();
    });
    connect(wieder, &QAction::triggered, this, [this] {
        if (!m_nur_lesen)
            m_rueckgaengig->redo();
    });
    addAction(zurueck);
    addAction(wieder);
    connect(m_modell, &KlassenarbeitModell::geaendert, this, &KlassenarbeitFenster::_merke_schritt);
}

KlassenarbeitFenster::Tabellenstand KlassenarbeitFenster::_tabellenstand() const {
    return {blatt().zeilen, blatt().aufgaben};
}

void KlassenarbeitFenster::_beginne_rueckgaengig() {
    m_rueckgaengig->clear();
    m_stand = _tabellenstand();
}

void KlassenarbeitFenster::_merke_schritt() {
    if (m_stelle_her)
        return;
    Tabellenstand neu = _tabellenstand();
    if (neu == m_stand)
        return; // the head changed, not the table
    m_rueckgaengig->push(new TabellenSchritt(this, m_stand, neu));
    m_stand = std::move(neu);
}

void KlassenarbeitFenster::setze_tabelle(const Tabellenstand& neu) {
    const Tabellenstand vorher = m_stand;
    stelle_her(neu);
    m_rueckgaengig->push(new TabellenSchritt(this, vorher, neu));
}

void KlassenarbeitFenster::stelle_her(const Tabellenstand& stand) {
    const QModelIndex aktuell = m_tabelle->currentIndex();
    Klassenarbeit b = blatt();
    b.zeilen = stand.zeilen;
    b.aufgaben = stand.aufgaben;
    m_stelle_her = true;
    m_modell->setze_blatt(b);
    m_stelle_her = false;
    m_stand = stand;
    _zeige_kopf();
    _geaendert();
    if (m_modell->rowCount() > 0) {
        const int zeile = std::clamp(aktuell.row(), 0, m_modell->rowCount() - 1);
        const int spalte = std::clamp(aktuell.column(), 0, m_modell->columnCount() - 1);
        m_tabelle->setCurrentIndex(m_modell->index(zeile, spalte));
    }
}

} // namespace zw
