// Tidying the class sheet from the table's header: a task's name and
// maximum changed or the task removed, the rows sorted by name or by points.
// Each is one undo step.

#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/neue_aufgabe.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"

#include <QAction>
#include <QCollator>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>

#include <algorithm>
#include <numeric>

namespace zw {

// Changes the sheet's tasks and the order of its rows. A task is known by its index k in the
// sheet's task list, and a row's points for it sit at the same index, so both lists have to change
// together. The table's own actions and the header's menu reach the same methods: _frage_aufgabe()
// asks for name and maximum and hands them to aendere_aufgabe(), which returns the reason for a
// refusal or an empty text. Edits go through m_modell, and the task changes then redraw the head
// with _zeige_kopf().
QString KlassenarbeitFenster::aendere_aufgabe(int k, const QString& name, const QString& max) {
    if (m_nur_lesen || k < 0 || k >= int(blatt().aufgaben.size()))
        return QStringLiteral("Diese Aufgabe gibt es nicht.");
    const QString n = name.trimmed();
    if (n.isEmpty())
        return QStringLiteral("Eine Aufgabe braucht einen Namen.");
    if (n.size() > KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT)
        return QStringLiteral("Der Name einer Aufgabe hat höchstens %1 Zeichen.")
            .arg(KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT);
    // The maximum goes through the same reader as a new task's, so both obey the same rules. Only
    // its max is used here, the name comes from the caller.
    const NeueAufgabe gelesen = lese_neue_aufgabe(blatt(), max);
    if (!gelesen.aufgabe)
        return gelesen.grund;
    const double m = gelesen.aufgabe->max;
    // Name and maximum are replaced in place: the index stays, so the points already entered in
    // the rows still belong to this task.
    m_modell->aendere_kopf([k, n, m](Klassenarbeit& b) { b.aufgaben[std::size_t(k)] = {n, m}; });
    _zeige_kopf();
    return {};
}

void KlassenarbeitFenster::entferne_aufgabe(int k) {
    if (m_nur_lesen || k < 0 || k >= int(blatt().aufgaben.size()))
        return;
    // The task and its column of points go in one change, so one undo brings both back. A row may
    // hold fewer values than there are tasks: with k = 2 a row of two values is left alone, and in
    // a row of four the last moves from index 3 to 2.
    m_modell->aendere_kopf([k](Klassenarbeit& b) {
        b.aufgaben.erase(b.aufgaben.begin() + k);
        for (Schueler& s : b.zeilen)
            if (s.aufgaben.size() > k)
                s.aufgaben.removeAt(k);
    });
    _zeige_kopf();
}

void KlassenarbeitFenster::sortiere_zeilen(bool nach_namen) {
    if (m_nur_lesen)
        return;
    const Klassenarbeit& b = blatt();
    const auto& bewertet = m_modell->bewertungen();
    // Row numbers are sorted instead of the rows, because the gradings lie in a list of their own
    // under the same numbers. Rows with 5 points, no grade and 9 points give the order 2, 0, 1.
    std::vector<int> folge(b.zeilen.size());
    std::iota(folge.begin(), folge.end(), 0);
    QCollator deutsch{QLocale(QLocale::German)};
    // Digits in a name compare as numbers: "Kind 2" comes before "Kind 10".
    deutsch.setNumericMode(true);
    const bool punkte = b.modus == Modus::Punkte;
    // Stable, so rows that compare equal keep the order they had on the sheet.
    std::stable_sort(folge.begin(), folge.end(), [&](int x, int y) {
        if (nach_namen) {
            // Empty names last.
            const QString& a = b.zeilen[std::size_t(x)].name;
            const QString& c = b.zeilen[std::size_t(y)].name;
            if (a.isEmpty() != c.isEmpty())
                return c.isEmpty();
            return deutsch.compare(a, c) < 0;
        }
        // The best first (most points, fewest errors); rows without a grade last.
        const Bewertung& a = bewertet[std::size_t(x)];
        const Bewertung& c = bewertet[std::size_t(y)];
        const bool ga = a.art == Bewertung::Art::Benotet;
        const bool gc = c.art == Bewertung::Art::Benotet;
        if (ga != gc)
            return ga;
        // Here both rows are graded or neither is. Two ungraded rows must compare as equal in both
        // directions, which the leading `ga` ensures; std::stable_sort needs a consistent order.
        return ga && (punkte ? a.wert > c.wert : a.wert < c.wert);
    });
    Tabellenstand neu{{}, b.aufgaben};
    for (const int i : folge)
        neu.zeilen.push_back(b.zeilen[std::size_t(i)]);
    // Rows already in the wanted order are not set again, so no undo step arises that changes
    // nothing.
    if (neu.zeilen != b.zeilen)
        setze_tabelle(neu);
}

// k must be a valid task index: it is used unchecked for the dialog's preset values. Cancelling
// either question leaves the task as it is.
void KlassenarbeitFenster::_frage_aufgabe(int k) {
    const Aufgabe a = blatt().aufgaben[std::size_t(k)];
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("Aufgabe ändern"),
                              QStringLiteral("Name der Aufgabe:"), QLineEdit::Normal, a.name, &ok);
    if (!ok)
        return;
    // The old maximum is offered in German notation, 7.5 as "7,5".
    const QString max = QInputDialog::getText(
        this, QStringLiteral("Aufgabe ändern"), QStringLiteral("Höchstpunktzahl der Aufgabe:"),
        QLineEdit::Normal, QLocale(QLocale::German).toString(a.max), &ok);
    if (!ok)
        return;
    if (const QString fehler = aendere_aufgabe(k, name, max); !fehler.isEmpty())
        zeige_fehler(this, fehler + QStringLiteral(" Die Aufgabe bleibt, wie sie war."));
}

void KlassenarbeitFenster::_baue_kopfmenue() {
    // By keyboard: the table's context menu (the menu key) changes or
    // removes the task of the current column, and sorts the rows as the
    // header's menu does.
    auto* aendern = new QAction(QStringLiteral("Aufgabe ändern…"), m_tabelle);
    aendern->setObjectName(QStringLiteral("act_aufgabe_aendern"));
    auto* entfernen = new QAction(QStringLiteral("Aufgabe entfernen"), m_tabelle);
    entfernen->setObjectName(QStringLiteral("act_aufgabe_entfernen"));
    // Looked up when an action runs, not when it is made, so it follows the current cell. Without
    // a current cell the column is -1; a column that belongs to no task also gives a negative
    // number.
    const auto aufgabe_hier = [this] {
        const int c = m_tabelle->currentIndex().column();
        return c >= 0 && c < int(m_modell->spalten().size())
                   ? m_modell->spalten()[std::size_t(c)].aufgabe
                   : -1;
    };
    connect(aendern, &QAction::triggered, this, [this, aufgabe_hier] {
        if (const int k = aufgabe_hier(); k >= 0 && !m_nur_lesen)
            _frage_aufgabe(k);
    });
    connect(entfernen, &QAction::triggered, this, [this, aufgabe_hier] {
        if (const int k = aufgabe_hier(); k >= 0)
            entferne_aufgabe(k);
    });
    auto* trenner = new QAction(m_tabelle);
    trenner->setSeparator(true);
    auto* nach_namen = new QAction(QStringLiteral("Nach Namen sortieren"), m_tabelle);
    nach_namen->setObjectName(QStringLiteral("act_nach_namen_sortieren"));
    connect(nach_namen, &QAction::triggered, this, [this] { sortiere_zeilen(true); });
    auto* nach_werten = new QAction(m_tabelle);
    nach_werten->setObjectName(QStringLiteral("act_nach_werten_sortieren"));
    connect(nach_werten, &QAction::triggered, this, [this] { sortiere_zeilen(false); });
    m_tabelle->addActions({aendern, entfernen, trenner, nach_namen, nach_werten});
    // The value sort is named after the sheet's mode, and a reset of the model can bring other
    // columns or another mode, hence the connection to modelReset beside the one to the current
    // cell.
    const auto freigeben = [this, aendern, entfernen, nach_werten, aufgabe_hier] {
        const bool da = aufgabe_hier() >= 0;
        aendern->setEnabled(da);
        entfernen->setEnabled(da);
        nach_werten->setText(blatt().modus == Modus::Punkte
                                 ? QStringLiteral("Nach Punkten sortieren")
                                 : QStringLiteral("Nach Fehlern sortieren"));
    };
    connect(m_tabelle->selectionModel(), &QItemSelectionModel::currentChanged, this, freigeben);
    connect(m_modell, &QAbstractItemModel::modelReset, this, freigeben);
    // Run once by hand, since the signals only come with the next change; until then the value
    // sort would have no text.
    freigeben();

    QHeaderView* kopf = m_tabelle->horizontalHeader();
    kopf->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(kopf, &QHeaderView::customContextMenuRequested, this, [this, kopf](const QPoint& p) {
        if (m_nur_lesen)
            return;
        // Right of the last column this is -1: the menu then offers only the sorting.
        const int spalte = kopf->logicalIndexAt(p);
        QMenu menue(this);
        menue.setObjectName(QStringLiteral("menue_spalte"));
        if (spalte >= 0 && spalte < int(m_modell->spalten().size())) {
            const int k = m_modell->spalten()[std::size_t(spalte)].aufgabe;
            if (k >= 0) {
                menue.addAction(QStringLiteral("Aufgabe ändern…"), this,
                                [this, k] { _frage_aufgabe(k); });
                menue.addAction(QStringLiteral("Aufgabe entfernen"), this,
                                [this, k] { entferne_aufgabe(k); });
                menue.addSeparator();
            }
        }
        menue.addAction(QStringLiteral("Nach Namen sortieren"), this,
                        [this] { sortiere_zeilen(true); });
        menue.addAction(blatt().modus == Modus::Punkte ? QStringLiteral("Nach Punkten sortieren")
                                                       : QStringLiteral("Nach Fehlern sortieren"),
                        this, [this] { sortiere_zeilen(false); });
        // exec() returns only when the menu is closed, so the menu can live on the stack.
        menue.exec(kopf->mapToGlobal(p));
    });
}

} // namespace zw
