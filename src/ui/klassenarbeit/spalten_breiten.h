#pragma once

// The widths of a table's columns as the header's ResizeToContents asks for
// them: the widest cell of each column. Qt's own table measures every cell
// of every column through its delegate again after each change, which at a
// sheet's limits (1,000 rows, 100 tasks) blocks the window for a second
// when it opens and for a sixth of a second after each typed cell. Here a
// cell's width is kept, a text is measured once, and a change measures only
// the cells it touched. A cell's width depends on its text alone (the class
// sheet's model gives no fonts or icons).

#include <QHash>
#include <QMetaObject>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAbstractItemModel;

namespace zw {

class SpaltenBreiten : public QObject {
public:
    // The width of one cell's text (the view's delegate measures it).
    using Messen = std::function<int(const QModelIndex& zelle)>;

    explicit SpaltenBreiten(QObject* eltern) : QObject(eltern) {}

    // Follows `modell`'s changes. Called before the view gets the model, so
    // the widths know of a change before the view's header asks for them.
    void beobachte(QAbstractItemModel* modell);
    // The widest cell of `spalte` (0 without rows).
    int breite(int spalte, const Messen& messen);
    // The font or the style changed: every text is measured anew.
    void vergiss();

private:
    struct Spalte {
        std::vector<int> zellen; // per row
        int breitest = 0;
        bool gemessen = false;
        std::vector<std::pair<int, int>> offen; // rows changed since (first, last)
    };
    int _text_breite(const QModelIndex& zelle, const Messen& messen);
    void _geaendert(const QModelIndex& oben, const QModelIndex& unten, const QList<int>& rollen);
    void _alles_neu() { m_spalten.clear(); }

    QPointer<QAbstractItemModel> m_modell;
    std::vector<QMetaObject::Connection> m_verbindungen;
    std::vector<Spalte> m_spalten;
    QHash<QString, int> m_texte; // text -> width
};

} // namespace zw
