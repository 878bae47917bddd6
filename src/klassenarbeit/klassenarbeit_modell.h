#pragma once

#include "klassenarbeit/klassenarbeit.h"
#include "klassenarbeit/klassenarbeit_beschreibung.h"
#include "notenbuch/notenbuch_verknuepfung.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <optional>

namespace zw {

// The rows of a sheet as a table for a view: the columns of the sheet's
// description that stand in the table (Name, the tasks (if any), the points
// or errors, then the computed Note, Notentext and, in points mode,
// Prozent), as Qt's Editable Tree Model holds its headers once. Every grade comes from bewerte, the
// same code as the one-pupil road. An edit changes the sheet, regrades its row and says
// geaendert().
class KlassenarbeitModell : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit KlassenarbeitModell(QObject* eltern = nullptr);

    void setze_blatt(const Klassenarbeit& blatt);

    // The gradebook group the sheet names, as read (none: not chosen or not
    // readable): a name cell of a row that is not one of its pupils shows
    // so (tooltip and colour).
    void setze_lerngruppe(const std::optional<Lerngruppe>& gruppe);

    // The sheet names `gruppe` and its rows become the group's pupils
    // (uebernimm_schueler); the sheet changes as one edit.
    void uebernimm_lerngruppe(const Lerngruppe& gruppe);
    // The sheet names no group any more; its rows stay, without pupil ids.
    void loese_lerngruppe();
    const Klassenarbeit& blatt() const { return m_blatt; }
    const std::vector<Bewertung>& bewertungen() const { return m_bewertungen; }

    // Changes of the head that may change cells (maximum, tasks, form):
    // every row is regraded and its cells announced (dataChanged); a task
    // added or removed inserts or removes a column. The view keeps its
    // current cell and selection. `aendern` edits the sheet. `werte` says
    // whether grades may change (then an entered sheet remembers that it
    // changed since).
    template <typename F> void aendere_kopf(F&& aendern, bool werte = true) {
        Klassenarbeit neu = m_blatt;
        aendern(neu);
        _uebernimm_kopf(std::move(neu), werte);
    }

    // Changes of head fields that no cell shows and no grade depends on
    // (title, subject, class, date, ...): the sheet changes, the table not.
    template <typename F> void aendere_text(F&& aendern) {
        aendern(m_blatt);
        Q_EMIT geaendert();
    }

    // After "Ergebnisse eintragen" or settling a pending entry: takes what
    // `nach` says about entering (the time, the records, the pending entry).
    void setze_eingetragen(const Klassenarbeit& nach);

    int rowCount(const QModelIndex& eltern = QModelIndex()) const override;
    int columnCount(const QModelIndex& eltern = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int rolle = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& wert, int rolle = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int abschnitt, Qt::Orientation richtung,
                        int rolle = Qt::DisplayRole) const override;

    // Columns: the name is 0; the value column follows the tasks.
    int wert_spalte() const { return _spalte(QStringLiteral("wert")); }
    int note_spalte() const { return _spalte(QStringLiteral("note")); }
    bool ist_eingabe_spalte(int spalte) const;
    const std::vector<Spalte>& spalten() const { return m_spalten; }

    // Appends an empty row; returns its number.
    int haenge_zeile_an();

    // Removes the rows `zeilen` (any order, repeats and rows out of range
    // ignored); the other rows keep their ids. Returns how many went.
    int entferne_zeilen(QList<int> zeilen);

    // Fills a pasted block from (zeile, spalte) down and right over the input
    // columns (computed columns are skipped), adding rows as needed. Returns
    // the number of cells set.
    int fuege_ein(int zeile, int spalte, const QList<QStringList>& block);

    // Names from a class list: into the empty name cells from the top, the
    // rest as new rows. Returns how many were added.
    int uebernimm_namen(const QStringList& namen);

    // While grades are hidden (for a projector) every cell but the name
    // shows "•••" when it holds anything; editing gets the real text.
    void setze_verdeckt(bool verdeckt);

    // Why a cell's text would count nowhere (for the editor while typing),
    // empty when it is fine or only a hint.
    QString pruefe(int spalte, const QString& text) const;

Q_SIGNALS:
    // The sheet changed (a cell, a row, the head).
    void geaendert();

private:
    void _setze_zelle(int zeile, int spalte, const QString& text);
    void _uebernimm_kopf(Klassenarbeit neu, bool werte);
    QString _zellen_hinweis(int zeile, int spalte) const;
    int _spalte(const QString& schluessel) const;

    Klassenarbeit m_blatt;
    std::vector<Spalte> m_spalten; // the description's columns of the table
    std::vector<Bewertung> m_bewertungen;
    bool m_verdeckt = false;
    std::optional<Lerngruppe> m_lerngruppe;
};

} // namespace zw
