/*
 * Answers how wide a column has to be by remembering each cell's width and measuring again only
 * what the model reported as changed. dataChanged adds row ranges to a column's list of open work,
 * while a change of rows, columns or layout drops all columns. Nothing is measured until breite()
 * asks; it then works off the open ranges. Beneath this lies a cache from text to width, which
 * outlives changes of the model.
 */
#include "ui/klassenarbeit/spalten_breiten.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace zw {

namespace {

// Texts kept measured; a table at the limits has far fewer distinct ones.
constexpr qsizetype TEXTE_HOECHSTENS = 100000;

} // namespace

void SpaltenBreiten::beobachte(QAbstractItemModel* modell) {
    // The previous model may live on, and its signals would otherwise still change the widths of
    // the new one.
    for (const QMetaObject::Connection& v : m_verbindungen)
        disconnect(v);
    m_verbindungen.clear();
    m_modell = modell;
    _alles_neu();
    if (!modell)
        return;
    using M = QAbstractItemModel;
    const auto neu = [this] { _alles_neu(); };
    m_verbindungen = {
        connect(modell, &M::dataChanged, this, &SpaltenBreiten::_geaendert),
        connect(modell, &M::modelReset, this, neu),
        connect(modell, &M::layoutChanged, this, neu),
        connect(modell, &M::rowsInserted, this, neu),
        connect(modell, &M::rowsRemoved, this, neu),
        connect(modell, &M::rowsMoved, this, neu),
        connect(modell, &M::columnsInserted, this, neu),
        connect(modell, &M::columnsRemoved, this, neu),
        connect(modell, &M::columnsMoved, this, neu),
    };
}

void SpaltenBreiten::vergiss() {
    m_texte.clear();
    _alles_neu();
}

void SpaltenBreiten::_geaendert(const QModelIndex& oben, const QModelIndex& unten,
                                const QList<int>& rollen) {
    if (!rollen.isEmpty() && !rollen.contains(Qt::DisplayRole))
        return;
    // Before the first breite() m_spalten is empty, so bis is -1 and the loop does not run.
    // Nothing is missed: an unmeasured column is measured whole later.
    const int bis = std::min(unten.column(), int(m_spalten.size()) - 1);
    for (int c = std::max(0, oben.column()); c <= bis; ++c) {
        Spalte& s = m_spalten[std::size_t(c)];
        if (s.gemessen)
            s.offen.emplace_back(oben.row(), unten.row());
    }
}

int SpaltenBreiten::_text_breite(const QModelIndex& zelle, const Messen& messen) {
    const QString text = zelle.data(Qt::DisplayRole).toString();
    const auto it = m_texte.constFind(text);
    if (it != m_texte.constEnd())
        return *it;
    // Emptying the cache costs only repeated measuring; the widths already stored per cell stay
    // valid.
    if (m_texte.size() >= TEXTE_HOECHSTENS)
        m_texte.clear();
    const int b = messen(zelle);
    m_texte.insert(text, b);
    return b;
}

int SpaltenBreiten::breite(int spalte, const Messen& messen) {
    if (!m_modell || spalte < 0 || spalte >= m_modell->columnCount())
        return 0;
    const int zeilen = m_modell->rowCount();
    if (m_spalten.size() != std::size_t(m_modell->columnCount()))
        m_spalten.assign(std::size_t(m_modell->columnCount()), Spalte{});
    Spalte& s = m_spalten[std::size_t(spalte)];
    if (s.gemessen && std::size_t(zeilen) != s.zellen.size())
        s.gemessen = false; // rows came or went unannounced
    if (!s.gemessen) {
        s.zellen.assign(std::size_t(zeilen), 0);
        for (int r = 0; r < zeilen; ++r)
            s.zellen[std::size_t(r)] = _text_breite(m_modell->index(r, spalte), messen);
        s.gemessen = true;
        s.offen.clear();
    } else if (!s.offen.empty()) {
        for (const auto& [von, bis] : s.offen) {
            for (int r = std::max(0, von); r <= std::min(bis, zeilen - 1); ++r)
                s.zellen[std::size_t(r)] = _text_breite(m_modell->index(r, spalte), messen);
        }
        s.offen.clear();
    } else {
        return s.breitest;
    }
    // The changed cell may have been the widest, so all rows are compared: 40, 90, 60 with the 90
    // now 50 gives 60.
    s.breitest = s.zellen.empty() ? 0 : *std::max_element(s.zellen.begin(), s.zellen.end());
    return s.breitest;
}

} // namespace zw
