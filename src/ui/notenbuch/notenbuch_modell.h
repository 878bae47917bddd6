#pragma once

#include "notenbuch/notenbuch.h"
#include "notenbuch/notenbuch_rechnung.h"
#include "notenbuch/notenbuch_verknuepfung.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QUndoStack;

namespace zw {

// The gradebook as a spreadsheet: a row per pupil on the lists (those who
// left keep their grades and are not shown), the name, the grade columns
// grouped by area (each area's columns by date, then the area's mean), the
// total, the suggestion, its flags, the decision and its reason at the
// report moment shown. Every change the teacher makes is one step on the
// undo stack; the computed cells of a changed row are worked out anew at
// once, the rest of the table stays.
class NotenbuchModell : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Art { Name, Note, Mittel, Gesamt, Vorschlag, Hinweise, Entscheidung, Begruendung };
    struct Spalte {
        Art art;
        int index = -1; // the column's index in leistungen (Note), the area (Mittel)
    };

    explicit NotenbuchModell(QObject* eltern = nullptr);

    // Shows `gruppe` (the undo steps of the one before are dropped). Class
    // sheets that name the group and are not linked yet get their column;
    // the linked columns' grades are read from their sheets.
    void setze_gruppe(const Lerngruppe& gruppe);

    // Reads the linked sheets again (a sheet corrected, moved to the trash)
    // and works every row out anew; the typed grades and the undo steps stay.
    void lies_verknuepfungen();
    // Where linked sheets are read from (tests: sheets in memory); the data
    // folder unless set. Sheets naming the group come from `der_gruppe`.
    void
    setze_klassenarbeiten(std::function<KlassenarbeitLader()> lader,
                          std::function<std::vector<Klassenarbeit>(const QString&)> der_gruppe);
    // Why the linked column `leistung` (index into leistungen) shows no
    // grades ("Klassenarbeit nicht mehr vorhanden" or why the sheet can't
    // be read); empty for a column that is not linked or whose sheet was read.
    QString verknuepfungs_fehler(int leistung) const;
    const Lerngruppe& gruppe() const { return m_gruppe; }
    bool hat_gruppe() const { return !m_gruppe.id.isEmpty(); }

    void setze_zeitpunkt(Zeitpunkt zeitpunkt);
    Zeitpunkt zeitpunkt() const { return m_zeitpunkt; }

    // Read-only: another instance holds the group.
    void setze_nur_lesen(bool nur_lesen);
    bool nur_lesen() const { return m_nur_lesen; }

    // While grades are hidden every value shows "•••".
    void setze_verdeckt(bool verdeckt);

    // A new grade column ("+ Note"), at its place in its area.
    void fuege_leistung_hinzu(const Leistung& leistung);

    QUndoStack* undo() const { return m_undo; }

    const Spalte& spalte(int spalte) const { return m_spalten[std::size_t(spalte)]; }
    // The column of grade column `leistung` (index into leistungen), or -1.
    int spalte_der_leistung(int leistung) const;
    int spalte_der_art(Art art) const;
    // The index into schueler of a row.
    int schueler_der_zeile(int zeile) const { return m_zeilen[std::size_t(zeile)]; }
    const Ergebnis& ergebnis(int zeile) const;

    // Why `text` can't stand in the cell's column (German), or empty.
    QString pruefe(int spalte, const QString& text) const;

    // A block pasted from a spreadsheet, from (zeile, spalte) on, as one step;
    // cells that take no input (names, computed ones) are skipped.
    void fuege_ein(int zeile, int spalte, const QList<QStringList>& block);
    // Empties the cells as one step.
    void leere(const QModelIndexList& zellen);

    int rowCount(const QModelIndex& eltern = {}) const override;
    int columnCount(const QModelIndex& eltern = {}) const override;
    QVariant data(const QModelIndex& index, int rolle = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& wert, int rolle = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int abschnitt, Qt::Orientation richtung,
                        int rolle = Qt::DisplayRole) const override;

    // One change of a cell, before and after (the undo stack's record).
    struct Aenderung {
        QString schueler_id;
        int leistung = -1; // a grade; -1: the decision of `zeitpunkt`
        Zeitpunkt zeitpunkt = Zeitpunkt::Halbjahr;
        QString alt, neu;
        std::optional<Entscheidung> alt_e, neu_e;
    };
    // Applies the changes (or their reverse) and works the rows out anew;
    // the undo commands call it.
    void wende_an(const std::vector<Aenderung>& aenderungen, bool rueckwaerts);

Q_SIGNALS:
    // The group changed (a cell, a column): the window saves it.
    void geaendert();

private:
    void _baue_spalten();
    void _rechne_alle();
    void _rechne_zeile(int schueler);
    bool _eingabe(int spalte) const;
    // The change typing `text` into (zeile, spalte) makes; nullopt when it is
    // none or the text is refused (a decision that is not 1 to 6).
    std::optional<Aenderung> _aenderung(int zeile, int spalte, const QString& text);
    void _schritt(std::vector<Aenderung> aenderungen, const QString& text);

    // Reads the linked sheets into m_gruppe; true when a column was added.
    bool _loese();

    Lerngruppe m_gruppe;
    std::function<KlassenarbeitLader()> m_lader;
    std::function<std::vector<Klassenarbeit>(const QString&)> m_der_gruppe;
    QHash<QString, QString> m_verknuepfungs_fehler; // per column id
    Zeitpunkt m_zeitpunkt = Zeitpunkt::Halbjahr;
    bool m_nur_lesen = false;
    bool m_verdeckt = false;
    std::vector<Spalte> m_spalten;
    std::vector<int> m_zeilen;          // pupils on the lists
    std::vector<int> m_zeile_von;       // pupil -> row, -1 when not shown
    std::vector<Ergebnis> m_ergebnisse; // per pupil at the moment shown
    QHash<QString, int> m_schueler_index;
    QUndoStack* m_undo = nullptr;
};

} // namespace zw
