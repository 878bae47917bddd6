/*
 * Builds the widgets of a view and returns plain pointers to those needed later. baue_ansicht must
 * run first: it leaves the input grid empty, and eingabezeile and ordne_tabfolge work on its
 * result. An entry is made with eingabefeld, placed with eingabezeile and linked into the keyboard
 * order by ordne_tabfolge. The struct owns nothing: the widgets belong to their Qt parents, so the
 * pointers hold only while those live.
 */
#include "ui/ansicht_geruest.h"

#include "common/zahlen.h"
#include "ui/info_zeile.h"
#include "ui/stil.h"
#include "ui/uebersicht_menue.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace zw {

AnsichtGeruest baue_ansicht(QWidget* root, const QString& titel_eingaben,
                            const QString& text_tabellenknopf) {
    AnsichtGeruest g;
    g.rahmen = new QFrame(root);
    g.rahmen->setObjectName(QStringLiteral("ansicht"));
    auto* spalte = new QGridLayout(g.rahmen);
    spalte->setContentsMargins(16, 16, 16, 16);
    // Without spacing of its own, the grid gets its gaps from the empty rows 1, 3 and 5: minimum
    // heights of 12, 16 and 10 pixels separate the blocks in rows 0, 2, 4 and 6.
    spalte->setSpacing(0);
    // If root has another kind of layout, or none, the frame is its child but no layout places it.
    if (auto* raster = qobject_cast<QGridLayout*>(root->layout()))
        raster->addWidget(g.rahmen, 0, 0);

    auto* gruppe = new QGroupBox(titel_eingaben, g.rahmen);
    gruppe->setObjectName(QStringLiteral("grp_eingaben"));
    g.eingaben = new QGridLayout(gruppe);
    g.eingaben->setContentsMargins(12, 12, 12, 12);
    g.eingaben->setHorizontalSpacing(0);
    g.eingaben->setVerticalSpacing(0);
    g.eingaben->setColumnStretch(2, 1); // extra width goes right; the rows stay at the left
    spalte->addWidget(gruppe, 0, 0);
    spalte->setRowMinimumHeight(1, 12);

    // Row 0 of a grid: the table button, "Note berechnen" and the menu button in
    // columns 0 to 2, each with 4 pixels left and right; every column is 6
    // pixels wider than its button, 3 on each side.
    auto* knopfzeile = new QFrame(g.rahmen);
    knopfzeile->setObjectName(QStringLiteral("knopfzeile"));
    auto* knopf_raster = new QGridLayout(knopfzeile);
    // A grid has no padding per column, so the 4 + 3 pixels beside a button become 7 at the outer
    // edges and 7 + 7 = 14 between neighbours.
    knopf_raster->setContentsMargins(4 + 3, 0, 4 + 3, 0);
    knopf_raster->setHorizontalSpacing(2 * (4 + 3));
    knopf_raster->setVerticalSpacing(0);
    g.btn_tabelle = new QPushButton(text_tabellenknopf, knopfzeile);
    g.btn_tabelle->setObjectName(QStringLiteral("btn_tabelle"));
    g.btn_berechnen = new QPushButton(QStringLiteral("Note berechnen"), knopfzeile);
    g.btn_berechnen->setObjectName(QStringLiteral("btn_berechnen"));
    g.btn_uebersicht = new UebersichtKnopf(knopfzeile);
    g.btn_uebersicht->setObjectName(QStringLiteral("btn_uebersicht"));
    g.btn_uebersicht->setText(ohne_mnemonik(QStringLiteral("\U0001F4CB Übersicht")));
    // A click opens the menu at once; in the default mode the button would have to be held down.
    g.btn_uebersicht->setPopupMode(QToolButton::InstantPopup);
    g.btn_uebersicht->setToolButtonStyle(Qt::ToolButtonTextOnly);
    g.menue = new UebersichtMenue(g.btn_uebersicht);
    g.menue->setObjectName(QStringLiteral("menue_uebersicht"));
    g.btn_uebersicht->setMenu(g.menue);
    knopf_raster->addWidget(g.btn_tabelle, 0, 0);
    knopf_raster->addWidget(g.btn_berechnen, 0, 1);
    knopf_raster->addWidget(g.btn_uebersicht, 0, 2);
    spalte->addWidget(knopfzeile, 2, 0, Qt::AlignLeft);
    spalte->setRowMinimumHeight(3, 8 + 8);

    g.lbl_info = new InfoZeile(g.rahmen);
    g.lbl_info->setObjectName(QStringLiteral("lbl_info"));
    g.lbl_info->setWordWrap(false);
    setze_farbe(g.lbl_info, QStringLiteral("#555"));
    spalte->addWidget(g.lbl_info, 4, 0, Qt::AlignLeft);
    spalte->setRowMinimumHeight(5, 10);

    auto* ergebnis = new QGroupBox(QStringLiteral("Ergebnis"), g.rahmen);
    ergebnis->setObjectName(QStringLiteral("grp_ergebnis"));
    auto* ergebnis_raster = new QGridLayout(ergebnis);
    ergebnis_raster->setContentsMargins(12, 12, 12, 12);
    g.lbl_note = new QLabel(QStringLiteral("–"), ergebnis);
    g.lbl_note->setObjectName(QStringLiteral("lbl_note"));
    g.lbl_note->setAlignment(Qt::AlignCenter);
    g.lbl_note->setContentsMargins(0, 8, 0, 8);
    setze_schrift(g.lbl_note, 22, true);
    ergebnis_raster->addWidget(g.lbl_note, 0, 0, 1, 2);
    spalte->addWidget(ergebnis, 6, 0);
    return g;
}

// The row number is also the suffix of the label's object name, so each row may be used once: a
// second call with 2 would put its widgets into occupied cells and create another lbl_zeile_2.
void eingabezeile(const AnsichtGeruest& g, int zeile, const QString& beschriftung, QWidget* feld) {
    auto* label = new QLabel(beschriftung, g.eingaben->parentWidget());
    label->setObjectName(QStringLiteral("lbl_zeile_%1").arg(zeile));
    label->setBuddy(feld);
    label->setContentsMargins(4, 2, 4, 2);
    g.eingaben->addWidget(label, zeile, 0, Qt::AlignRight | Qt::AlignVCenter);
    g.eingaben->addWidget(feld, zeile, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

QLineEdit* eingabefeld(QWidget* eltern, const QString& name, int zeichen, bool rechtsbuendig,
                       const QString& vorgabe) {
    auto* feld = new QLineEdit(vorgabe, eltern);
    feld->setObjectName(name);
    setze_breite_zeichen(feld, zeichen);
    if (rechtsbuendig)
        feld->setAlignment(Qt::AlignRight);
    return feld;
}

// Links neighbours pairwise, front to back, because setTabOrder places its second widget right
// after the first. Fields A and B give A to B, B to btn_tabelle and so on up to lbl_info. With no
// fields the chain starts at btn_tabelle and the focus stays where it is.
void ordne_tabfolge(const AnsichtGeruest& g, const QList<QWidget*>& felder) {
    QWidget* vorher = nullptr;
    const auto weiter = [&vorher](QWidget* w) {
        if (vorher)
            QWidget::setTabOrder(vorher, w);
        vorher = w;
    };
    for (QWidget* feld : felder)
        weiter(feld);
    weiter(g.btn_tabelle);
    weiter(g.btn_berechnen);
    weiter(g.btn_uebersicht);
    weiter(g.lbl_info); // reached by Tab once it is clickable
    if (!felder.isEmpty())
        felder.first()->setFocus();
}

// Reads a trimmed copy; the entry itself keeps its text. The pointer must not be null.
QString text_oder_strich(const QLineEdit* feld) {
    const QString text = trimme(feld->text());
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace zw
