// The program's application object as the last line of defence: an exception
// that a handler lets through reaches the event delivery and ends in the
// error box; the program goes on.

#include "ansicht_umgebung.h"
#include "common/fehler.h"
#include "test_umgebung.h"
#include "ui/anwendung.h"
#include "ui/meldungen.h"

#include <QPushButton>
#include <QTimer>

#include <new>
#include <stdexcept>

using namespace zw;

// Sends an exception out of a handler along three delivery routes and checks that each one ends as
// a single error message with the right text. The data function crosses the routes with four kinds
// of thrown value, which gives twelve rows. Messages are caught between init and cleanup and read
// from m_meldungen. After the failure an ordinary click on the same button must still reach its
// handler.
class TestAnwendung : public QObject, public test::MeldungsFang {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void ausnahme_endet_im_fehlerfenster_data();
    void ausnahme_endet_im_fehlerfenster();

private:
};

void TestAnwendung::init() {
    fange();
}

void TestAnwendung::cleanup() {
    lass_los();
}

void TestAnwendung::ausnahme_endet_im_fehlerfenster_data() {
    QTest::addColumn<QString>("weg"); // how the event reaches the handler
    QTest::addColumn<QString>("art"); // what the handler throws
    QTest::addColumn<QString>("text");
    for (const char* weg : {"Mausklick", "Zeitgeber", "Warteschlange"}) {
        QTest::addRow("%s, bad_alloc", weg)
            << weg << "bad_alloc"
            << "Nicht genügend Arbeitsspeicher: Der Vorgang wurde abgebrochen.";
        QTest::addRow("%s, runtime_error", weg)
            << weg << "runtime_error"
            << "Der Vorgang wurde wegen eines unerwarteten Fehlers abgebrochen:\nkaputt";
        QTest::addRow("%s, Fehler", weg)
            << weg << "Fehler"
            << "Die Datei „x“ konnte nicht gelesen werden: Zugriff verweigert.";
        QTest::addRow("%s, sonstiges", weg)
            << weg << "int"
            << "Der Vorgang wurde wegen eines unerwarteten Fehlers abgebrochen.";
    }
}

void TestAnwendung::ausnahme_endet_im_fehlerfenster() {
    QFETCH(QString, weg);
    QFETCH(QString, art);
    QFETCH(QString, text);
    // Needs the application class named in the main macro at the end; with a plain QApplication
    // the exception would not be caught on delivery.
    QVERIFY(dynamic_cast<Anwendung*>(qApp));

    int vorher_getan = 0;
    // Counts before it throws, so a handler that never ran and one that ran twice both show up
    // below.
    const auto handler = [&] {
        ++vorher_getan;
        if (art == QLatin1String("bad_alloc"))
            throw std::bad_alloc();
        if (art == QLatin1String("runtime_error"))
            throw std::runtime_error("kaputt");
        if (art == QLatin1String("Fehler"))
            throw Fehler(
                QStringLiteral("Die Datei „x“ konnte nicht gelesen werden: Zugriff verweigert."));
        // An int has no what(), so the expected text for this row carries no detail line.
        throw 42;
    };
    QWidget fenster;
    auto* knopf = new QPushButton(QStringLiteral("Los"), &fenster);
    fenster.show();
    if (weg == QLatin1String("Mausklick")) {
        connect(knopf, &QPushButton::clicked, this, handler);
        QTest::mouseClick(knopf, Qt::LeftButton);
    } else if (weg == QLatin1String("Zeitgeber")) {
        QTimer::singleShot(0, this, handler);
    } else {
        QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
    }
    // A mouse click is delivered at once, but the timer and the queued call run only when the
    // event loop turns, hence the waiting comparison.
    QTRY_COMPARE(m_meldungen.size(), 1);
    QCOMPARE(vorher_getan, 1);
    QCOMPARE(m_meldungen[0], (Meldung{MeldungsArt::Fehler, QStringLiteral("Fehler"), text}));

    // The program goes on: the next event is handled as usual.
    int danach = 0;
    // Without this the throwing handler would run again on the second click. On the other two
    // routes nothing was connected and the call has no effect.
    disconnect(knopf, nullptr, this, nullptr);
    connect(knopf, &QPushButton::clicked, this, [&danach] { ++danach; });
    QTest::mouseClick(knopf, Qt::LeftButton);
    QCOMPARE(danach, 1);
    QCOMPARE(m_meldungen.size(), 1);
}

ZW_TEST_MAIN_MIT(TestAnwendung, zw::Anwendung)
#include "test_anwendung.moc"
