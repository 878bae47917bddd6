#include "ui/notenspiegel.h"

#include "common/zahlen.h"
#include "ui/stil.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <numeric>

namespace zw {

QWidget* zeige_notenspiegel(QWidget* root, const std::array<int, 6>& anzahl) {
    auto* fenster = new QWidget(root, Qt::Window);
    fenster->setObjectName(QStringLiteral("notenspiegel"));
    fenster->setAttribute(Qt::WA_DeleteOnClose);
    fenster->setWindowTitle(QStringLiteral("Notenspiegel"));

    // One plain frame fills the window, so the labels sit on the frames'
    // grey like everywhere else and show no lighter tiles on the window.
    auto* fenster_layout = new QVBoxLayout(fenster);
    fenster_layout->setContentsMargins(0, 0, 0, 0);
    fenster_layout->setSizeConstraint(QLayout::SetFixedSize); // not resizable
    auto* flaeche = new QFrame(fenster);
    flaeche->setObjectName(QStringLiteral("flaeche"));
    fenster_layout->addWidget(flaeche);

    auto* raster = new QGridLayout(flaeche);
    raster->setContentsMargins(0, 0, 0, 0);
    const auto zelle = [&](const QString& text, int zeile, int spalte) {
        auto* label = new QLabel(text, flaeche);
        label->setObjectName(QStringLiteral("zelle_%1_%2").arg(zeile).arg(spalte));
        label->setAlignment(Qt::AlignCenter);
        raster->addWidget(label, zeile, spalte, Qt::AlignCenter);
        return label;
    };

    auto* kopf = new QLabel(QStringLiteral("Notenspiegel"), flaeche);
    kopf->setObjectName(QStringLiteral("lbl_kopf"));
    raster->addWidget(kopf, 0, 0, 1, 3, Qt::AlignCenter);
    kopf->setContentsMargins(0, 8, 0, 8);
    setze_schrift(kopf, 12, true);

    zelle(QStringLiteral("Note"), 1, 0);
    zelle(QStringLiteral("Anzahl"), 1, 1);
    zelle(QStringLiteral("Prozent"), 1, 2);
    const int summe = std::accumulate(anzahl.begin(), anzahl.end(), 0);
    for (int note = 1; note <= 6; ++note) {
        const int n = anzahl[static_cast<std::size_t>(note - 1)];
        zelle(QString::number(note), note + 1, 0);
        zelle(QString::number(n), note + 1, 1);
        zelle(fest(static_cast<double>(n) / summe * 100.0, 1) + QStringLiteral(" %"), note + 1, 2);
    }

    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), flaeche);
    schliessen->setObjectName(QStringLiteral("btn_schliessen"));
    raster->addWidget(schliessen, 8, 0, 1, 3, Qt::AlignCenter);
    raster->setRowMinimumHeight(8, schliessen->sizeHint().height() + 16);
    QObject::connect(schliessen, &QPushButton::clicked, fenster, &QWidget::close);

    fenster->show();
    return fenster;
}

} // namespace zw
