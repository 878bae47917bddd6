/*
 * Fills a small fixed window with a table of grade counts and percentages, laid out in one grid.
 * Row 0 is the title, row 1 the column heads, rows 2 to 7 the grades; optional summary lines and
 * the close button follow. The labels are filled once and hold no link to the caller's data.
 */
#include "ui/notenspiegel.h"

#include "common/zahlen.h"
#include "ui/ansichtsfenster.h"
#include "ui/noten_ausblenden.h"
#include "ui/stil.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <numeric>

namespace zw {

QWidget* zeige_notenspiegel(QWidget* root, const std::array<int, 6>& anzahl,
                            std::optional<double> durchschnitt) {
    const AnsichtsFenster f = baue_ansichtsfenster(root, QStringLiteral("notenspiegel"),
                                                   QStringLiteral("Notenspiegel"), Groesse::Fest);
    QWidget* flaeche = f.flaeche;

    auto* raster = new QGridLayout(flaeche);
    raster->setContentsMargins(0, 0, 0, 0);
    // Figures go through zeige_verdeckbar, heads and grade numbers are set as plain text. The
    // object name holds the place: the count of grade 2 is zelle_3_1.
    const auto zelle = [&](const QString& text, int zeile, int spalte, bool wert = false) {
        auto* label = new QLabel(flaeche);
        if (wert)
            zeige_verdeckbar(label, text);
        else
            label->setText(text);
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
    // Divisor of all shares, hence the rule that it is above zero.
    const int summe = std::accumulate(anzahl.begin(), anzahl.end(), 0);
    for (int note = 1; note <= 6; ++note) {
        const int n = anzahl[static_cast<std::size_t>(note - 1)];
        zelle(QString::number(note), note + 1, 0);
        zelle(QString::number(n), note + 1, 1, true);
        // The cast avoids integer division: 5 of 20 gives 25.0 %, not 0.
        zelle(fest(static_cast<double>(n) / summe * 100.0, 1) + QStringLiteral(" %"), note + 1, 2,
              true);
    }

    // First row below grade 6. With an average the lines take rows 8 and 9 and the button row 10;
    // without one the button takes row 8.
    int zeile = 8;
    if (durchschnitt) {
        for (const QString& text :
             {QStringLiteral("Ergebnisse: %1").arg(summe),
              QStringLiteral("Durchschnitt: %1").arg(fest(*durchschnitt, 2))}) {
            auto* label = new QLabel(flaeche);
            zeige_verdeckbar(label, text);
            label->setObjectName(QStringLiteral("zelle_%1_0").arg(zeile));
            raster->addWidget(label, zeile++, 0, 1, 3, Qt::AlignCenter);
        }
    }

    QPushButton* schliessen = schliessen_knopf(f);
    raster->addWidget(schliessen, zeile, 0, 1, 3, Qt::AlignCenter);
    raster->setRowMinimumHeight(zeile, schliessen->sizeHint().height() + 16);

    // Does not wait for closing; the caller gets the open window.
    f.fenster->show();
    return f.fenster;
}

} // namespace zw
