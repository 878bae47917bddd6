/*
 * Builds a window that shows a key table, with buttons to copy it and to open it as a PDF. The
 * table arrives as plain data: one helper turns it into a view sized to its content, the other two
 * turn it into clipboard formats or a saved file when a button is clicked. Both click handlers
 * keep their own copy of the table, so they give out what the window shows even if the caller's
 * data has changed since. They report success in the status line at the bottom; a failed PDF is
 * reported in a box instead.
 */
#include "ui/schluessel_fenster.h"

#include "common/fehler.h"
#include "storage/schluessel_pdf.h"
#include "ui/ansichtsfenster.h"
#include "ui/fenster_tasten.h"
#include "ui/meldungen.h"
#include "ui/stil.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace zw {

namespace {

// Rows shown without scrolling; a longer table (an edited limits file)
// scrolls.
constexpr int SICHTBARE_ZEILEN = 20;

// Fills a read-only model and measures a view for it. Both get `eltern` as parent, because a view
// doesn't own the model set on it; they are freed together with the window's area.
QTableView* _tabelle(QWidget* eltern, const SchluesselTabelle& t) {
    auto* modell = new QStandardItemModel(int(t.zeilen.size()), int(t.kopf.size()), eltern);
    modell->setHorizontalHeaderLabels(t.kopf);
    for (int z = 0; z < t.zeilen.size(); ++z) {
        for (int s = 0; s < t.kopf.size(); ++s) {
            // value(s) gives an empty text when a row is shorter than the header, where an index
            // would be out of range. Cells beyond the header's columns are not shown.
            auto* zelle = new QStandardItem(t.zeilen[z].value(s));
            zelle->setEditable(false);
            // A column without an entry in `rechts` counts as left-aligned, as value(s) then gives
            // false.
            zelle->setTextAlignment(Qt::AlignVCenter |
                                    (t.rechts.value(s) ? Qt::AlignRight : Qt::AlignLeft));
            modell->setItem(z, s, zelle);
        }
    }
    // The header items exist only because the labels were set above; without them
    // horizontalHeaderItem would return null here.
    for (int s = 0; s < t.kopf.size(); ++s)
        modell->horizontalHeaderItem(s)->setTextAlignment(
            Qt::AlignVCenter | (t.rechts.value(s) ? Qt::AlignRight : Qt::AlignLeft));

    auto* ansicht = new QTableView(eltern);
    ansicht->setObjectName(QStringLiteral("tbl_schluessel"));
    ansicht->setModel(modell);
    ansicht->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ansicht->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ansicht->setAlternatingRowColors(true);
    ansicht->verticalHeader()->hide();
    ansicht->setWordWrap(false);
    // A header of its own colour, its texts in line with the cells.
    ansicht->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 2px 4px; "
                                          "background-color: #e6ebf0; border: none; "
                                          "border-right: 1px solid #c8cfd6; "
                                          "border-bottom: 1px solid #c8cfd6; "
                                          "font-weight: bold; }"));
    // The view is made wide enough for its columns below; a horizontal bar would take height from
    // the last row.
    ansicht->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ansicht->resizeColumnsToContents();
    // Some air beyond the bare content width. It has to be added before the widths are summed, or
    // the fixed size would be too narrow.
    for (int s = 0; s < t.kopf.size(); ++s)
        ansicht->setColumnWidth(s, ansicht->columnWidth(s) + 12);
    ansicht->resizeRowsToContents();

    // As large as the table (up to SICHTBARE_ZEILEN rows), so nothing scrolls
    // in the usual case.
    const int rahmen = 2 * ansicht->frameWidth();
    int breite = rahmen;
    for (int s = 0; s < t.kopf.size(); ++s)
        breite += ansicht->columnWidth(s);
    const int zeilen = std::min(int(t.zeilen.size()), SICHTBARE_ZEILEN);
    // The size hint is asked because the view has not been shown yet, so the header has no final
    // height.
    int hoehe = rahmen + ansicht->horizontalHeader()->sizeHint().height();
    for (int z = 0; z < zeilen; ++z)
        hoehe += ansicht->rowHeight(z);
    // With 25 rows the height covers 20 and the width grows by the scroll bar, so it doesn't cover
    // the last column. With 12 rows all 12 are counted and the bar is switched off.
    if (t.zeilen.size() > SICHTBARE_ZEILEN)
        breite += ansicht->verticalScrollBar()->sizeHint().width();
    else
        ansicht->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ansicht->setFixedSize(breite, hoehe);
    // Set after measuring, so the sum above uses the content widths; the last column then takes up
    // any pixels left over.
    ansicht->horizontalHeader()->setStretchLastSection(true);
    return ansicht;
}

// Offers both formats in one clipboard entry, so the program pasted into picks the one it
// understands. The clipboard takes ownership of `daten`.
void _kopiere(const SchluesselTabelle& t) {
    auto* daten = new QMimeData;
    daten->setHtml(tabelle_html(t));
    daten->setText(tabelle_tsv(t));
    QGuiApplication::clipboard()->setMimeData(daten);
}

// Writes the document and hands it to the desktop's viewer; a failure is
// shown, and nothing else changes.
void _als_pdf(QWidget* fenster, QLabel* status, const SchluesselTabelle& t, const char* datei) {
    try {
        const QString pfad = QDir::toNativeSeparators(speichere_schluessel_pdf(t, datei));
        // Saving throws Fehler, but a missing viewer only returns false. The file exists by then,
        // so the message gives its full path for opening it by hand.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pfad))) {
            zeige_fehler(fenster,
                         QStringLiteral("Das PDF „%1“ wurde gespeichert, konnte aber nicht "
                                        "geöffnet werden: Es ist kein Programm für PDF-Dateien "
                                        "eingerichtet.")
                             .arg(pfad));
            return;
        }
        status->setText(
            QStringLiteral("„%1“ ist im Datenordner gespeichert.").arg(QString::fromLatin1(datei)));
    } catch (const Fehler& f) {
        zeige_fehler(fenster, f.beschreibung());
    }
}

} // namespace

// `pdf_datei` is kept as a bare pointer until the window is gone, so it must outlive the window,
// as a string literal does. The table is copied and may be temporary.
QWidget* zeige_schluessel_fenster(QWidget* root, const QString& titel, const QString& name,
                                  const SchluesselTabelle& tabelle, const char* pdf_datei) {
    // One key window per view: a window already open gives way to one with
    // the table of this moment, in its place.
    const std::optional<QPoint> alter_platz = entferne_ansichtsfenster(root, name);

    const AnsichtsFenster f = baue_ansichtsfenster(root, name, titel, Groesse::Fest);
    QWidget* fenster = f.fenster;
    QWidget* flaeche = f.flaeche;
    auto* spalte = new QVBoxLayout(flaeche);
    spalte->setContentsMargins(16, 12, 16, 12);
    spalte->setSpacing(4);

    auto* kopf = new QLabel(tabelle.titel, flaeche);
    kopf->setObjectName(QStringLiteral("lbl_titel"));
    setze_schrift(kopf, 12, true);
    spalte->addWidget(kopf);
    for (qsizetype i = 0; i < tabelle.hinweise.size(); ++i) {
        auto* hinweis = new QLabel(tabelle.hinweise[i], flaeche);
        // Numbered from 0, so each hint can be found by its own name.
        hinweis->setObjectName(QStringLiteral("lbl_hinweis_%1").arg(i));
        setze_farbe(hinweis, QStringLiteral("#555"));
        spalte->addWidget(hinweis);
    }
    spalte->addSpacing(8);
    spalte->addWidget(_tabelle(flaeche, tabelle));
    spalte->addSpacing(8);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(8);
    auto* kopieren = new QPushButton(QStringLiteral("Kopieren"), flaeche);
    kopieren->setObjectName(QStringLiteral("btn_kopieren"));
    kopieren->setToolTip(QStringLiteral("Die Tabelle in die Zwischenablage kopieren, zum "
                                        "Einfügen in eine Textverarbeitung oder Tabelle"));
    auto* pdf = new QPushButton(QStringLiteral("Als PDF öffnen"), flaeche);
    pdf->setObjectName(QStringLiteral("btn_pdf"));
    QPushButton* schliessen = schliessen_knopf(f);
    knoepfe->addWidget(kopieren);
    knoepfe->addWidget(pdf);
    knoepfe->addStretch(1);
    knoepfe->addWidget(schliessen);
    spalte->addLayout(knoepfe);

    // Empty until a button has succeeded; a later success replaces the text.
    auto* status = new QLabel(flaeche);
    status->setObjectName(QStringLiteral("lbl_status"));
    setze_farbe(status, QStringLiteral("#555"));
    spalte->addWidget(status);

    // With `fenster` as context the connection ends when the window is destroyed, so the handler
    // can't reach a deleted label.
    QObject::connect(kopieren, &QPushButton::clicked, fenster, [tabelle, status] {
        _kopiere(tabelle);
        status->setText(QStringLiteral("Die Tabelle ist in der Zwischenablage."));
    });
    QObject::connect(pdf, &QPushButton::clicked, fenster, [fenster, status, tabelle, pdf_datei] {
        _als_pdf(fenster, status, tabelle, pdf_datei);
    });

    zeige_ansichtsfenster(fenster, alter_platz);
    return fenster;
}

} // namespace zw
