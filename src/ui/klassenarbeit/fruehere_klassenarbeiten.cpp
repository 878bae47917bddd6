#include "ui/klassenarbeit/fruehere_klassenarbeiten.h"

#include "common/fehler.h"
#include "common/zahlen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "storage/papierkorb.h"
#include "ui/meldungen.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zw {

namespace {

// "Titel – Klasse – Datum", with what the file's state adds.
QString _zeile(const Klassenarbeit& b, bool offen) {
    QStringList teile{trimme(b.titel).isEmpty() ? QStringLiteral("(ohne Titel)") : trimme(b.titel)};
    if (!trimme(b.klasse).isEmpty())
        teile << trimme(b.klasse);
    teile << datum_text(b.datum);
    QString text = teile.join(QStringLiteral(" – "));
    if (b.eingetragen_am)
        text += QStringLiteral(" (eingetragen)");
    if (offen)
        text += QStringLiteral(" (geöffnet)");
    return text;
}

} // namespace

FruehereKlassenarbeitenDialog::FruehereKlassenarbeitenDialog(QWidget* eltern, Modus modus,
                                                             Fenster fenster)
    : QDialog(eltern), m_modus(modus), m_fenster(std::move(fenster)) {
    setObjectName(QStringLiteral("fruehere_klassenarbeiten"));
    setWindowTitle(QStringLiteral("Frühere Klassenarbeiten"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    lst_klassenarbeiten = new QListWidget(this);
    lst_klassenarbeiten->setObjectName(QStringLiteral("lst_klassenarbeiten"));
    lst_klassenarbeiten->setAccessibleName(QStringLiteral("Gespeicherte Klassenarbeiten"));
    layout->addWidget(lst_klassenarbeiten);
    _fuellen();
    auto* knoepfe = new QHBoxLayout();
    auto* oeffnen = new QPushButton(QStringLiteral("Öffnen"), this);
    oeffnen->setObjectName(QStringLiteral("btn_oeffnen"));
    oeffnen->setDefault(true);
    auto* loeschen = new QPushButton(QStringLiteral("Löschen"), this);
    loeschen->setObjectName(QStringLiteral("btn_loeschen"));
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    knoepfe->addWidget(oeffnen);
    knoepfe->addWidget(loeschen);
    knoepfe->addStretch(1);
    knoepfe->addWidget(schliessen);
    layout->addLayout(knoepfe);
    connect(oeffnen, &QPushButton::clicked, this, &FruehereKlassenarbeitenDialog::_oeffnen);
    connect(lst_klassenarbeiten, &QListWidget::itemActivated, this,
            &FruehereKlassenarbeitenDialog::_oeffnen);
    connect(loeschen, &QPushButton::clicked, this, &FruehereKlassenarbeitenDialog::_loeschen);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::close);
    resize(460, 320);
}

void FruehereKlassenarbeitenDialog::_fuellen() {
    lst_klassenarbeiten->clear();
    const QFileInfo offen(m_fenster.offener_pfad());
    for (const GespeicherteKlassenarbeit& g : liste_klassenarbeiten()) {
        QString text;
        if (!g.blatt)
            text = QStringLiteral("⚠ nicht lesbar: %1").arg(QFileInfo(g.pfad).fileName());
        else if (g.blatt->modus != m_modus)
            continue;
        else
            text = _zeile(*g.blatt, QFileInfo(g.pfad) == offen);
        auto* eintrag = new QListWidgetItem(text, lst_klassenarbeiten);
        eintrag->setData(Qt::UserRole, g.pfad);
        eintrag->setToolTip(g.fehler);
    }
    lst_klassenarbeiten->setCurrentRow(0);
}

void FruehereKlassenarbeitenDialog::_oeffnen() {
    const QListWidgetItem* eintrag = lst_klassenarbeiten->currentItem();
    if (!eintrag)
        return;
    try {
        m_fenster.oeffne(eintrag->data(Qt::UserRole).toString());
        close();
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

void FruehereKlassenarbeitenDialog::_loeschen() {
    const QListWidgetItem* eintrag = lst_klassenarbeiten->currentItem();
    if (!eintrag)
        return;
    const QString pfad = eintrag->data(Qt::UserRole).toString();
    if (!frage_ja_nein(this, QStringLiteral("Klassenarbeit löschen"),
                       QStringLiteral("„%1“ in den Papierkorb verschieben?").arg(eintrag->text())))
        return;
    try {
        const bool offen = QFileInfo(pfad) == QFileInfo(m_fenster.offener_pfad());
        in_papierkorb(pfad);
        if (offen)
            m_fenster.offene_geloescht();
        _fuellen();
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

} // namespace zw
