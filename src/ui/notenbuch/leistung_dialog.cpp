/*
 * Asks for the date, kind, area, title and weight of a new grade column and builds a Leistung from
 * them. Choosing or typing a kind runs _art_gewaehlt, which fills in area and weight from the
 * group's rules. leistung() reads the fields only when it is called and changes nothing in the
 * group.
 */
#include "ui/notenbuch/leistung_dialog.h"

#include "common/zahlen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace zw {

// The group is kept by reference and read again in _art_gewaehlt and leistung(), so it must
// outlive the dialog.
LeistungDialog::LeistungDialog(const Lerngruppe& gruppe, const QDate& heute, QWidget* eltern)
    : QDialog(eltern), m_gruppe(gruppe) {
    setObjectName(QStringLiteral("leistung_dialog"));
    setWindowTitle(QStringLiteral("Neue Note"));
    auto* form = new QFormLayout(this);
    e_datum = new QDateEdit(heute, this);
    e_datum->setObjectName(QStringLiteral("e_datum"));
    e_datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e_datum->setCalendarPopup(true);
    cmb_art = new QComboBox(this);
    cmb_art->setObjectName(QStringLiteral("cmb_art"));
    cmb_art->setEditable(true);
    cmb_art->setInsertPolicy(QComboBox::NoInsert);
    cmb_art->addItems(leistungsarten());
    cmb_bereich = new QComboBox(this);
    cmb_bereich->setObjectName(QStringLiteral("cmb_bereich"));
    for (const Bereich& b : gruppe.regeln.bereiche)
        cmb_bereich->addItem(b.name);
    e_titel = new QLineEdit(this);
    e_titel->setObjectName(QStringLiteral("e_titel"));
    e_titel->setMaxLength(NOTENBUCH_HOECHSTENS_NAME);
    e_gewicht = new QSpinBox(this);
    e_gewicht->setObjectName(QStringLiteral("e_gewicht"));
    e_gewicht->setRange(0, NOTENBUCH_HOECHSTES_GEWICHT);
    e_gewicht->setToolTip(QStringLiteral("0: gezeigt, aber nicht gezählt"));
    form->addRow(QStringLiteral("Datum"), e_datum);
    form->addRow(QStringLiteral("Art"), cmb_art);
    form->addRow(QStringLiteral("Bereich"), cmb_bereich);
    form->addRow(QStringLiteral("Titel"), e_titel);
    form->addRow(QStringLiteral("Gewicht"), e_gewicht);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btn_ok"));
    knoepfe->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btn_abbrechen"));
    form->addRow(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cmb_art, &QComboBox::currentTextChanged, this, [this] { _art_gewaehlt(); });
    cmb_art->setCurrentText(QStringLiteral("mündlich"));
    // Called directly as well, because setCurrentText emits no signal when "mündlich" is already
    // the current text, and area and weight would then keep their initial values.
    _art_gewaehlt();
}

// Runs on each change of the text, so every typed letter sets the weight anew, also one entered by
// hand. An area index outside the list leaves the area as it is: with two areas, index 2 is
// skipped.
void LeistungDialog::_art_gewaehlt() {
    const ArtVorgabe v = vorgabe_fuer_art(m_gruppe.regeln, trimme(cmb_art->currentText()));
    if (v.bereich >= 0 && v.bereich < cmb_bereich->count())
        cmb_bereich->setCurrentIndex(v.bereich);
    e_gewicht->setValue(v.gewicht);
}

Leistung LeistungDialog::leistung() const {
    // The combo box has no length limit of its own, so the kind is cut here. An empty one becomes
    // "mündlich".
    QString art = trimme(cmb_art->currentText()).left(NOTENBUCH_HOECHSTENS_NAME);
    if (art.isEmpty())
        art = QStringLiteral("mündlich");
    Leistung l = neue_leistung(m_gruppe, art, e_datum->date());
    // currentIndex() is -1 when the list of areas is empty; the column then gets area 0.
    l.bereich = std::max(0, cmb_bereich->currentIndex());
    l.gewicht = e_gewicht->value();
    // A blank title keeps the one that neue_leistung gave the column.
    if (!trimme(e_titel->text()).isEmpty())
        l.titel = trimme(e_titel->text());
    return l;
}

} // namespace zw
