/*
 * Builds an editable grade grid from a table view, a delegate that supplies the cell editors, and
 * a second view that shows column 0 on top of the first. Both views share one model, one selection
 * model and one vertical scroll position. Typed text is checked by the model on each change and
 * handed to it when the editor commits; paste, undo, redo and delete go from keyPressEvent
 * straight to the model while no cell is being edited. setze_modell has to run before anything
 * else that reads m_modell, which is null until then and is used without a check.
 */
#include "ui/notenbuch/notenbuch_tabelle.h"

#include "klassenarbeit/klassenliste.h"
#include "ui/noten_ausblenden.h"
#include "ui/notenbuch/notenbuch_modell.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUndoStack>

namespace zw {

namespace {

// An empty fehler clears both tooltip and colour, so the same call marks a cell and unmarks it
// once the text is right again.
void _markiere(QWidget* feld, const QString& fehler) {
    feld->setToolTip(fehler);
    feld->setStyleSheet(fehler.isEmpty() ? QString() : QStringLiteral("background: #f8d7da;"));
}

// Checks a cell while it is typed; a decision is typed or chosen from 1 to 6.
class NotenDelegat : public QStyledItemDelegate {
public:
    NotenDelegat(NotenbuchTabelle* tabelle) : QStyledItemDelegate(tabelle), m_tabelle(tabelle) {}

    QWidget* createEditor(QWidget* eltern, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        // Fetched for each editor and not in the constructor: the delegate is made in the table's
        // constructor, before setze_modell has supplied a model.
        NotenbuchModell* modell = m_tabelle->modell();
        const int spalte = index.column();
        // The head has several lines; joined with spaces it serves as the editor's spoken name.
        const QString name = modell->headerData(spalte, Qt::Horizontal)
                                 .toString()
                                 .replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (modell->spalte(spalte).art == NotenbuchModell::Art::Entscheidung) {
            auto* wahl = new QComboBox(eltern);
            wahl->setObjectName(QStringLiteral("cmb_zeugnisnote"));
            // Editable, so text outside the list can be typed too; pruefe marks it, the list does
            // not prevent it.
            wahl->setEditable(true);
            wahl->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"),
                            QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                            QStringLiteral("6")});
            wahl->setAccessibleName(name);
            // Without this, Return would add the typed text to the list as a new entry.
            wahl->setInsertPolicy(QComboBox::NoInsert);
            QLineEdit* feld = wahl->lineEdit();
            verdecke_eingabe(feld);
            // Return, Tab and Escape reach the combo box's field: they end the
            // cell as in every other column.
            feld->installEventFilter(const_cast<NotenDelegat*>(this));
            // The editor is the connection's context, so the check ends with the editor. The
            // column is captured as a number and stays the one the editor was opened for.
            connect(feld, &QLineEdit::textChanged, wahl, [wahl, modell, spalte](const QString& t) {
                _markiere(wahl, modell->pruefe(spalte, t));
            });
            return wahl;
        }
        auto* feld = new QLineEdit(eltern);
        feld->setObjectName(QStringLiteral("e_zelle"));
        feld->setFrame(false);
        feld->setAccessibleName(name);
        if (modell->spalte(spalte).art == NotenbuchModell::Art::Note) {
            feld->setAlignment(Qt::AlignCenter);
            verdecke_eingabe(feld);
        }
        // Filling the editor with a stored value changes its text too, so a cell that already
        // holds a wrong code turns red on opening, before a key is pressed.
        connect(feld, &QLineEdit::textChanged, feld, [feld, modell, spalte](const QString& t) {
            _markiere(feld, modell->pruefe(spalte, t));
        });
        return feld;
    }

    // The combo box is filled through its text and not by looking up an entry, so a stored value
    // that is not in the list is still shown.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* wahl = qobject_cast<QComboBox*>(editor)) {
            wahl->setEditText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Takes the text and not the chosen index, because it may have been typed. A red mark does not
    // hold the text back here: it goes to setData as it stands, and the model decides what becomes
    // of it.
    void setModelData(QWidget* editor, QAbstractItemModel* modell,
                      const QModelIndex& index) const override {
        if (auto* wahl = qobject_cast<QComboBox*>(editor)) {
            modell->setData(index, wahl->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, modell, index);
    }

protected:
    // The base class commits and closes the object it is given, and the view knows the combo box
    // as the editor, not the field inside it. Events of that inner field are therefore passed on
    // in the name of its parent. A plain cell's QLineEdit has no combo box as parent and falls
    // through to the last line.
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (auto* feld = qobject_cast<QLineEdit*>(objekt)) {
            if (auto* wahl = qobject_cast<QComboBox*>(feld->parentWidget()))
                return QStyledItemDelegate::eventFilter(wahl, ereignis);
        }
        return QStyledItemDelegate::eventFilter(objekt, ereignis);
    }

private:
    // Also the delegate's parent, so the table outlives this pointer.
    NotenbuchTabelle* m_tabelle;
};

} // namespace

NotenbuchTabelle::NotenbuchTabelle(QWidget* eltern) : QTableView(eltern) {
    setObjectName(QStringLiteral("tbl_notenbuch"));
    setAccessibleName(QStringLiteral("Notenbuch"));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Both views scroll by pixels, so a scroll bar value means the same offset in each; the link
    // between the two bars below depends on that.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new NotenDelegat(this));
    // Fixed widths: measuring 500 columns of 200 rows on every change would
    // stall the typing.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();

    m_fest = new QTableView(this);
    m_fest->setObjectName(QStringLiteral("tbl_namen"));
    // Keys stay with the main table, whose keyPressEvent handles them.
    m_fest->setFocusPolicy(Qt::NoFocus);
    m_fest->verticalHeader()->hide();
    m_fest->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fest->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fest->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bars are hidden but still hold the scroll position, which the connections below keep
    // equal.
    m_fest->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fest->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_fest->setWordWrap(false);
    m_fest->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // Puts the main viewport below the frozen view; otherwise the scrolled cells would cover the
    // names.
    viewport()->stackUnder(m_fest);
    // The bars drive each other without looping, because setValue with the value already set emits
    // no signal.
    connect(m_fest->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fest->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { _lege_fest(); });
    // The frozen view shows column 0 alone, so the other sections don't concern it. Its own
    // geometry has to follow the new width as well.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int abschnitt, int, int breite) {
                if (abschnitt == 0) {
                    m_fest->setColumnWidth(0, breite);
                    _lege_fest();
                }
            });
}

// The order matters: setModel gives each view a selection model of its own, so the shared one can
// be set only after both calls. The reset signal is connected after setModel, so the view has
// dealt with the reset before the widths are worked out.
void NotenbuchTabelle::setze_modell(NotenbuchModell* modell) {
    m_modell = modell;
    setModel(modell);
    m_fest->setModel(modell);
    m_fest->setSelectionModel(selectionModel());
    connect(modell, &QAbstractItemModel::modelReset, this, &NotenbuchTabelle::richte_spalten_ein);
    richte_spalten_ein();
}

// Derives row height and column widths from the current font and sets each column once, then
// copies column 0 to the frozen view. It reads all names but no other cells, which keeps it cheap
// for wide tables.
void NotenbuchTabelle::richte_spalten_ein() {
    const QFontMetrics fm(font());
    const int ziffer = fm.horizontalAdvance(QLatin1Char('0'));
    // Both views get the same row height, or the names would drift away from their grades. A font
    // 16 pixels high gives rows of 24.
    const int zeile = fm.height() + 8;
    verticalHeader()->setDefaultSectionSize(zeile);
    m_fest->verticalHeader()->setDefaultSectionSize(zeile);
    horizontalHeader()->setMinimumHeight(3 * fm.height() + 10);
    // The name column lies between 14 and 30 digit widths. With digits 8 pixels wide that is 112
    // to 240: a longest name of 150 gives 150 + 16 = 166, one of 300 is cut to 240.
    int name = ziffer * 14;
    for (int r = 0; r < m_modell->rowCount(); ++r)
        name = std::max(name, fm.horizontalAdvance(m_modell->index(r, 0).data().toString()) + 16);
    name = std::min(name, ziffer * 30);
    // The head of the current cell's column is drawn in bold, so its lines
    // are measured bold: the head never cuts its own words.
    QFont fett = horizontalHeader()->font();
    fett.setBold(true);
    const QFontMetrics kopf(fett);
    for (int c = 0; c < m_modell->columnCount(); ++c) {
        // As wide as the longest line of the head (date, kind, weight).
        int breite = ziffer * 6;
        // The padding is two average characters and 14 pixels. A longest line of 60 with an
        // average of 7 gives 60 + 14 + 14 = 88, above the minimum of 48 for 8-pixel digits.
        for (const QString& z :
             m_modell->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n')))
            breite = std::max(breite, kopf.horizontalAdvance(z) + 2 * kopf.averageCharWidth() + 14);
        // Name, Hinweise and Begruendung ignore the head's width; the average, proposal and
        // decision columns only widen it to at least 11 digits, and the other kinds keep it.
        switch (m_modell->spalte(c).art) {
        case NotenbuchModell::Art::Name:
            breite = name;
            break;
        case NotenbuchModell::Art::Mittel:
            breite = std::max(breite, ziffer * 11);
            break;
        case NotenbuchModell::Art::Hinweise:
            breite = ziffer * 32;
            break;
        case NotenbuchModell::Art::Begruendung:
            breite = ziffer * 36;
            break;
        case NotenbuchModell::Art::Vorschlag:
        case NotenbuchModell::Art::Entscheidung:
            breite = std::max(breite, ziffer * 11);
            break;
        default:
            break;
        }
        setColumnWidth(c, breite);
        // Repeated on each run, since a reset can change the columns.
        m_fest->setColumnHidden(c, c != 0);
    }
    if (m_modell->columnCount() > 0)
        m_fest->setColumnWidth(0, columnWidth(0));
    // A model without columns has no names to freeze, so the overlay disappears.
    m_fest->setVisible(m_modell->columnCount() > 0);
    _lege_fest();
}

void NotenbuchTabelle::_lege_fest() {
    // The same head height, so the rows of both views line up.
    m_fest->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The frozen view carries its own head, so its height is both parts together: a viewport of
    // 400 under a head of 58 gives 458. It thus ends above the horizontal scroll bar.
    m_fest->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                        viewport()->height() + horizontalHeader()->height());
}

void NotenbuchTabelle::resizeEvent(QResizeEvent* ereignis) {
    QTableView::resizeEvent(ereignis);
    // Only after the base class, whose layout determines the sizes read here.
    _lege_fest();
}

QModelIndex NotenbuchTabelle::moveCursor(CursorAction aktion, Qt::KeyboardModifiers tasten) {
    // The cell right of the names scrolls into view beside them, not under them.
    const QModelIndex aktuell = QTableView::moveCursor(aktion, tasten);
    if (aktion == MoveLeft && aktuell.column() > 0 &&
        visualRect(aktuell).topLeft().x() < m_fest->columnWidth(0)) {
        // Scrolls back by the covered part. With names 166 wide, a cell at x = 100 and the bar at
        // 300, the new value is 300 + 100 - 166 = 234, which puts the cell at 166, right beside
        // the names.
        const int neu = horizontalScrollBar()->value() + visualRect(aktuell).topLeft().x() -
                        m_fest->columnWidth(0);
        horizontalScrollBar()->setValue(neu);
    }
    return aktuell;
}

// Column 0 is in view through the overlay, so column 1 of the same row stands in for it and the
// row still scrolls into view. With a single column, min gives 0. An invalid index has column -1
// and scrolls nothing.
void NotenbuchTabelle::scrollTo(const QModelIndex& index, ScrollHint hinweis) {
    if (index.column() > 0)
        QTableView::scrollTo(index, hinweis);
    else if (index.isValid())
        QTableView::scrollTo(index.siblingAtColumn(std::min(1, model()->columnCount() - 1)),
                             hinweis);
}

// The current cell is the block's starting point, whatever is selected. An empty block or no
// current cell changes nothing.
void NotenbuchTabelle::einfuegen() {
    const QList<QStringList> block = zerlege_einfuegen(QGuiApplication::clipboard()->text());
    const QModelIndex aktuell = currentIndex();
    if (block.isEmpty() || !aktuell.isValid())
        return;
    m_modell->fuege_ein(aktuell.row(), aktuell.column(), block);
}

// Stays put in the last row: with 30 rows, row 29 gives 29 + 1 >= 30.
void NotenbuchTabelle::eine_zeile_runter() {
    const QModelIndex aktuell = currentIndex();
    if (!aktuell.isValid() || aktuell.row() + 1 >= m_modell->rowCount())
        return;
    setCurrentIndex(m_modell->index(aktuell.row() + 1, aktuell.column()));
}

void NotenbuchTabelle::keyPressEvent(QKeyEvent* ereignis) {
    // Tab walks the cells; Ctrl+Tab (Ctrl+Shift+Tab back) leaves the table
    // for the window's next field, as in the class sheet.
    const bool tab = ereignis->key() == Qt::Key_Tab || ereignis->key() == Qt::Key_Backtab;
    if (tab && (ereignis->modifiers() & Qt::ControlModifier)) {
        // Shift+Tab can arrive as Backtab or as Tab with Shift, so both are tested for the
        // direction. QWidget's version is called by name because the view's own turns Tab into a
        // move between cells.
        QWidget::focusNextPrevChild(ereignis->key() == Qt::Key_Tab &&
                                    !(ereignis->modifiers() & Qt::ShiftModifier));
        return;
    }
    // While a cell is being edited these keys are left to the base class. Otherwise they are taken
    // before it, because there a key press can open an editor.
    if (state() != QAbstractItemView::EditingState) {
        if (ereignis->matches(QKeySequence::Paste)) {
            einfuegen();
            return;
        }
        if (ereignis->matches(QKeySequence::Undo)) {
            m_modell->undo()->undo();
            return;
        }
        // Ctrl+Y and Ctrl+Shift+Z, whatever the platform's own redo key is.
        const auto tasten = ereignis->modifiers() & ~Qt::KeypadModifier;
        // Modifiers are compared exactly, so Ctrl+Alt+Y does not redo; the keypad flag was removed
        // above so that it can't spoil the match.
        if (ereignis->matches(QKeySequence::Redo) ||
            (ereignis->key() == Qt::Key_Y && tasten == Qt::ControlModifier) ||
            (ereignis->key() == Qt::Key_Z && tasten == (Qt::ControlModifier | Qt::ShiftModifier))) {
            m_modell->undo()->redo();
            return;
        }
        if (ereignis->key() == Qt::Key_Return || ereignis->key() == Qt::Key_Enter) {
            eine_zeile_runter();
            return;
        }
        if (ereignis->key() == Qt::Key_Delete || ereignis->key() == Qt::Key_Backspace) {
            // The selection is shared, so cells selected in the frozen view count too.
            m_modell->leere(selectionModel()->selectedIndexes());
            return;
        }
    }
    QTableView::keyPressEvent(ereignis);
}

void NotenbuchTabelle::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hinweis) {
    // Return in a cell: committed, then one row down as in a spreadsheet.
    if (hinweis == QAbstractItemDelegate::SubmitModelCache) {
        // Closed before the move, so the current cell changes when no editor is open any more.
        // NoHint keeps the base class from acting on the hint itself. Tab and Escape arrive with
        // other hints and take the last line.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        eine_zeile_runter();
        return;
    }
    QTableView::closeEditor(editor, hinweis);
}

} // namespace zw
