/*
 * Turns one group of pupils with their grades into a Qt table and turns edits of that table back
 * into undoable changes of the group. Loading a group resolves its linked class sheets, lays out
 * columns and rows, and works out the results that data() then reads. Typing, pasting and emptying
 * cells meet in _aenderung(), which records before and after; the undo stack then applies the
 * records through wende_an(), which recalculates the rows touched and emits geaendert(). The
 * column list, the row maps and the results are derived from m_gruppe and must be rebuilt in that
 * order whenever its columns or pupils change.
 */
#include "ui/notenbuch/notenbuch_modell.h"

#include "common/fehler.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "ui/noten_ausblenden.h"

#include <QBrush>
#include <QColor>
#include <QUndoStack>

#include <algorithm>

namespace zw {

namespace {

// Red marks a grade text that can't be read and, as background, a whole linked column whose sheet
// failed to load. The red text also marks the flags of a pupil whose reason is missing.
const QColor ROT_HINTERGRUND(0xf8, 0xd7, 0xda);
const QColor ROT_TEXT(0xa1, 0x1d, 0x2a);
// Background of cells that take no typing: the computed columns and the grades that come from a
// linked sheet.
const QColor RECHNUNG_HINTERGRUND(0xf3, 0xf6, 0xf9);

// One step of the teacher's: a typed cell, a pasted block, emptied cells.
class Schritt : public QUndoCommand {
public:
    // The step takes over the records but only points to the model. The stack holding the steps is
    // a child of that model, so the pointer stays valid for as long as a step exists.
    Schritt(NotenbuchModell* modell, std::vector<NotenbuchModell::Aenderung> aenderungen,
            const QString& text)
        : QUndoCommand(text), m_modell(modell), m_aenderungen(std::move(aenderungen)) {}
    // QUndoStack::push() calls redo() at once, so this is also how a change gets into the group
    // the first time, not only after an undo.
    void redo() override { m_modell->wende_an(m_aenderungen, false); }
    void undo() override { m_modell->wende_an(m_aenderungen, true); }

private:
    NotenbuchModell* m_modell;
    std::vector<NotenbuchModell::Aenderung> m_aenderungen;
};

// The decision of one pupil at one report moment. A pupil without an entry and an entry whose slot
// for the moment is empty both give nullopt.
std::optional<Entscheidung> _entscheidung(const Lerngruppe& g, const QString& id, Zeitpunkt z) {
    const auto it = g.entscheidungen.constFind(id);
    return it == g.entscheidungen.constEnd() ? std::nullopt : (*it)[std::size_t(z)];
}

// Writes or clears one of the two slots. The map holds no entry with both slots empty on leaving
// here, so undoing a pupil's first decision leaves the group as it was before.
void _setze_entscheidung(Lerngruppe& g, const QString& id, Zeitpunkt z,
                         const std::optional<Entscheidung>& e) {
    auto it = g.entscheidungen.find(id);
    if (it == g.entscheidungen.end()) {
        // Clearing what isn't there must not create an empty entry.
        if (!e)
            return;
        it = g.entscheidungen.insert(id, {});
    }
    (*it)[std::size_t(z)] = e;
    if (!(*it)[0] && !(*it)[1])
        g.entscheidungen.erase(it);
}

// Day and month for the column head; a column without a valid date shows a dash.
QString _kopf_datum(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.")) : QStringLiteral("–");
}

} // namespace

NotenbuchModell::NotenbuchModell(QObject* eltern)
    : QAbstractTableModel(eltern), m_undo(new QUndoStack(this)) {}

// The undo steps must go with the old group, because they name grade columns by their index in its
// list. The links are resolved before the columns are built, since that can add a column. No
// geaendert() is emitted here, so merely showing a group doesn't ask for a save.
void NotenbuchModell::setze_gruppe(const Lerngruppe& gruppe) {
    beginResetModel();
    m_gruppe = gruppe;
    m_undo->clear();
    // A column added for a sheet is saved with the group's next change.
    _loese();
    _baue_spalten();
    _rechne_alle();
    endResetModel();
}

// Only stores the two sources; they are first used by the next setze_gruppe() or
// lies_verknuepfungen().
void NotenbuchModell::setze_klassenarbeiten(
    std::function<KlassenarbeitLader()> lader,
    std::function<std::vector<Klassenarbeit>(const QString&)> der_gruppe) {
    m_lader = std::move(lader);
    m_der_gruppe = std::move(der_gruppe);
}

// Adds columns for sheets not linked yet, then reads the grades of the linked ones into m_gruppe.
// The errors are collected anew on each run, so a sheet that can be read again loses its warning.
// The caller has to rebuild columns and results afterwards.
bool NotenbuchModell::_loese() {
    m_verknuepfungs_fehler.clear();
    if (!hat_gruppe())
        return false;
    int neu = 0;
    KlassenarbeitLader lader;
    // The folder can't be listed: every linked column shows why, the
    // gradebook goes on.
    QString ordner_fehler;
    // Either call may throw. If only the second does, neu already holds the number of added
    // columns, so the caller still learns that the table has to be rebuilt.
    try {
        neu = ergaenze_verknuepfungen(m_gruppe, m_der_gruppe
                                                    ? m_der_gruppe(m_gruppe.id)
                                                    : klassenarbeiten_der_gruppe(m_gruppe.id));
        lader = m_lader ? m_lader() : klassenarbeiten_im_ordner();
    } catch (const Fehler& f) {
        ordner_fehler = f.beschreibung();
    } catch (const std::exception& f) {
        ordner_fehler = QString::fromLocal8Bit(f.what());
    }
    // A loader that answers each request with the folder's error lets the loop below run the same
    // way as in the good case. The text is captured by value, as the lambda has to carry its own
    // copy.
    if (!lader)
        lader = [ordner_fehler](const QString&) {
            return GeladeneKlassenarbeit{std::nullopt, ordner_fehler};
        };
    // Errors are kept under the column's id, not its index, and only for columns whose sheet gave
    // nothing.
    for (const VerknuepfungsStand& st : loese_verknuepfungen(m_gruppe, lader)) {
        if (!st.vorhanden)
            m_verknuepfungs_fehler.insert(st.leistung, st.fehler);
    }
    return neu > 0;
}

// Compares the state before and after reading and does as little as needed: a full reset for a new
// column, nothing when all is equal, otherwise a repaint. Only the new column emits geaendert(),
// and not in read-only mode, where the group must not be saved.
void NotenbuchModell::lies_verknuepfungen() {
    if (!hat_gruppe())
        return;
    const std::vector<Leistung> vorher = m_gruppe.leistungen;
    const QHash<QString, QString> fehler_vorher = m_verknuepfungs_fehler;
    if (_loese()) {
        // A new column: the table is built anew.
        beginResetModel();
        _baue_spalten();
        _rechne_alle();
        endResetModel();
        if (!m_nur_lesen)
            Q_EMIT geaendert();
        return;
    }
    // Nothing changed in the sheets: the table, its current cell and an
    // open editor stay as they are.
    if (m_gruppe.leistungen == vorher && m_verknuepfungs_fehler == fehler_vorher)
        return;
    // Sheet grades feed the means, totals and suggestions of potentially every row, so all results
    // are worked out before the views are told.
    _rechne_alle();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    // The heads are repainted too, because they carry the sign for a linked or unreadable sheet.
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString NotenbuchModell::verknuepfungs_fehler(int leistung) const {
    if (leistung < 0 || leistung >= int(m_gruppe.leistungen.size()))
        return {};
    return m_verknuepfungs_fehler.value(m_gruppe.leistungen[std::size_t(leistung)].id);
}

// The columns are the same at both moments, so only the results are worked out anew. The early
// return spares the views a reset, which would lose the current cell. Undo steps carry their own
// moment and stay valid across the switch.
void NotenbuchModell::setze_zeitpunkt(Zeitpunkt zeitpunkt) {
    if (zeitpunkt == m_zeitpunkt)
        return;
    beginResetModel();
    m_zeitpunkt = zeitpunkt;
    _rechne_alle();
    endResetModel();
}

// flags() reads the switch, so editing, pasting and emptying cells all follow it. The range is
// announced only when there are rows, as there is no cell (0, 0) otherwise.
void NotenbuchModell::setze_nur_lesen(bool nur_lesen) {
    m_nur_lesen = nur_lesen;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Changes only what data() hands out; the group and its results stay as they are.
void NotenbuchModell::setze_verdeckt(bool verdeckt) {
    m_verdeckt = verdeckt;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The grade is appended to the list, whatever its date, so the indices held by earlier undo steps
// still point to the same columns; _baue_spalten() finds its place on screen. Adding a column is
// not an undo step itself.
void NotenbuchModell::fuege_leistung_hinzu(const Leistung& leistung) {
    beginResetModel();
    m_gruppe.leistungen.push_back(leistung);
    _baue_spalten();
    // A new Schulaufgabe can change every pupil's area weights.
    _rechne_alle();
    endResetModel();
    Q_EMIT geaendert();
}

// Derives rows and columns from the group. Example: grade 0 is in area 1, grades 1 and 2 are in
// area 0, and 2 is the older of them. The columns are then Name, grade 2, grade 1, mean of area 0,
// grade 0, mean of area 1, followed by the five closing columns, eleven in all.
void NotenbuchModell::_baue_spalten() {
    m_spalten.clear();
    m_zeilen.clear();
    // Two maps that must match: with three pupils of whom the second has left, m_zeilen is {0, 2}
    // and m_zeile_von is {0, -1, 1}.
    m_zeile_von.assign(m_gruppe.schueler.size(), -1);
    m_schueler_index.clear();
    for (std::size_t i = 0; i < m_gruppe.schueler.size(); ++i) {
        // Pupils who left are entered as well, so an undo step that names one still finds the
        // index.
        m_schueler_index.insert(m_gruppe.schueler[i].id, int(i));
        if (!m_gruppe.schueler[i].ausgetreten) {
            m_zeile_von[i] = int(m_zeilen.size());
            m_zeilen.push_back(int(i));
        }
    }
    if (!hat_gruppe())
        return;
    m_spalten.push_back({Art::Name});
    for (int b = 0; b < int(m_gruppe.regeln.bereiche.size()); ++b) {
        std::vector<int> leistungen;
        for (int l = 0; l < int(m_gruppe.leistungen.size()); ++l) {
            if (m_gruppe.leistungen[std::size_t(l)].bereich == b)
                leistungen.push_back(l);
        }
        // Stable, so grades of the same day keep the order in which they stand in the list.
        std::stable_sort(leistungen.begin(), leistungen.end(), [this](int a, int c) {
            return m_gruppe.leistungen[std::size_t(a)].datum <
                   m_gruppe.leistungen[std::size_t(c)].datum;
        });
        for (int l : leistungen)
            m_spalten.push_back({Art::Note, l});
        m_spalten.push_back({Art::Mittel, b});
    }
    for (Art art :
         {Art::Gesamt, Art::Vorschlag, Art::Hinweise, Art::Entscheidung, Art::Begruendung})
        m_spalten.push_back({art});
}

// One result per pupil, in the order of schueler and including those not shown. The vector is
// therefore indexed by pupil, never by row.
void NotenbuchModell::_rechne_alle() {
    m_ergebnisse = hat_gruppe() ? berechne_alle(m_gruppe, m_zeitpunkt) : std::vector<Ergebnis>{};
}

// Takes the pupil's index, not the row, and relies on _rechne_alle() having sized the vector.
void NotenbuchModell::_rechne_zeile(int schueler) {
    m_ergebnisse[std::size_t(schueler)] = berechne(m_gruppe, schueler, m_zeitpunkt);
}

// Searches the columns because their order on screen differs from the list's. A grade whose area
// is not among the group's areas has no column and gives -1.
int NotenbuchModell::spalte_der_leistung(int leistung) const {
    for (std::size_t s = 0; s < m_spalten.size(); ++s) {
        if (m_spalten[s].art == Art::Note && m_spalten[s].index == leistung)
            return int(s);
    }
    return -1;
}

// Gives the first column of the kind. That is the only one for the name and the closing columns,
// but Note and Mittel can occur several times.
int NotenbuchModell::spalte_der_art(Art art) const {
    for (std::size_t s = 0; s < m_spalten.size(); ++s) {
        if (m_spalten[s].art == art)
            return int(s);
    }
    return -1;
}

// Takes a visible row and goes through the row map; the row must exist.
const Ergebnis& NotenbuchModell::ergebnis(int zeile) const {
    return m_ergebnisse[std::size_t(schueler_der_zeile(zeile))];
}

// A flat table: a valid parent is a cell, and cells have no children.
int NotenbuchModell::rowCount(const QModelIndex& eltern) const {
    return eltern.isValid() ? 0 : int(m_zeilen.size());
}

int NotenbuchModell::columnCount(const QModelIndex& eltern) const {
    return eltern.isValid() ? 0 : int(m_spalten.size());
}

// Answers for the column alone. Read-only mode and the condition on the single row are added in
// flags().
bool NotenbuchModell::_eingabe(int spalte) const {
    const Spalte& sp = m_spalten[std::size_t(spalte)];
    // A linked column's grades are the sheet's: corrected there, not here.
    if (sp.art == Art::Note)
        return m_gruppe.leistungen[std::size_t(sp.index)].klassenarbeit.isEmpty();
    return sp.art == Art::Entscheidung || sp.art == Art::Begruendung;
}

// The message is binding for the decision and the reason only. For a grade it merely explains:
// setData() accepts the text all the same and data() shows it in red.
QString NotenbuchModell::pruefe(int spalte, const QString& text) const {
    const QString t = trimme(text);
    switch (m_spalten[std::size_t(spalte)].art) {
    case Art::Note:
        return notencode_fehler(t);
    case Art::Entscheidung:
        // Empty is allowed, as it withdraws the decision.
        if (t.isEmpty())
            return {};
        // Exactly one digit: "4" passes, while "0", "7", "3+" and "10" are refused. _aenderung()
        // relies on this when it turns the text into a number.
        if (t.size() == 1 && t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('6'))
            return {};
        return QStringLiteral("Die Zeugnisnote ist eine ganze Note von 1 bis 6.");
    case Art::Begruendung:
        // Measured after trimming, so blanks around the text don't count.
        if (t.size() > NOTENBUCH_HOECHSTENS_TEXT)
            return QStringLiteral("Eine Begründung hat höchstens %1 Zeichen.")
                .arg(anzahl_text(NOTENBUCH_HOECHSTENS_TEXT));
        return {};
    default:
        return {};
    }
}

QVariant NotenbuchModell::data(const QModelIndex& index, int rolle) const {
    if (!index.isValid())
        return {};
    const Spalte& sp = m_spalten[std::size_t(index.column())];
    const int schueler = schueler_der_zeile(index.row());
    const NotenbuchSchueler& s = m_gruppe.schueler[std::size_t(schueler)];
    const Ergebnis& e = m_ergebnisse[std::size_t(schueler)];
    if (rolle == Qt::DisplayRole || rolle == Qt::EditRole) {
        QString text;
        switch (sp.art) {
        case Art::Name:
            // Returned before the masking below, so names stay readable while grades are hidden.
            return s.anzeigename;
        case Art::Note:
            text = m_gruppe.leistungen[std::size_t(sp.index)].noten.value(s.id);
            break;
        case Art::Mittel: {
            const Bereichsergebnis& b = e.bereiche[std::size_t(sp.index)];
            // A mean "2,50" from four grades reads "2,50 (4)"; an area without a mean stays blank
            // instead of showing a bare count.
            text =
                b.text.isEmpty() ? QString() : QStringLiteral("%1 (%2)").arg(b.text).arg(b.anzahl);
            break;
        }
        case Art::Gesamt:
            text = e.gesamt_text;
            break;
        case Art::Vorschlag:
            text = e.vorschlag ? QString::number(*e.vorschlag) : QString();
            break;
        case Art::Hinweise: {
            QStringList h;
            for (const Hinweis& x : e.hinweise)
                h << x.text;
            text = h.join(QStringLiteral("; "));
            break;
        }
        case Art::Entscheidung:
            text = e.entscheidung ? QString::number(*e.entscheidung) : QString();
            break;
        case Art::Begruendung:
            text = e.begruendung;
            // Line breaks become blanks only for display. The edit text keeps them, or opening and
            // closing the editor would lose them.
            if (rolle == Qt::DisplayRole)
                text = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
            break;
        }
        // Only the display is masked. An editor gets the real value, otherwise the dots could be
        // written back as a grade. Empty cells stay empty.
        if (rolle == Qt::DisplayRole && m_verdeckt && !text.isEmpty())
            return VERDECKT;
        return text;
    }
    if (rolle == Qt::TextAlignmentRole) {
        if (sp.art == Art::Name || sp.art == Art::Hinweise || sp.art == Art::Begruendung)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    }
    // Checked again from the stored text, since unreadable grades are kept in the group and not
    // turned away on input.
    const bool falsch =
        sp.art == Art::Note &&
        !notencode_fehler(m_gruppe.leistungen[std::size_t(sp.index)].noten.value(s.id)).isEmpty();
    const QString weg = sp.art == Art::Note ? verknuepfungs_fehler(sp.index) : QString();
    // Red comes first, so a linked column that failed is red although it would otherwise have the
    // tint of cells without input.
    if (rolle == Qt::BackgroundRole) {
        if (falsch || !weg.isEmpty())
            return QBrush(ROT_HINTERGRUND);
        if (!_eingabe(index.column()) && sp.art != Art::Name)
            return QBrush(RECHNUNG_HINTERGRUND);
        return {};
    }
    if (rolle == Qt::ForegroundRole) {
        if (falsch || (sp.art == Art::Hinweise && e.hat(HinweisArt::BegruendungFehlt)))
            return QBrush(ROT_TEXT);
        return {};
    }
    // The reason a sheet is missing outranks a complaint about a single grade. Flags and reasons
    // repeat their full text, because the cell may cut it off, but not while grades are hidden.
    if (rolle == Qt::ToolTipRole) {
        if (!weg.isEmpty())
            return weg;
        if (falsch)
            return notencode_fehler(m_gruppe.leistungen[std::size_t(sp.index)].noten.value(s.id));
        if (sp.art == Art::Name && !s.bemerkung.isEmpty())
            return s.bemerkung;
        if (!m_verdeckt && (sp.art == Art::Hinweise || sp.art == Art::Begruendung))
            return data(index, Qt::EditRole);
        return {};
    }
    return {};
}

// The one gate for input: views ask it before editing, and _aenderung() asks it for pasted and
// emptied cells.
Qt::ItemFlags NotenbuchModell::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || m_nur_lesen || !_eingabe(index.column()))
        return f;
    // A reason belongs to a decision, so its cell stays closed until the row's result at the
    // moment shown has one.
    if (m_spalten[std::size_t(index.column())].art == Art::Begruendung &&
        !ergebnis(index.row()).entscheidung)
        return f;
    return f | Qt::ItemIsEditable;
}

QVariant NotenbuchModell::headerData(int abschnitt, Qt::Orientation richtung, int rolle) const {
    // Counts the visible rows from 1, so the numbers have no gaps for pupils who left.
    if (richtung == Qt::Vertical) {
        return rolle == Qt::DisplayRole ? QVariant(abschnitt + 1) : QVariant();
    }
    if (abschnitt < 0 || abschnitt >= columnCount())
        return {};
    const Spalte& sp = m_spalten[std::size_t(abschnitt)];
    if (rolle == Qt::ToolTipRole && sp.art == Art::Note) {
        const Leistung& l = m_gruppe.leistungen[std::size_t(sp.index)];
        QString text = QStringLiteral("%1 – %2, %3, Gewicht %4")
                           .arg(l.titel, l.datum.toString(QStringLiteral("dd.MM.yyyy")),
                                m_gruppe.regeln.bereiche[std::size_t(l.bereich)].name)
                           .arg(l.gewicht);
        if (!l.klassenarbeit.isEmpty()) {
            const QString weg = verknuepfungs_fehler(sp.index);
            text += weg.isEmpty() ? QStringLiteral("\nDie Noten kommen aus der Klassenarbeit.")
                                  : QLatin1Char('\n') + weg;
        }
        return text;
    }
    if (rolle != Qt::DisplayRole)
        return {};
    switch (sp.art) {
    case Art::Name:
        return QStringLiteral("Name");
    case Art::Note: {
        const Leistung& l = m_gruppe.leistungen[std::size_t(sp.index)];
        // A linked column: 🔗, or ⚠ while its sheet can't be read.
        const QString zeichen = l.klassenarbeit.isEmpty()                  ? QString()
                                : verknuepfungs_fehler(sp.index).isEmpty() ? QStringLiteral(" 🔗")
                                                                           : QStringLiteral(" ⚠");
        // Three lines: for a linked grade of 12 March with weight 2 these are "12.03.", the art
        // followed by the link sign, and "×2".
        return QStringLiteral("%1\n%2%3\n×%4")
            .arg(_kopf_datum(l.datum), l.art, zeichen)
            .arg(l.gewicht);
    }
    case Art::Mittel:
        return QStringLiteral("Ø\n%1\n(Anzahl)")
            .arg(m_gruppe.regeln.bereiche[std::size_t(sp.index)].name);
    case Art::Gesamt:
        return QStringLiteral("Gesamt");
    case Art::Vorschlag:
        return QStringLiteral("Vorschlag");
    case Art::Hinweise:
        return QStringLiteral("Hinweise");
    case Art::Entscheidung:
        return QStringLiteral("Zeugnisnote");
    case Art::Begruendung:
        return QStringLiteral("Begründung");
    }
    return {};
}

// Works out what typing would change and leaves the group as it found it. It returns nullopt for a
// cell outside the table, a closed cell, a refused text and a text that changes nothing, so
// callers can pass any cell without checking first.
std::optional<NotenbuchModell::Aenderung> NotenbuchModell::_aenderung(int zeile, int spalte,
                                                                      const QString& text) {
    if (zeile < 0 || zeile >= rowCount() || spalte < 0 || spalte >= columnCount() ||
        !(flags(index(zeile, spalte)) & Qt::ItemIsEditable))
        return std::nullopt;
    const Spalte& sp = m_spalten[std::size_t(spalte)];
    const int schueler = schueler_der_zeile(zeile);
    Aenderung a;
    a.schueler_id = m_gruppe.schueler[std::size_t(schueler)].id;
    a.zeitpunkt = m_zeitpunkt;
    if (sp.art == Art::Note) {
        a.leistung = sp.index;
        a.alt = m_gruppe.leistungen[std::size_t(sp.index)].noten.value(a.schueler_id);
        // As the core keeps it: trimmed, an empty text no grade.
        Leistung probe;
        // Storing into an empty Leistung and reading back gives the text exactly as the group
        // would hold it. Comparing that form means that retyping a grade with extra blanks is no
        // change.
        setze_note(probe, a.schueler_id, text.left(NOTENBUCH_HOECHSTENS_NAME));
        a.neu = probe.noten.value(a.schueler_id);
        if (a.alt == a.neu)
            return std::nullopt;
        return a;
    }
    if (!pruefe(spalte, text).isEmpty())
        return std::nullopt;
    // The decision functions work on a whole group, so they are run on m_gruppe itself: note the
    // old state, apply, read the new state, put the old one back. This is why the method can't be
    // const.
    a.alt_e = _entscheidung(m_gruppe, a.schueler_id, m_zeitpunkt);
    if (sp.art == Art::Entscheidung) {
        const QString t = trimme(text);
        entscheide(m_gruppe, schueler, m_zeitpunkt,
                   t.isEmpty() ? std::nullopt : std::optional<int>(t.toInt()), jetzt().date());
    } else {
        begruende(m_gruppe, schueler, m_zeitpunkt, trimme(text));
    }
    a.neu_e = _entscheidung(m_gruppe, a.schueler_id, m_zeitpunkt);
    // Must come before the returns below; otherwise a rejected change would stay in the group
    // without an undo step.
    _setze_entscheidung(m_gruppe, a.schueler_id, m_zeitpunkt, a.alt_e);
    // Typing the same grade again keeps the decision's date.
    if (a.alt_e && a.neu_e && a.alt_e->note == a.neu_e->note &&
        a.alt_e->begruendung == a.neu_e->begruendung)
        return std::nullopt;
    // Catches the case where both are absent, such as emptying a cell that has no decision.
    if (a.alt_e == a.neu_e)
        return std::nullopt;
    return a;
}

// An empty list makes no step, so a paste that changes nothing leaves the undo stack alone.
// Pushing runs the step at once, so the group must still be in its old state here.
void NotenbuchModell::_schritt(std::vector<Aenderung> aenderungen, const QString& text) {
    if (aenderungen.empty())
        return;
    m_undo->push(new Schritt(this, std::move(aenderungen), text));
}

// Returns false only for a wrong role, an invalid index or a refused decision or reason. An
// unchanged value gives true but no step.
bool NotenbuchModell::setData(const QModelIndex& index, const QVariant& wert, int rolle) {
    if (rolle != Qt::EditRole || !index.isValid())
        return false;
    const QString text = wert.toString();
    if (!pruefe(index.column(), text).isEmpty() &&
        m_spalten[std::size_t(index.column())].art != Art::Note)
        return false;
    std::optional<Aenderung> a = _aenderung(index.row(), index.column(), text);
    if (a)
        _schritt({*a}, QStringLiteral("Eingabe"));
    return true;
}

// The block is cut off at the right and lower edge of the table and its lines may differ in
// length. Rows are the visible ones, so pupils who left are passed over.
void NotenbuchModell::fuege_ein(int zeile, int spalte, const QList<QStringList>& block) {
    std::vector<Aenderung> aenderungen;
    for (int r = 0; r < block.size() && zeile + r < rowCount(); ++r) {
        const QStringList& felder = block[r];
        for (int c = 0; c < felder.size() && spalte + c < columnCount(); ++c) {
            if (std::optional<Aenderung> a = _aenderung(zeile + r, spalte + c, felder[c])) {
                // A pasted decision and its reason in one row build on each other.
                if (a->leistung < 0)
                    _setze_entscheidung(m_gruppe, a->schueler_id, a->zeitpunkt, a->neu_e);
                aenderungen.push_back(*a);
            }
        }
    }
    // Undone here and done again by the step, so the stack holds it whole.
    for (auto it = aenderungen.rbegin(); it != aenderungen.rend(); ++it) {
        if (it->leistung < 0)
            _setze_entscheidung(m_gruppe, it->schueler_id, it->zeitpunkt, it->alt_e);
    }
    _schritt(std::move(aenderungen), QStringLiteral("Einfügen"));
}

// An empty text removes a grade or a reason and withdraws a decision. Decisions and reasons are
// applied in passing and taken back before the step is pushed, as in fuege_ein().
void NotenbuchModell::leere(const QModelIndexList& zellen) {
    std::vector<Aenderung> aenderungen;
    for (const QModelIndex& i : zellen) {
        if (std::optional<Aenderung> a = _aenderung(i.row(), i.column(), QString())) {
            if (a->leistung < 0)
                _setze_entscheidung(m_gruppe, a->schueler_id, a->zeitpunkt, a->neu_e);
            aenderungen.push_back(*a);
        }
    }
    for (auto it = aenderungen.rbegin(); it != aenderungen.rend(); ++it) {
        if (it->leistung < 0)
            _setze_entscheidung(m_gruppe, it->schueler_id, it->zeitpunkt, it->alt_e);
    }
    _schritt(std::move(aenderungen), QStringLiteral("Löschen"));
}

// Does the work of both redo and undo. Grades are found by column index and pupil id, decisions by
// pupil id and the moment stored in the record, which need not be the one shown.
void NotenbuchModell::wende_an(const std::vector<Aenderung>& aenderungen, bool rueckwaerts) {
    std::vector<int> zeilen;
    const auto eine = [&](const Aenderung& a) {
        if (a.leistung >= 0)
            setze_note(m_gruppe.leistungen[std::size_t(a.leistung)], a.schueler_id,
                       rueckwaerts ? a.alt : a.neu);
        else
            _setze_entscheidung(m_gruppe, a.schueler_id, a.zeitpunkt,
                                rueckwaerts ? a.alt_e : a.neu_e);
        const int schueler = m_schueler_index.value(a.schueler_id, -1);
        // Each pupil is noted once, so a row with ten changed cells is calculated once, after all
        // changes are in.
        if (schueler >= 0 && std::find(zeilen.begin(), zeilen.end(), schueler) == zeilen.end())
            zeilen.push_back(schueler);
    };
    // Order matters when undoing. With the records 3 to 4 and 4 to 4 with a reason, going forwards
    // would write 3 and then 4 and end on the wrong grade; going backwards ends on 3.
    if (rueckwaerts)
        std::for_each(aenderungen.rbegin(), aenderungen.rend(), eine);
    else
        std::for_each(aenderungen.begin(), aenderungen.end(), eine);
    for (int schueler : zeilen) {
        _rechne_zeile(schueler);
        // A pupil who isn't shown is recalculated too, but has no cells to announce. Column 0 is
        // left out because names don't change here.
        const int zeile = m_zeile_von[std::size_t(schueler)];
        if (zeile >= 0)
            Q_EMIT dataChanged(index(zeile, 1), index(zeile, columnCount() - 1));
    }
    // Once per step, not per cell, and after undo as well, since that too changes what has to be
    // saved.
    Q_EMIT geaendert();
}

} // namespace zw
