#pragma once

#include <QTableView>

namespace zw {

class NotenbuchModell;

// The gradebook's table, typed like a spreadsheet: Return moves down, Tab
// right, Ctrl+V fills a tab-separated block from the current cell on,
// Delete empties the selected cells, Ctrl+Z undoes and Ctrl+Y or
// Ctrl+Shift+Z redoes; typing starts editing the current cell. A wrong
// grade code is marked red as it is typed, with the reason as its tooltip.
// The name column stays in view: a second view over the same model lies
// over it (as in Qt's "Frozen Column" example).
class NotenbuchTabelle : public QTableView {
    Q_OBJECT

public:
    explicit NotenbuchTabelle(QWidget* eltern);
    void setze_modell(NotenbuchModell* modell);
    NotenbuchModell* modell() const { return m_modell; }
    QTableView* feste_spalte() const { return m_fest; }

    void einfuegen();
    void eine_zeile_runter();
    // After the model was reset: the widths and the frozen column anew.
    void richte_spalten_ein();

protected:
    void keyPressEvent(QKeyEvent* ereignis) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hinweis) override;
    void resizeEvent(QResizeEvent* ereignis) override;
    QModelIndex moveCursor(CursorAction aktion, Qt::KeyboardModifiers tasten) override;
    void scrollTo(const QModelIndex& index, ScrollHint hinweis = EnsureVisible) override;

private:
    void _lege_fest();

    NotenbuchModell* m_modell = nullptr;
    QTableView* m_fest = nullptr;
};

} // namespace zw
