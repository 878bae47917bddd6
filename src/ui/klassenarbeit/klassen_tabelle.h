#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

class QKeyEvent;
class QResizeEvent;

namespace zw {

class KlassenarbeitModell;
class SpaltenBreiten;
class Vervollstaendigung;

// The table of pupils as a spreadsheet: Return moves down (a new row after
// the last), Tab moves to the next input cell (row by row), Ctrl+Tab and Ctrl+Shift+Tab leave the
// table, Ctrl+V fills a block copied from a spreadsheet, Delete empties the selected input cells,
// typing starts editing the current cell.
class KlassenTabelle : public QTableView {
    Q_OBJECT

public:
    explicit KlassenTabelle(QWidget* eltern);
    KlassenarbeitModell* modell() const;
    // Also gives the frozen name column the model and the selection.
    void setModel(QAbstractItemModel* modell) override;
    void scrollTo(const QModelIndex& index, ScrollHint hinweis = EnsureVisible) override;
    // The cells' editors: the name cells complete from `namen`.
    void setze_namen(Vervollstaendigung* namen);

    // Ctrl+V: the clipboard's tab-separated block from the current cell on.
    void einfuegen();
    // Return: one row down in the same column; after the last row a new one.
    void eine_zeile_runter();
    void verlassen(bool vorwaerts);
    // Ctrl+Tab and Ctrl+Shift+Tab, in the table or in a cell's `editor`
    // (committed first): leaves the table; false for any other key.
    bool verlasse_bei_strg_tab(const QKeyEvent* taste, QWidget* editor = nullptr);
    // Delete on rows selected whole, or "Zeilen löschen" in the context
    // menu: the selected rows (or the current one) go.
    void loesche_zeilen();
    // Shown only: no cell can be edited, pasted or emptied.
    void setze_nur_lesen(bool nur_lesen);
    // The benchmark's comparison: every table measures its columns with
    // Qt's own measure again, as before it kept them.
    static void setze_qt_breiten(bool an);

protected:
    void keyPressEvent(QKeyEvent* ereignis) override;
    bool event(QEvent* ereignis) override;
    void resizeEvent(QResizeEvent* ereignis) override;
    void updateGeometries() override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hinweis) override;
    // The widest cell, as QTableView measures it, but kept between changes
    // (ui/klassenarbeit/spalten_breiten.h).
    int sizeHintForColumn(int spalte) const override;
    void changeEvent(QEvent* ereignis) override;
    // Tab and Shift+Tab walk the input cells only: after a row's last one
    // comes the next row's first, never a computed column.
    QModelIndex moveCursor(CursorAction aktion, Qt::KeyboardModifiers tasten) override;

private:
    // The names stay in view: a second view over the same model shows only
    // the name column, laid over the table's first column while the table
    // is scrolled to the right.
    void _baue_namen_spalte();
    void _lege_namen_spalte();

    bool m_nur_lesen = false;
    QTableView* m_namen_spalte = nullptr;
    SpaltenBreiten* m_breiten = nullptr;
};

// Checks a cell while it is typed: a wrong value gets a light red editor and
// the German reason as its tooltip; nothing opens a box.
class ZellenDelegat : public QStyledItemDelegate {
public:
    ZellenDelegat(KlassenTabelle* tabelle, Vervollstaendigung* namen);

    QWidget* createEditor(QWidget* eltern, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    KlassenTabelle* m_tabelle;
    Vervollstaendigung* m_namen;
};

} // namespace zw
