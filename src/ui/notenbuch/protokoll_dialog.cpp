/*
 * Lets the user pick from a list of logged results and choose the area they go to. The constructor
 * takes over the offered list and builds one table row for each entry, in the same order; gewaehlt
 * later turns the ticked rows back into entries by that row number. zeige_protokoll_dialog runs
 * the dialog or passes it to a hook, and the caller reads gewaehlt and bereich afterwards.
 */
#include "ui/notenbuch/protokoll_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zw {

namespace {

// Shared by all dialogs of the process; it stays in force until it is replaced, and while empty
// the dialog is shown.
std::function<bool(ProtokollDialog&)> g_abfang;

// Leaves out the editable flag; the table takes ownership of the item in setItem.
QTableWidgetItem* _zelle(const QString& text) {
    auto* z = new QTableWidgetItem(text);
    z->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return z;
}

} // namespace

ProtokollDialog::ProtokollDialog(const Lerngruppe& gruppe, std::vector<ProtokollErgebnis> angebot,
                                 QWidget* eltern)
    : QDialog(eltern), m_angebot(std::move(angebot)) {
    setObjectName(QStringLiteral("protokoll_dialog"));
    setWindowTitle(QStringLiteral("Aus den Protokollen übernehmen"));
    auto* haupt = new QVBoxLayout(this);
    haupt->addWidget(new QLabel(
        QStringLiteral("Ergebnisse aus den Protokollen, die diese Lerngruppe noch nicht hat:"),
        this));
    // Row i stands for m_angebot[i]. Sorting is left off, since moved rows would make gewaehlt
    // return the wrong results.
    tbl_ergebnisse = new QTableWidget(int(m_angebot.size()), 5, this);
    tbl_ergebnisse->setObjectName(QStringLiteral("tbl_ergebnisse"));
    tbl_ergebnisse->setHorizontalHeaderLabels({QStringLiteral("Schüler"), QStringLiteral("Datum"),
                                               QStringLiteral("Fach / Thema"),
                                               QStringLiteral("Art"), QStringLiteral("Note")});
    tbl_ergebnisse->verticalHeader()->hide();
    tbl_ergebnisse->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The itemChanged connection is made after this loop on purpose: its slot calls gewaehlt,
    // which reads column 0 of all rows, and the later rows have no item yet while the table is
    // being filled.
    for (int i = 0; i < int(m_angebot.size()); ++i) {
        const ProtokollErgebnis& e = m_angebot[std::size_t(i)];
        // The pupil as the group names him, the record's name beside it when it differs.
        QString name = gruppe.schueler[std::size_t(e.schueler)].anzeigename;
        // A group name "Mia K." with "Mia Koch" in the record gives "Mia K. („Mia Koch“)". The
        // index e.schueler is used unchecked and must fit the same group.
        if (name != e.herkunft.name)
            name += QStringLiteral(" („%1“)").arg(e.herkunft.name);
        auto* wahl = _zelle(name);
        wahl->setFlags(wahl->flags() | Qt::ItemIsUserCheckable);
        wahl->setCheckState(Qt::Checked);
        tbl_ergebnisse->setItem(i, 0, wahl);
        tbl_ergebnisse->setItem(i, 1, _zelle(e.herkunft.stempel));
        tbl_ergebnisse->setItem(i, 2, _zelle(e.fach_thema));
        tbl_ergebnisse->setItem(i, 3,
                                _zelle(e.herkunft.protokoll == Protokoll::Diktat
                                           ? QStringLiteral("Diktat (%1)").arg(e.art)
                                           : QStringLiteral("Lernzielkontrolle")));
        tbl_ergebnisse->setItem(i, 4, _zelle(e.note));
    }
    tbl_ergebnisse->resizeColumnsToContents();
    tbl_ergebnisse->horizontalHeader()->setStretchLastSection(true);
    haupt->addWidget(tbl_ergebnisse, 1);

    auto* zeile = new QHBoxLayout;
    auto* lbl_bereich = new QLabel(QStringLiteral("Bereich"), this);
    cmb_bereich = new QComboBox(this);
    cmb_bereich->setObjectName(QStringLiteral("cmb_bereich"));
    // Added in the order of the rules, so an entry's position equals its index in regeln.bereiche,
    // which is what bereich returns.
    for (const Bereich& b : gruppe.regeln.bereiche)
        cmb_bereich->addItem(b.name);
    lbl_bereich->setBuddy(cmb_bereich);
    zeile->addWidget(lbl_bereich);
    zeile->addWidget(cmb_bereich, 1);
    haupt->addLayout(zeile);

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    btn_uebernehmen =
        knoepfe->addButton(QStringLiteral("Übernehmen"), QDialogButtonBox::AcceptRole);
    btn_uebernehmen->setObjectName(QStringLiteral("btn_uebernehmen"));
    btn_uebernehmen->setDefault(true);
    haupt->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Nothing ticked: nothing to take.
    connect(tbl_ergebnisse, &QTableWidget::itemChanged, this,
            [this] { btn_uebernehmen->setEnabled(!gewaehlt().empty()); });
    resize(720, 420);
}

// Reads the boxes afresh on each call and returns copies, so the result stays valid after the
// dialog is gone.
std::vector<ProtokollErgebnis> ProtokollDialog::gewaehlt() const {
    std::vector<ProtokollErgebnis> aus;
    for (int i = 0; i < int(m_angebot.size()); ++i) {
        if (tbl_ergebnisse->item(i, 0)->checkState() == Qt::Checked)
            aus.push_back(m_angebot[std::size_t(i)]);
    }
    return aus;
}

int ProtokollDialog::bereich() const {
    // Gives -1 when the group has no areas, as the combo box is then empty.
    return cmb_bereich->currentIndex();
}

void setze_protokoll_dialog_abfang(std::function<bool(ProtokollDialog&)> abfang) {
    g_abfang = std::move(abfang);
}

// With a hook, exec is not called and the hook's answer alone counts.
bool zeige_protokoll_dialog(ProtokollDialog& dialog) {
    if (g_abfang)
        return g_abfang(dialog);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace zw
