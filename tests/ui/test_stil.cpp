// The common style as drawn: no label shows as a tile of another grey than
// the surface it sits on, in the views, the distribution window and a
// message box.

#include "test_umgebung.h"
#include "ui/main_view.h"
#include "ui/notenspiegel.h"
#include "ui/stil.h"
#include "ui/tabellen_dialoge.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>

using namespace zw;

namespace {

// Labels whose top-left pixel differs from the pixel just left of them (or
// above, at the left edge): there the label's background is a tile.
QStringList kacheln(QWidget* fenster, int& geprueft) {
    // Lets pending layout and paint events run first, so the grabbed picture shows the window in
    // its final state.
    QCoreApplication::processEvents();
    const QImage bild = fenster->grab().toImage();
    QStringList gefunden;
    for (QLabel* label : fenster->findChildren<QLabel*>()) {
        // findChildren also reaches labels in dialogs owned by this window; their positions don't
        // belong to this picture, so only labels of the same top-level window are compared.
        if (!label->isVisible() || label->window() != fenster || label->width() < 2)
            continue;
        const QPoint ecke = label->mapTo(fenster, QPoint(0, 0));
        // A label at (12, 8) is compared with (11, 8), one at (0, 8) with (0, 7). A label at (0,
        // 0) would give (0, -1) and is skipped, as nothing lies outside it.
        const QPoint aussen = ecke.x() > 0 ? ecke - QPoint(1, 0) : ecke - QPoint(0, 1);
        if (aussen.y() < 0)
            continue;
        // Counts only labels really compared, so the caller can tell "no tile found" from "nothing
        // looked at".
        ++geprueft;
        const QRgb innen_farbe = bild.pixel(ecke);
        const QRgb aussen_farbe = bild.pixel(aussen);
        if (innen_farbe != aussen_farbe) {
            gefunden << QStringLiteral("%1 „%2“: %3 auf %4")
                            .arg(label->objectName(), label->text(), QColor(innen_farbe).name(),
                                 QColor(aussen_farbe).name());
        }
    }
    return gefunden;
}

} // namespace

class TestStil : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keine_kacheln_data();
    void keine_kacheln();
};

void TestStil::keine_kacheln_data() {
    QTest::addColumn<QString>("fenster");
    QTest::newRow("punkte") << "punkte";
    QTest::newRow("diktat") << "diktat";
    QTest::newRow("notenspiegel") << "notenspiegel";
    // "meldung" matches none of the comparisons in keine_kacheln() and so reaches its last branch,
    // as a mistyped value would.
    QTest::newRow("meldung") << "meldung";
    QTest::newRow("prozentdialog") << "prozente";
    QTest::newRow("grenzendialog") << "grenzen";
    QTest::newRow("leerer grenzendialog") << "leere grenzen";
}

void TestStil::keine_kacheln() {
    QFETCH(QString, fenster);
    QWidget root;
    MainView view(&root);
    root.show();
    QWidget* pruefling = &root;
    // Declared after root, so it is destroyed before root. The other way round, root would delete
    // its child box and the pointer would delete it again.
    std::unique_ptr<QMessageBox> box;
    if (fenster == QLatin1String("punkte") || fenster == QLatin1String("diktat")) {
        view.wechsel_modus(fenster);
    } else if (fenster == QLatin1String("notenspiegel")) {
        view.wechsel_modus(QStringLiteral("punkte"));
        pruefling = zeige_notenspiegel(view.content(), {1, 2, 1, 0, 0, 0});
    } else if (fenster == QLatin1String("prozente")) {
        // Nothing here calls show(): the dialog has to be visible once constructed, or kacheln()
        // skips its labels and the count check fails.
        pruefling = new ProzentDialog(&root, DEFAULT_SCHLUESSEL, {});
    } else if (fenster == QLatin1String("grenzen")) {
        pruefling = new DiktatGrenzenDialog(&root, DIKTAT_DEFAULT, {});
    } else if (fenster == QLatin1String("leere grenzen")) {
        pruefling = new DiktatGrenzenDialog(&root, DiktatGrenzen(), {});
    } else {
        box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Fehler"),
                                            QStringLiteral("Maximalpunkte: „zwei“ ist keine "
                                                           "gültige Zahl."),
                                            QMessageBox::Ok, &root);
        box->show();
        pruefling = box.get();
    }
    int geprueft = 0;
    const QStringList gefunden = kacheln(pruefling, geprueft);
    // Checked before the list, because an empty list proves nothing when fewer than two labels
    // were compared.
    QVERIFY(geprueft >= 2);
    QVERIFY2(gefunden.isEmpty(), qPrintable(gefunden.join(QLatin1Char('\n'))));
}

ZW_TEST_MAIN(TestStil)
#include "test_stil.moc"
