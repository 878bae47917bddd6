/*
 * Edits a learning group on a working copy, m_gruppe: its head data, its grading rules and its
 * pupils. _uebernimm carries the widgets' contents into the copy, and _zeige_regeln and
 * _zeige_schueler carry the copy back into the widgets, so a handler that redraws must call
 * _uebernimm first or lose what was typed. While the rules are being drawn, m_zeigt keeps the
 * widgets' change signals from being taken for input. Row z of the pupils' table is
 * m_gruppe.schueler[z] throughout. accept() checks the copy and closes the dialog only when
 * nothing is wrong.
 */
#include "ui/notenbuch/lerngruppe_dialog.h"

#include "common/fehler.h"
#include "common/zahlen.h"
#include "klassenarbeit/klassenliste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zw {

namespace {

// The position in this list is cast to Rundung and back, so the order must be that of the enum.
const QStringList RUNDUNGEN = {QStringLiteral("x,50 zur schlechteren Note"),
                               QStringLiteral("x,50 zur besseren Note"),
                               QStringLiteral("Lehrkraft entscheidet")};
// Likewise bound by position to Jahresmodus: a text moved here would change the meaning of the
// stored rule.
const QStringList JAHRESMODI = {QStringLiteral("Halbjahresnote und zweites Halbjahr 1 : 2"),
                                QStringLiteral("Halbjahresnote und zweites Halbjahr 3 : 7"),
                                QStringLiteral("Halbjahresnote und zweites Halbjahr 1 : 1"),
                                QStringLiteral("alle Noten des Schuljahres")};

// Draws ids until one is not in the group. Only pupils already in g.schueler are compared, so each
// new pupil must be added before the next id is drawn.
QString _neue_schueler_id(const Lerngruppe& g) {
    for (;;) {
        const QString id = neue_notenbuch_id();
        if (std::none_of(g.schueler.begin(), g.schueler.end(),
                         [&](const NotenbuchSchueler& s) { return s.id == id; }))
            return id;
    }
}

// The errors and warnings beside the buttons take no room while there are
// none; a long list of a class list's warnings scrolls in its area instead
// of making the dialog taller than a small screen.
void _zeige_fehler(QLabel* lbl_fehler, const QString& text) {
    lbl_fehler->setText(text);
    // setWidget puts the label into the scroll area's viewport, so the area is not its direct
    // parent and is searched for upwards.
    for (QWidget* w = lbl_fehler->parentWidget(); w; w = w->parentWidget()) {
        if (auto* flaeche = qobject_cast<QScrollArea*>(w)) {
            flaeche->setVisible(!text.isEmpty());
            break;
        }
    }
}

QSpinBox* _zahl(QWidget* eltern, const QString& name, int von, int bis) {
    auto* feld = new QSpinBox(eltern);
    feld->setObjectName(name);
    feld->setRange(von, bis);
    return feld;
}

} // namespace

// Builds all widgets first and fills them from m_gruppe at the end. Cancelling needs no undo,
// because the caller's group is never written to.
LerngruppeDialog::LerngruppeDialog(const Lerngruppe& gruppe, bool neu, QWidget* eltern)
    : QDialog(eltern), m_gruppe(gruppe) {
    setObjectName(QStringLiteral("lerngruppe_dialog"));
    setWindowTitle(neu ? QStringLiteral("Neue Lerngruppe")
                       : QStringLiteral("Lerngruppe bearbeiten"));
    auto* haupt = new QVBoxLayout(this);

    auto* kopf = new QFormLayout;
    const auto feld = [this](const QString& name) {
        auto* f = new QLineEdit(this);
        f->setObjectName(name);
        f->setMaxLength(NOTENBUCH_HOECHSTENS_NAME);
        return f;
    };
    e_schuljahr = feld(QStringLiteral("e_schuljahr"));
    e_schuljahr->setPlaceholderText(QStringLiteral("2026/27"));
    e_klasse = feld(QStringLiteral("e_klasse"));
    e_fach = feld(QStringLiteral("e_fach"));
    e_kurs = feld(QStringLiteral("e_kurs"));
    e_halbjahr_ende = new QDateEdit(this);
    e_halbjahr_ende->setObjectName(QStringLiteral("e_halbjahr_ende"));
    e_halbjahr_ende->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e_halbjahr_ende->setCalendarPopup(true);
    kopf->addRow(QStringLiteral("Schuljahr"), e_schuljahr);
    kopf->addRow(QStringLiteral("Klasse"), e_klasse);
    kopf->addRow(QStringLiteral("Fach"), e_fach);
    kopf->addRow(QStringLiteral("Kurs (optional)"), e_kurs);
    kopf->addRow(QStringLiteral("Letzter Tag des ersten Halbjahres"), e_halbjahr_ende);
    haupt->addLayout(kopf);

    auto* regeln = new QGroupBox(QStringLiteral("Regeln"), this);
    auto* rg = new QGridLayout(regeln);
    cmb_vorlage = new QComboBox(regeln);
    cmb_vorlage->setObjectName(QStringLiteral("cmb_vorlage"));
    cmb_vorlage->addItems(vorlagen());
    lbl_vorlage = new QLabel(regeln);
    lbl_vorlage->setObjectName(QStringLiteral("lbl_vorlage"));
    rg->addWidget(new QLabel(QStringLiteral("Vorlage"), regeln), 0, 0);
    rg->addWidget(cmb_vorlage, 0, 1, 1, 2);
    rg->addWidget(lbl_vorlage, 0, 3);
    for (int b = 0; b < 3; ++b) {
        e_bereich[b] = new QLineEdit(regeln);
        e_bereich[b]->setObjectName(QStringLiteral("e_bereich_%1").arg(b + 1));
        e_bereich[b]->setMaxLength(NOTENBUCH_HOECHSTENS_NAME);
        e_bereich_gewicht[b] = _zahl(regeln, QStringLiteral("e_bereich_gewicht_%1").arg(b + 1), 1,
                                     NOTENBUCH_HOECHSTES_BEREICHSGEWICHT);
        rg->addWidget(new QLabel(QStringLiteral("Bereich %1").arg(b + 1), regeln), b + 1, 0);
        rg->addWidget(e_bereich[b], b + 1, 1);
        rg->addWidget(e_bereich_gewicht[b], b + 1, 2);
        connect(e_bereich[b], &QLineEdit::textEdited, this, [this] { _regel_geaendert(); });
        // Weights reach the rules only through this handler, since _uebernimm reads the areas'
        // names but not their weights. The other fields are saved first because _zeige_regeln then
        // overwrites them all from m_gruppe.
        connect(e_bereich_gewicht[b], &QSpinBox::valueChanged, this, [this, b](int w) {
            if (m_zeigt)
                return;
            _uebernimm();
            setze_bereichsgewicht(m_gruppe.regeln, b, w);
            _zeige_regeln();
        });
    }
    lbl_anteile = new QLabel(regeln);
    lbl_anteile->setObjectName(QStringLiteral("lbl_anteile"));
    rg->addWidget(lbl_anteile, 1, 3, 3, 1);
    chk_bayern = new QCheckBox(
        QStringLiteral("Bayern (GSO § 28): 1 : 1, ab der dritten Schulaufgabe 2 : 1"), regeln);
    chk_bayern->setObjectName(QStringLiteral("chk_bayern"));
    rg->addWidget(chk_bayern, 4, 0, 1, 4);
    cmb_tendenz = new QComboBox(regeln);
    cmb_tendenz->setObjectName(QStringLiteral("cmb_tendenz"));
    // The order must match the values of Tendenz, because _uebernimm casts the index straight to
    // the enum.
    for (Tendenz t : {Tendenz::Keine, Tendenz::Viertel, Tendenz::DreiZehntel, Tendenz::Drittel})
        cmb_tendenz->addItem(tendenz_text(t));
    cmb_rundung = new QComboBox(regeln);
    cmb_rundung->setObjectName(QStringLiteral("cmb_rundung"));
    cmb_rundung->addItems(RUNDUNGEN);
    // Both limits are whole numbers from 0 to 99 with a comma as prefix, so 45 reads as ",45".
    e_band_von = _zahl(regeln, QStringLiteral("e_band_von"), 0, 99);
    e_band_bis = _zahl(regeln, QStringLiteral("e_band_bis"), 0, 99);
    e_band_von->setPrefix(QStringLiteral(","));
    e_band_bis->setPrefix(QStringLiteral(","));
    cmb_jahr = new QComboBox(regeln);
    cmb_jahr->setObjectName(QStringLiteral("cmb_jahr"));
    cmb_jahr->addItems(JAHRESMODI);
    e_mindestnoten = _zahl(regeln, QStringLiteral("e_mindestnoten"), 0, 99);
    rg->addWidget(new QLabel(QStringLiteral("Wert von + und −"), regeln), 5, 0);
    rg->addWidget(cmb_tendenz, 5, 1);
    rg->addWidget(new QLabel(QStringLiteral("Rundung"), regeln), 6, 0);
    rg->addWidget(cmb_rundung, 6, 1, 1, 2);
    auto* band = new QHBoxLayout;
    band->addWidget(e_band_von);
    band->addWidget(new QLabel(QStringLiteral("bis"), regeln));
    band->addWidget(e_band_bis);
    rg->addWidget(new QLabel(QStringLiteral("Grenzfall"), regeln), 7, 0);
    rg->addLayout(band, 7, 1);
    rg->addWidget(new QLabel(QStringLiteral("Zeugnisnote des Schuljahres"), regeln), 8, 0);
    rg->addWidget(cmb_jahr, 8, 1, 1, 3);
    rg->addWidget(new QLabel(QStringLiteral("Hinweis bei weniger als N Noten, N ="), regeln), 9, 0);
    rg->addWidget(e_mindestnoten, 9, 1);
    haupt->addWidget(regeln);
    // Connected only after the lists are filled: the first item added changes the index from -1 to
    // 0, and _regel_geaendert would then read a pupils' table that does not exist yet and empty
    // the head data in m_gruppe.
    for (QComboBox* c : {cmb_tendenz, cmb_rundung, cmb_jahr})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { _regel_geaendert(); });
    for (QSpinBox* s : {e_band_von, e_band_bis, e_mindestnoten})
        connect(s, &QSpinBox::valueChanged, this, [this] { _regel_geaendert(); });
    connect(chk_bayern, &QCheckBox::toggled, this, [this] { _regel_geaendert(); });
    connect(cmb_vorlage, &QComboBox::currentIndexChanged, this, [this] {
        if (m_zeigt)
            return;
        // Saves the fields under the old rules, so that areas carried over below have the names
        // last typed.
        _uebernimm();
        const std::vector<ArtVorgabe> alt = m_gruppe.regeln.arten;
        if (std::optional<Regeln> r = vorlage(cmb_vorlage->currentText())) {
            // Columns keep their areas; a preset with fewer areas keeps the
            // ones in use under their old names.
            int benutzt = 0;
            // Finds how many areas the columns need. A column stores its area as an index from 0,
            // so one in area 2 makes benutzt 3; without columns it stays 0 and the preset is taken
            // as it is.
            for (const Leistung& l : m_gruppe.leistungen)
                benutzt = std::max(benutzt, l.bereich + 1);
            // The size of the new list is also the index of the next old area to copy, name and
            // weight together. With a preset of one area and benutzt 3, the old areas 1 and 2 are
            // appended, and every column's index stays valid.
            while (int(r->bereiche.size()) < benutzt)
                r->bereiche.push_back(m_gruppe.regeln.bereiche[r->bereiche.size()]);
            m_gruppe.regeln = *r;
        }
        // Also runs when vorlage() returned nothing: the rules are then unchanged and the combo
        // box is set back to their preset.
        _zeige_regeln();
    });

    auto* schueler = new QGroupBox(QStringLiteral("Schülerinnen und Schüler"), this);
    auto* sg = new QVBoxLayout(schueler);
    // The column numbers are fixed in _uebernimm and _zeige_schueler: 0 name, 1 remark, 2 and 3
    // the notices for half-year and year, 4 the check mark for having left.
    tbl_schueler = new QTableWidget(0, 5, schueler);
    tbl_schueler->setObjectName(QStringLiteral("tbl_schueler"));
    tbl_schueler->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Bemerkung"),
         QStringLiteral("Mitteilung an die Eltern am (Halbjahr)"),
         QStringLiteral("Mitteilung an die Eltern am (Schuljahr)"), QStringLiteral("ausgetreten")});
    tbl_schueler->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tbl_schueler->setToolTip(
        QStringLiteral("Bemerkung zum Beispiel „Notenschutz: Rechtschreibung wird nicht bewertet“ "
                       "– keine Gesundheitsdaten"));
    sg->addWidget(tbl_schueler);
    auto* zeile = new QHBoxLayout;
    btn_klassenliste = new QPushButton(QStringLiteral("Klassenliste laden…"), schueler);
    btn_klassenliste->setObjectName(QStringLiteral("btn_klassenliste"));
    btn_schueler = new QPushButton(QStringLiteral("+ Schüler/in"), schueler);
    btn_schueler->setObjectName(QStringLiteral("btn_schueler"));
    zeile->addWidget(btn_klassenliste);
    zeile->addWidget(btn_schueler);
    zeile->addStretch();
    sg->addLayout(zeile);
    haupt->addWidget(schueler, 1);
    connect(btn_klassenliste, &QPushButton::clicked, this, [this] {
        const QString pfad = QFileDialog::getOpenFileName(
            this, QStringLiteral("Klassenliste laden"), QString(),
            QStringLiteral("Klassenlisten (*.csv *.txt *.xlsx *.ods);;Alle Dateien (*)"));
        if (!pfad.isEmpty())
            lade_klassenliste(pfad);
    });
    connect(btn_schueler, &QPushButton::clicked, this, [this] {
        // Adding rebuilds the whole table, so the new last row can be selected and opened for
        // typing only afterwards.
        fuege_schueler_hinzu(QString());
        tbl_schueler->setFocus();
        tbl_schueler->setCurrentCell(tbl_schueler->rowCount() - 1, 0);
        tbl_schueler->editItem(tbl_schueler->currentItem());
    });

    auto* fehler_flaeche = new QScrollArea(this);
    fehler_flaeche->setObjectName(QStringLiteral("fehler_flaeche"));
    fehler_flaeche->setFrameShape(QFrame::NoFrame);
    fehler_flaeche->setFocusPolicy(Qt::NoFocus);
    fehler_flaeche->setWidgetResizable(true);
    fehler_flaeche->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbl_fehler = new QLabel(fehler_flaeche);
    lbl_fehler->setObjectName(QStringLiteral("lbl_fehler"));
    lbl_fehler->setWordWrap(true);
    lbl_fehler->setStyleSheet(QStringLiteral("color: #a11d2a;"));
    fehler_flaeche->setWidget(lbl_fehler);
    // Beside the buttons, two to four lines high.
    const int zeilenhoehe = lbl_fehler->fontMetrics().lineSpacing();
    fehler_flaeche->setMinimumHeight(2 * zeilenhoehe);
    fehler_flaeche->setMaximumHeight(4 * zeilenhoehe);
    fehler_flaeche->hide();
    auto* unten = new QHBoxLayout;
    unten->addWidget(fehler_flaeche, 1);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btn_ok"));
    knoepfe->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btn_abbrechen"));
    // Return in a field does not end the dialog: the pupils' table is typed.
    knoepfe->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    knoepfe->button(QDialogButtonBox::Ok)->setDefault(false);
    unten->addWidget(knoepfe);
    haupt->addLayout(unten);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &LerngruppeDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);

    e_schuljahr->setText(m_gruppe.schuljahr);
    e_klasse->setText(m_gruppe.klasse);
    e_fach->setText(m_gruppe.fach);
    e_kurs->setText(m_gruppe.kurs);
    e_halbjahr_ende->setDate(m_gruppe.halbjahr_ende);
    // From here on the handlers can run _uebernimm on complete widgets; rules and pupils are drawn
    // from the copy for the first time.
    _zeige_regeln();
    _zeige_schueler();
    // As tall as designed where the screen's free area allows, else lower.
    resize(760, std::min(760, screen()->availableGeometry().height() - 60));
}

// Shows the rules in the widgets. setValue, setCurrentIndex and setChecked emit the same signals
// as the user's input, so m_zeigt is set for the duration. Otherwise the first changed widget
// would have the half-drawn form read back into m_gruppe and the rules marked as changed.
void LerngruppeDialog::_zeige_regeln() {
    m_zeigt = true;
    const Regeln& r = m_gruppe.regeln;
    cmb_vorlage->setCurrentText(r.vorlage);
    lbl_vorlage->setText(r.geaendert ? QStringLiteral("(geändert)") : QString());
    // Rows without an area are disabled and show an empty name and weight 1, the lowest the field
    // allows. _uebernimm never reads them, as it stops at the number of areas.
    for (std::size_t b = 0; b < 3; ++b) {
        const bool da = b < r.bereiche.size();
        e_bereich[b]->setEnabled(da);
        // Under the Bavarian rule the ratio is fixed, so the weights are shown but can't be
        // edited.
        e_bereich_gewicht[b]->setEnabled(da && !r.bayern_gso);
        e_bereich[b]->setText(da ? r.bereiche[b].name : QString());
        e_bereich_gewicht[b]->setValue(da ? r.bereiche[b].gewicht : 1);
    }
    chk_bayern->setChecked(r.bayern_gso);
    // The rule sets one area against another and so needs two; _uebernimm applies the same
    // condition to the check mark.
    chk_bayern->setEnabled(r.bereiche.size() >= 2);
    cmb_tendenz->setCurrentIndex(int(r.tendenz));
    cmb_rundung->setCurrentIndex(int(r.rundung));
    e_band_von->setValue(r.grenzfall_von);
    e_band_bis->setValue(r.grenzfall_bis);
    cmb_jahr->setCurrentIndex(int(r.jahr));
    e_mindestnoten->setValue(r.mindestnoten);
    m_zeigt = false;
    _zeige_anteile();
}

// Describes how the areas share the grade. A single area is handled first, whatever the Bavarian
// rule says, and that rule comes before the weights because it replaces them.
void LerngruppeDialog::_zeige_anteile() {
    const Regeln& r = m_gruppe.regeln;
    if (r.bereiche.size() == 1) {
        lbl_anteile->setText(QStringLiteral("ein Pool: jede Note mit ihrem Gewicht"));
        return;
    }
    if (r.bayern_gso) {
        lbl_anteile->setText(QStringLiteral("1 : 1, ab der dritten Schulaufgabe 2 : 1"));
        return;
    }
    // The weights start at 1 in their fields, so the sum used as divisor below is positive as soon
    // as there is an area.
    int summe = 0;
    for (const Bereich& b : r.bereiche)
        summe += b.gewicht;
    QStringList anteile;
    // Rounds each share to one decimal on its own: weights 1 and 2 give 333 / 10 = 33.3 and 667 /
    // 10 = 66.7. The shares need not add up to 100, as three equal weights show 33.3 each.
    for (const Bereich& b : r.bereiche)
        anteile << QStringLiteral("%1 %").arg(
            deutsche_zahl(std::round(1000.0 * b.gewicht / summe) / 10));
    lbl_anteile->setText(QStringLiteral("Anteile: ") + anteile.join(QStringLiteral(" : ")));
}

// Common handler of the rule fields except the areas' weights and the preset. The rules are marked
// after the fields are read and before they are drawn, so that "(geändert)" appears at once.
void LerngruppeDialog::_regel_geaendert() {
    if (m_zeigt)
        return;
    _uebernimm();
    markiere_geaendert(m_gruppe.regeln);
    _zeige_regeln();
}

// The fields and the pupils' table into m_gruppe.
void LerngruppeDialog::_uebernimm() {
    // The date error belongs to one pass over the table: it is cleared here and found again below,
    // so accept() sees only what the table holds now.
    m_datum_fehler.clear();
    m_gruppe.schuljahr = trimme(e_schuljahr->text());
    m_gruppe.klasse = trimme(e_klasse->text());
    m_gruppe.fach = trimme(e_fach->text());
    m_gruppe.kurs = trimme(e_kurs->text());
    m_gruppe.halbjahr_ende = e_halbjahr_ende->date();
    Regeln& r = m_gruppe.regeln;
    // Each area needs its own field, so the rules may have at most the three areas the dialog has
    // rows for.
    for (std::size_t b = 0; b < r.bereiche.size(); ++b)
        r.bereiche[b].name = trimme(e_bereich[b]->text());
    r.bayern_gso = chk_bayern->isChecked() && r.bereiche.size() >= 2;
    r.tendenz = Tendenz(cmb_tendenz->currentIndex());
    r.rundung = Rundung(cmb_rundung->currentIndex());
    r.grenzfall_von = e_band_von->value();
    r.grenzfall_bis = e_band_bis->value();
    r.jahr = Jahresmodus(cmb_jahr->currentIndex());
    r.mindestnoten = e_mindestnoten->value();
    // Relies on every cell having an item, which _zeige_schueler ensures; item() would return null
    // for an empty cell. The second bound keeps the loop within the pupils if the table has more
    // rows.
    for (int z = 0; z < tbl_schueler->rowCount() && z < int(m_gruppe.schueler.size()); ++z) {
        NotenbuchSchueler& s = m_gruppe.schueler[std::size_t(z)];
        s.anzeigename = trimme(tbl_schueler->item(z, 0)->text());
        s.bemerkung = trimme(tbl_schueler->item(z, 1)->text());
        s.ausgetreten = tbl_schueler->item(z, 4)->checkState() == Qt::Checked;
        // The parents' notice per moment: a date as "TT.MM.JJJJ" or nothing.
        for (int k = 0; k < 2; ++k) {
            const QString t = trimme(tbl_schueler->item(z, 2 + k)->text());
            // The short format reads "5.2.2027" as well as the "05.02.2027" that _zeige_schueler
            // writes. Empty text removes the date; unreadable text leaves the stored date alone,
            // and only the first such row is kept for the message.
            const QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
            if (t.isEmpty())
                s.mitteilung[std::size_t(k)].reset();
            else if (d.isValid())
                s.mitteilung[std::size_t(k)] = d;
            else if (m_datum_fehler.isEmpty())
                m_datum_fehler = QStringLiteral("Zeile %1: Das Datum der Mitteilung an die Eltern "
                                                "hat die Form TT.MM.JJJJ.")
                                     .arg(z + 1);
        }
    }
}

// Rebuilds every row from m_gruppe and replaces the old items, which the table deletes. Text not
// yet taken over by _uebernimm would be lost.
void LerngruppeDialog::_zeige_schueler() {
    tbl_schueler->setRowCount(int(m_gruppe.schueler.size()));
    for (int z = 0; z < int(m_gruppe.schueler.size()); ++z) {
        const NotenbuchSchueler& s = m_gruppe.schueler[std::size_t(z)];
        tbl_schueler->setItem(z, 0, new QTableWidgetItem(s.anzeigename));
        tbl_schueler->setItem(z, 1, new QTableWidgetItem(s.bemerkung));
        auto* aus = new QTableWidgetItem;
        // Without the editable flag the cell can be ticked but not typed into.
        aus->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        aus->setCheckState(s.ausgetreten ? Qt::Checked : Qt::Unchecked);
        tbl_schueler->setItem(z, 4, aus);
        for (int k = 0; k < 2; ++k) {
            const std::optional<QDate>& d = s.mitteilung[std::size_t(k)];
            tbl_schueler->setItem(
                z, 2 + k,
                new QTableWidgetItem(d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString()));
        }
    }
}

// The name may be empty, as it is for the button that adds a row; accept() removes the pupil again
// if no name follows.
void LerngruppeDialog::fuege_schueler_hinzu(const QString& name) {
    _uebernimm(); // what was typed into the table so far
    NotenbuchSchueler s;
    s.id = _neue_schueler_id(m_gruppe);
    s.anzeigename = name;
    m_gruppe.schueler.push_back(s);
    _zeige_schueler();
}

// Adds the pupils of a class list file to the group. Returns false, with no pupil added, when the
// file can't be read, the choice of a class is cancelled or the group would become too large.
bool LerngruppeDialog::lade_klassenliste(const QString& pfad, const QString& klasse) {
    _uebernimm();
    Klassenliste liste;
    try {
        liste = lade_klassenliste_eintraege(pfad);
    } catch (const Fehler& f) {
        _zeige_fehler(lbl_fehler, f.beschreibung());
        return false;
    }
    QList<KlassenlistenEintrag> eintraege = liste.eintraege;
    const QStringList klassen = liste.klassen();
    QString gewaehlt = klasse;
    // The user is asked only when the list has several classes and the caller named none. A list
    // with exactly one class uses that one, even if `klasse` says otherwise; with no class at all
    // and none given, every entry is taken.
    if (klassen.size() > 1 && gewaehlt.isEmpty()) {
        bool ok = false;
        gewaehlt = QInputDialog::getItem(this, QStringLiteral("Klasse wählen"),
                                         QStringLiteral("Die Liste enthält mehrere Klassen:"),
                                         klassen, 0, false, &ok);
        if (!ok)
            return false;
    } else if (klassen.size() == 1) {
        gewaehlt = klassen.first();
    }
    if (!gewaehlt.isEmpty()) {
        eintraege = liste.der_klasse(gewaehlt);
        // A class already entered is kept. The name goes into the field only and reaches m_gruppe
        // with the next _uebernimm.
        if (trimme(e_klasse->text()).isEmpty())
            e_klasse->setText(gewaehlt);
    }
    // Checked for the whole list before the first pupil is added, so a list is taken completely or
    // not at all.
    if (int(m_gruppe.schueler.size() + std::size_t(eintraege.size())) >
        NOTENBUCH_HOECHSTENS_SCHUELER) {
        _zeige_fehler(lbl_fehler,
                      QStringLiteral("Eine Lerngruppe hat höchstens %1 Schülerinnen und "
                                     "Schüler; die Liste wurde nicht übernommen.")
                          .arg(NOTENBUCH_HOECHSTENS_SCHUELER));
        return false;
    }
    // Entries are appended without comparing them with the pupils already there. Each is pushed
    // before the next id is drawn, so ids stay unique within the list too.
    for (const KlassenlistenEintrag& e : eintraege) {
        NotenbuchSchueler s;
        s.id = _neue_schueler_id(m_gruppe);
        s.anzeigename = e.name;
        s.nachname = e.nachname;
        s.vorname = e.vorname;
        s.schul_id = e.id;
        m_gruppe.schueler.push_back(s);
    }
    _zeige_schueler();
    // Without warnings the joined text is empty, which also hides an error left from an earlier
    // attempt.
    _zeige_fehler(lbl_fehler, liste.warnungen.join(QLatin1Char('\n')));
    return true;
}

// Takes over the fields and checks them in turn; the first problem is thrown as a Fehler, caught
// below and shown while the dialog stays open.
void LerngruppeDialog::accept() {
    _uebernimm();
    try {
        if (!m_datum_fehler.isEmpty())
            throw Fehler(m_datum_fehler);
        // Rows left without a name are dropped, unless the pupil has grades or
        // a decision: those are never thrown away with a cleared name.
        for (std::size_t z = 0; z < m_gruppe.schueler.size(); ++z) {
            const QString& id = m_gruppe.schueler[z].id;
            if (!m_gruppe.schueler[z].anzeigename.isEmpty())
                continue;
            // Grades and decisions are stored under the pupil's id, so removing such a pupil would
            // leave entries that belong to nobody.
            const bool hat_noten =
                m_gruppe.entscheidungen.contains(id) ||
                std::any_of(m_gruppe.leistungen.begin(), m_gruppe.leistungen.end(),
                            [&](const Leistung& l) { return l.noten.contains(id); });
            if (hat_noten)
                throw Fehler(QStringLiteral("Zeile %1: Der Name fehlt. Wer schon Noten hat, "
                                            "behält einen Namen (oder wird „ausgetreten“).")
                                 .arg(z + 1));
        }
        // Reached only when the loop above found no nameless pupil with grades or a decision, so
        // no stored entry loses its pupil.
        std::erase_if(m_gruppe.schueler,
                      [](const NotenbuchSchueler& s) { return s.anzeigename.isEmpty(); });
        // Must come before the period is used: an unreadable school year gives an empty optional,
        // which is dereferenced below.
        if (!schuljahr_zeitraum(m_gruppe.schuljahr))
            throw Fehler(QStringLiteral("Das Schuljahr hat die Form „2026/27“."));
        const std::optional<Zeitraum> jahr = schuljahr_zeitraum(m_gruppe.schuljahr);
        // The last day of the school year is refused too, as the second half would have no day
        // left. For "2026/27", 12.02.2027 passes and 31.07.2027 does not.
        if (!jahr->enthaelt(m_gruppe.halbjahr_ende) || m_gruppe.halbjahr_ende == jahr->bis)
            throw Fehler(QStringLiteral("Der letzte Tag des ersten Halbjahres liegt im Schuljahr "
                                        "%1 (vor dem 31.07.).")
                             .arg(m_gruppe.schuljahr));
        for (const Bereich& b : m_gruppe.regeln.bereiche) {
            // _uebernimm has trimmed the names, so one made of spaces counts as missing.
            if (b.name.isEmpty())
                throw Fehler(QStringLiteral("Jeder Bereich braucht einen Namen."));
        }
        // Runs last, so the dialog's own messages, which name the row or field, come first.
        pruefe_lerngruppe(m_gruppe);
    } catch (const Fehler& f) {
        // Nameless pupils may already have been removed when a later check fails, so the table
        // must be redrawn to match. With rows A, empty, B and pupils A, B, the next _uebernimm
        // would otherwise give B the empty name of row 2.
        _zeige_schueler();
        _zeige_fehler(lbl_fehler, f.beschreibung());
        return;
    }
    // Called on the base class, since accept() here would start the checks again; m_gruppe now
    // holds the checked group.
    QDialog::accept();
}

} // namespace zw
