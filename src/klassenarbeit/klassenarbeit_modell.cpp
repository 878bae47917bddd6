/*
 * Serves one sheet to a Qt view as a flat table and turns edits back into changes of that sheet.
 * m_blatt holds the rows, m_spalten the columns and m_bewertungen the results; entry i of the
 * results belongs to row i of the sheet, so code that adds, removes or edits rows must keep the
 * two in step. Structural changes run between Qt's begin and end calls. Typed and pasted cells
 * both go through _setze_zelle, after which the caller regrades the row, marks an already entered
 * sheet as changed and emits dataChanged, then geaendert.
 */
#include "klassenarbeit/klassenarbeit_modell.h"

#include "common/zahlen.h"
#include "grading/notenschluessel.h"

#include <QBrush>
#include <QColor>

#include <algorithm>
#include <functional>

namespace zw {

// Building m_spalten from m_blatt relies on the header declaring m_blatt first, because members
// are initialised in that order.
KlassenarbeitModell::KlassenarbeitModell(QObject* eltern)
    : QAbstractTableModel(eltern), m_spalten(zw::spalten(m_blatt, Spalte::Tabelle)) {}

void KlassenarbeitModell::setze_blatt(const Klassenarbeit& blatt) {
    // A full reset, as rows and columns may both differ; views drop their selection and current
    // cell. geaendert() is not emitted, so listeners do not take a load for an edit.
    beginResetModel();
    m_blatt = blatt;
    m_spalten = zw::spalten(m_blatt, Spalte::Tabelle);
    m_bewertungen = bewerte_alle(m_blatt);
    endResetModel();
}

// Takes over the entry state alone. Head, rows and results stay, so nothing is regraded and no
// cell is announced.
void KlassenarbeitModell::setze_eingetragen(const Klassenarbeit& nach) {
    m_blatt.eingetragen_am = nach.eingetragen_am;
    m_blatt.geaendert_nach_eintrag = nach.geaendert_nach_eintrag;
    m_blatt.eingetragen = nach.eingetragen;
    m_blatt.ausstehend = nach.ausstehend;
    m_blatt.ausstehend_am = nach.ausstehend_am;
    Q_EMIT geaendert();
}

void KlassenarbeitModell::_uebernimm_kopf(Klassenarbeit neu, bool werte) {
    // The task columns stand between the name and the value.
    const int alt = int(m_blatt.aufgaben.size()), jetzt = int(neu.aufgaben.size());
    // Going from 2 tasks to 4 announces columns 3 to 4 as new, going from 4 to 2 announces 3 to 4
    // as gone. It is the last task columns that are named, whichever task was edited; the
    // dataChanged below makes the view read the shifted cells again.
    if (jetzt > alt)
        beginInsertColumns(QModelIndex(), 1 + alt, jetzt);
    else if (jetzt < alt)
        beginRemoveColumns(QModelIndex(), 1 + jetzt, alt);
    // Qt wants the begin call before the data changes and the end call after it, so sheet, columns
    // and results are all exchanged in between.
    m_blatt = std::move(neu);
    m_spalten = zw::spalten(m_blatt, Spalte::Tabelle);
    // Cuts or pads at the end of each row, so an edit that takes out a task from the middle has to
    // take out the rows' entries for it too.
    for (Schueler& s : m_blatt.zeilen)
        s.aufgaben.resize(qsizetype(m_blatt.aufgaben.size()));
    m_bewertungen = bewerte_alle(m_blatt);
    if (werte && m_blatt.eingetragen_am)
        m_blatt.geaendert_nach_eintrag = true;
    if (jetzt > alt)
        endInsertColumns();
    else if (jetzt < alt)
        endRemoveColumns();
    // Without rows the lower right corner would be row -1, which gives no valid index.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT geaendert();
}

void KlassenarbeitModell::setze_verdeckt(bool verdeckt) {
    if (verdeckt == m_verdeckt)
        return;
    m_verdeckt = verdeckt;
    // Starts at column 1 because the name is not masked, and leaves out EditRole because its text
    // does not depend on m_verdeckt.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 1), index(rowCount() - 1, columnCount() - 1),
                           {Qt::DisplayRole, Qt::AccessibleTextRole});
}

int KlassenarbeitModell::rowCount(const QModelIndex& eltern) const {
    return eltern.isValid() ? 0 : int(m_blatt.zeilen.size());
}

int KlassenarbeitModell::columnCount(const QModelIndex& eltern) const {
    return eltern.isValid() ? 0 : int(m_spalten.size());
}

int KlassenarbeitModell::_spalte(const QString& schluessel) const {
    for (std::size_t c = 0; c < m_spalten.size(); ++c) {
        if (m_spalten[c].schluessel == schluessel)
            return int(c);
    }
    // wert_spalte() and note_spalte() pass this -1 on; ist_eingabe_spalte() accepts it and answers
    // false.
    return -1;
}

bool KlassenarbeitModell::ist_eingabe_spalte(int spalte) const {
    return spalte >= 0 && spalte < columnCount() && m_spalten[std::size_t(spalte)].ist_eingabe();
}

QVariant KlassenarbeitModell::headerData(int abschnitt, Qt::Orientation richtung, int rolle) const {
    if (rolle != Qt::DisplayRole)
        return QAbstractTableModel::headerData(abschnitt, richtung, rolle);
    if (richtung == Qt::Vertical)
        return abschnitt + 1;
    if (abschnitt < 0 || abschnitt >= columnCount())
        return QVariant();
    return m_spalten[std::size_t(abschnitt)].titel;
}

void KlassenarbeitModell::setze_lerngruppe(const std::optional<Lerngruppe>& gruppe) {
    m_lerngruppe = gruppe;
    // The group is used only for the hint on the name cell, so column 0 is enough.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void KlassenarbeitModell::uebernimm_lerngruppe(const Lerngruppe& gruppe) {
    beginResetModel();
    uebernimm_schueler(m_blatt, gruppe);
    // Regraded before the reset ends, so a view that reads afterwards finds a result for each new
    // row.
    m_bewertungen = bewerte_alle(m_blatt);
    if (m_blatt.eingetragen_am)
        m_blatt.geaendert_nach_eintrag = true;
    m_lerngruppe = gruppe;
    endResetModel();
    Q_EMIT geaendert();
}

void KlassenarbeitModell::loese_lerngruppe() {
    m_blatt.lerngruppe.clear();
    for (Schueler& s : m_blatt.zeilen)
        s.schueler_id.clear();
    m_lerngruppe.reset();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
    Q_EMIT geaendert();
}

QString KlassenarbeitModell::_zellen_hinweis(int zeile, int spalte) const {
    const Spalte& c = m_spalten[std::size_t(spalte)];
    // The group hint needs the loaded group to be the one the sheet names; a group with another id
    // says nothing about these rows. Where it applies, it takes precedence over the column's own
    // hint.
    if (spalte == 0 && m_lerngruppe && !m_blatt.lerngruppe.isEmpty() &&
        m_lerngruppe->id == m_blatt.lerngruppe &&
        nicht_in_gruppe(m_blatt.zeilen[std::size_t(zeile)], *m_lerngruppe))
        return QStringLiteral("Nicht in der Lerngruppe %1 %2.")
            .arg(m_lerngruppe->klasse, m_lerngruppe->fach)
            .simplified();
    return c.hinweis ? c.hinweis(m_bewertungen[std::size_t(zeile)]) : QString();
}

QVariant KlassenarbeitModell::data(const QModelIndex& index, int rolle) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const int zeile = index.row(), spalte = index.column();
    const Schueler& s = m_blatt.zeilen[std::size_t(zeile)];
    const Bewertung& b = m_bewertungen[std::size_t(zeile)];
    const Spalte& c = m_spalten[std::size_t(spalte)];

    // An input shows what was typed, a computed column its text.
    const auto text = [&]() -> QString {
        return c.ist_eingabe() ? c.eingabe(s) : c.text(ZeilenSicht{m_blatt, s, b});
    };

    // "•••" for the projector: the name stays, every value goes.
    const auto gezeigt = [&]() -> QString {
        const QString t = text();
        return m_verdeckt && spalte != 0 && !t.isEmpty() ? QStringLiteral("•••") : t;
    };
    switch (rolle) {
    case Qt::DisplayRole:
        return gezeigt();
    case Qt::EditRole:
        // Must stay unmasked: editors start from this text, and setData compares against it to
        // spot an unchanged cell.
        return text();
    case Qt::AccessibleTextRole: {
        if (m_verdeckt && spalte != 0)
            return gezeigt();
        const QString hinweis = _zellen_hinweis(zeile, spalte);
        return hinweis.isEmpty() ? text() : text() + QStringLiteral(" – ") + hinweis;
    }
    case Qt::ToolTipRole: {
        const QString hinweis = _zellen_hinweis(zeile, spalte);
        return hinweis.isEmpty() ? QVariant() : QVariant(hinweis);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (c.rechts ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole: {
        const QString hinweis = _zellen_hinweis(zeile, spalte);
        if (hinweis.isEmpty())
            return QVariant();
        // Red for a value that counts nowhere, yellow for a graded hint.
        const bool fehler = b.art == Bewertung::Art::Ungueltig;
        // The kind of result belongs to the whole row, so each hinted cell of an invalid row turns
        // red, a group hint on the name included.
        return QBrush(fehler ? QColor(0xf8, 0xd7, 0xda) : QColor(0xff, 0xf3, 0xcd));
    }
    case Qt::ForegroundRole:
        if (c.grau_ohne_note && b.art != Bewertung::Art::Benotet)
            return QBrush(QColor(0x88, 0x88, 0x88));
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags KlassenarbeitModell::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (ist_eingabe_spalte(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

// Only stores the text. setData and fuege_ein regrade and signal afterwards, which lets a pasted
// row be graded once instead of per cell.
void KlassenarbeitModell::_setze_zelle(int zeile, int spalte, const QString& text) {
    Schueler& s = m_blatt.zeilen[std::size_t(zeile)];
    // Rows from setze_blatt are taken as they come and may hold fewer entries than there are
    // tasks.
    s.aufgaben.resize(qsizetype(m_blatt.aufgaben.size()));
    m_spalten[std::size_t(spalte)].setze(s, text);
}

bool KlassenarbeitModell::setData(const QModelIndex& index, const QVariant& wert, int rolle) {
    if (!index.isValid() || rolle != Qt::EditRole || !ist_eingabe_spalte(index.column()))
        return false;
    const QString text = wert.toString();
    // Closing an editor without a change succeeds but must not mark the sheet as changed or emit
    // signals.
    if (data(index, Qt::EditRole).toString() == text)
        return true;
    _setze_zelle(index.row(), index.column(), text);
    m_bewertungen[std::size_t(index.row())] =
        bewerte(m_blatt, m_blatt.zeilen[std::size_t(index.row())]);
    if (m_blatt.eingetragen_am)
        m_blatt.geaendert_nach_eintrag = true;
    // The whole row is announced, since one input can change the computed cells beside it.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    Q_EMIT geaendert();
    return true;
}

int KlassenarbeitModell::haenge_zeile_an() {
    const int zeile = rowCount();
    beginInsertRows(QModelIndex(), zeile, zeile);
    Schueler s;
    s.aufgaben.resize(qsizetype(m_blatt.aufgaben.size()));
    m_blatt.zeilen.push_back(s);
    // Added before endInsertRows(), because a view may ask for the new row's data as soon as that
    // call signals.
    m_bewertungen.push_back(bewerte(m_blatt, s));
    endInsertRows();
    Q_EMIT geaendert();
    return zeile;
}

int KlassenarbeitModell::entferne_zeilen(QList<int> zeilen) {
    // Working from the highest row down keeps the remaining numbers valid: {2, 5, 2} becomes {5,
    // 2}, and removing row 5 does not move row 2. Sorting also puts repeats side by side, as
    // std::unique needs.
    std::sort(zeilen.begin(), zeilen.end(), std::greater<>());
    zeilen.erase(std::unique(zeilen.begin(), zeilen.end()), zeilen.end());
    int weg = 0;
    for (const int zeile : zeilen) {
        if (zeile < 0 || zeile >= rowCount())
            continue;
        beginRemoveRows(QModelIndex(), zeile, zeile);
        m_blatt.zeilen.erase(m_blatt.zeilen.begin() + zeile);
        m_bewertungen.erase(m_bewertungen.begin() + zeile);
        endRemoveRows();
        ++weg;
    }
    if (weg > 0)
        Q_EMIT geaendert();
    return weg;
}

int KlassenarbeitModell::fuege_ein(int zeile, int spalte, const QList<QStringList>& block) {
    QList<int> spalten; // the input columns from `spalte` on
    for (int c = std::max(0, spalte); c < columnCount(); ++c) {
        if (ist_eingabe_spalte(c))
            spalten.append(c);
    }
    if (block.isEmpty() || spalten.isEmpty() || zeile < 0)
        return 0;
    // One past the last row of the block. With 3 rows, a block of 4 pasted at row 2 ends at 6, so
    // rows 3 to 5 are inserted.
    const int neue_ende = zeile + int(block.size());
    if (neue_ende > rowCount()) {
        beginInsertRows(QModelIndex(), rowCount(), neue_ende - 1);
        while (m_blatt.zeilen.size() < std::size_t(neue_ende)) {
            Schueler leer; // each with an id of its own
            leer.aufgaben.resize(qsizetype(m_blatt.aufgaben.size()));
            m_blatt.zeilen.push_back(leer);
        }
        // Default results keep data() within bounds when endInsertRows() makes views read the new
        // rows; the loop below grades the rows of the block.
        m_bewertungen.resize(std::size_t(neue_ende));
        endInsertRows();
    }
    int gesetzt = 0;
    for (int r = 0; r < block.size(); ++r) {
        const QStringList& felder = block[r];
        // Fields beyond the last input column are dropped, and a short line leaves the remaining
        // cells of its row alone.
        for (int c = 0; c < felder.size() && c < spalten.size(); ++c) {
            _setze_zelle(zeile + r, spalten[c], trimme(felder[c]));
            ++gesetzt;
        }
        m_bewertungen[std::size_t(zeile + r)] =
            bewerte(m_blatt, m_blatt.zeilen[std::size_t(zeile + r)]);
    }
    if (m_blatt.eingetragen_am && gesetzt > 0)
        m_blatt.geaendert_nach_eintrag = true;
    Q_EMIT dataChanged(index(zeile, 0), index(neue_ende - 1, columnCount() - 1));
    Q_EMIT geaendert();
    return gesetzt;
}

// Names at rows 0 and 2 make the list start at row 3, so the gap at row 1 stays. Each name becomes
// a line of one field, so fuege_ein touches only the name column of rows that already exist.
int KlassenarbeitModell::uebernimm_namen(const QStringList& namen) {
    QList<QStringList> block;
    int zeile = 0;
    // Past the last row that holds a name: the list continues below it.
    for (int r = rowCount() - 1; r >= 0; --r) {
        if (!trimme(m_blatt.zeilen[std::size_t(r)].name).isEmpty()) {
            zeile = r + 1;
            break;
        }
    }
    for (const QString& n : namen)
        block.append(QStringList{n});
    fuege_ein(zeile, 0, block);
    return int(namen.size());
}

QString KlassenarbeitModell::pruefe(int spalte, const QString& text) const {
    if (!ist_eingabe_spalte(spalte) || spalte == 0 || trimme(text).isEmpty())
        return QString();
    // Grades the text on a throwaway sheet with a single pupil, so checking while typing leaves
    // the model untouched and ignores the row's other cells.
    Klassenarbeit probe;
    probe.modus = m_blatt.modus;
    // Stands in for the sheet's own maximum, which therefore plays no part in this check.
    probe.maximalpunkte = QStringLiteral("1e300");
    probe.schluessel = m_blatt.schluessel;
    probe.grenzen = m_blatt.grenzen;
    Schueler s;
    // A task column is checked against its own task alone. That task becomes number 0 of the
    // probe, whatever k is, hence value(0) below.
    if (const int k = m_spalten[std::size_t(spalte)].aufgabe; k >= 0) {
        probe.aufgaben = {m_blatt.aufgaben[std::size_t(k)]};
        s.aufgaben = {text};
        const Bewertung b = bewerte(probe, s);
        return b.aufgaben_hinweise.value(0);
    }
    s.wert = text;
    const Bewertung b = bewerte(probe, s);
    // A hint on a result that is not invalid is held back here; the cell itself shows it once the
    // text is stored.
    return b.art == Bewertung::Art::Ungueltig ? b.hinweis : QString();
}

} // namespace zw
