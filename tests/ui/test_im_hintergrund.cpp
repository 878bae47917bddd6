// Work off the window's thread, on a real X server: the progress window
// shows only for work that lasts, "Abbrechen" stops the work where it looks,
// keys typed meanwhile wait until it has ended, a failure comes back as the
// work's own Fehler on the caller's thread, and work that can't be stopped
// runs to its end.

#include "common/fehler.h"
#include "test_umgebung.h"
#include "ui/im_hintergrund.h"

#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <new>
#include <stdexcept>

using namespace zw;

class TestImHintergrund : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { setze_hintergrund_abfang({}); }

    // Short work: done on another thread, no progress window ever shown.
    void kurz_ohne_fortschrittsfenster() {
        QWidget fenster;
        bool gezeigt = false;
        setze_hintergrund_abfang([&](QProgressDialog& anzeige) {
            auto* wache = new QTimer(&anzeige);
            connect(wache, &QTimer::timeout, &anzeige, [&] { gezeigt |= anzeige.isVisible(); });
            wache->start(0);
        });
        QThread* faden = nullptr;
        QVERIFY(im_hintergrund(&fenster, {QStringLiteral("Kurz"), QStringLiteral("…")},
                               [&](Fortschritt&) { faden = QThread::currentThread(); }));
        QVERIFY(faden && faden != QThread::currentThread());
        QVERIFY(!gezeigt);
    }

    // Longer work: after half a second the window shows with its title,
    // text and progress; its "Abbrechen" stops the work at its next look.
    void abbrechen_waehrend_der_arbeit() {
        QWidget fenster;
        std::atomic<bool> sichtbar = false;
        QString titel, text;
        int hoechstens = -1;
        setze_hintergrund_abfang([&](QProgressDialog& anzeige) {
            auto* wache = new QTimer(&anzeige);
            connect(wache, &QTimer::timeout, &anzeige, [&] {
                if (!anzeige.isVisible() || anzeige.maximum() != 10 || sichtbar)
                    return;
                titel = anzeige.windowTitle();
                text = anzeige.labelText();
                hoechstens = anzeige.maximum();
                sichtbar = true;
                anzeige.findChild<QPushButton*>()->click();
            });
            wache->start(5);
        });
        int runden = 0;
        const bool fertig = im_hintergrund(
            &fenster, {QStringLiteral("Einleger"), QStringLiteral("Das PDF wird erstellt …")},
            [&](Fortschritt& f) {
                f.melde(3, 10);
                // Runs until the window has shown and been cancelled, or 20 s.
                for (; runden < 4000; ++runden) {
                    f.pruefe();
                    QThread::msleep(5);
                }
            });
        QVERIFY(!fertig);
        QVERIFY(sichtbar);
        QVERIFY(runden < 4000);
        QCOMPARE(titel, QStringLiteral("Einleger"));
        QCOMPARE(text, QStringLiteral("Das PDF wird erstellt …"));
        QCOMPARE(hoechstens, 10);
        QVERIFY(fenster.findChildren<QProgressDialog*>().isEmpty());
    }

    // A step's own words replace the text while the work runs, and the bar
    // says how far as German writes it.
    void schritt_und_prozent() {
        QWidget fenster;
        QString text, prozent;
        std::atomic<bool> gesehen = false;
        setze_hintergrund_abfang([&](QProgressDialog& anzeige) {
            auto* wache = new QTimer(&anzeige);
            connect(wache, &QTimer::timeout, &anzeige, [&] {
                if (!anzeige.isVisible() || anzeige.value() != 1 || gesehen)
                    return;
                text = anzeige.labelText();
                prozent = anzeige.findChild<QProgressBar*>()->text();
                gesehen = true;
            });
            wache->start(5);
        });
        QVERIFY(im_hintergrund(
            &fenster, {QStringLiteral("Leistungsstand"), QStringLiteral("Wird erstellt …")},
            [&](Fortschritt& f) {
                f.melde(1, 4, QStringLiteral("Seite 1 von 4 …"));
                for (int i = 0; i < 4000 && !gesehen; ++i)
                    QThread::msleep(5);
            }));
        QVERIFY(gesehen);
        QCOMPARE(text, QStringLiteral("Seite 1 von 4 …"));
        QCOMPARE(prozent, QStringLiteral("25\u00A0%"));
    }

    // Keys typed on the X server while the work runs wait, and are handed
    // on when it has ended: nothing reaches the window under the work.
    void eingaben_warten() {
        QWidget fenster;
        auto* feld = new QLineEdit(&fenster);
        fenster.show();
        fenster.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
        feld->setFocus();
        int getippt = -1;
        QVERIFY(
            im_hintergrund(&fenster, {QStringLiteral("T"), QStringLiteral("…")}, [&](Fortschritt&) {
                getippt = QProcess::execute(QStringLiteral("xdotool"),
                                            {QStringLiteral("type"), QStringLiteral("ab")});
                // Time enough for the keys to arrive.
                QThread::msleep(300);
            }));
        QCOMPARE(getippt, 0);
        QCOMPARE(feld->text(), QString());
        QTRY_COMPARE(feld->text(), QStringLiteral("ab"));
    }

    // A failure in the work is thrown on the caller's thread: a Fehler with
    // its own text, anything else as an unexpected error.
    void fehler_kommt_zurueck_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("fehler") << 0
                                << QStringLiteral("Die Datei „x.pdf“ kann nicht gespeichert "
                                                  "werden: Zugriff verweigert");
        QTest::newRow("std_exception")
            << 1 << QStringLiteral("Es ist ein unerwarteter Fehler aufgetreten: kaputt");
        QTest::newRow("anderes") << 2
                                 << QStringLiteral("Es ist ein unerwarteter Fehler aufgetreten.");
        QTest::newRow("kein_speicher") << 3 << QStringLiteral("Nicht genügend Arbeitsspeicher.");
    }
    void fehler_kommt_zurueck() {
        QFETCH(int, art);
        QFETCH(QString, erwartet);
        QWidget fenster;
        try {
            im_hintergrund(&fenster, {QStringLiteral("T"), QStringLiteral("…")}, [&](Fortschritt&) {
                if (art == 0)
                    throw Fehler(erwartet);
                if (art == 1)
                    throw std::runtime_error("kaputt");
                if (art == 3)
                    throw std::bad_alloc();
                throw 42;
            });
            QFAIL("no failure came back");
        } catch (const Fehler& f) {
            QCOMPARE(f.beschreibung(), erwartet);
        }
    }

    // Work that can't be stopped has no "Abbrechen", and closing its
    // progress window does not stop it.
    void nicht_abbrechbar() {
        QWidget fenster;
        std::atomic<bool> weiter = false;
        bool knopf = true;
        setze_hintergrund_abfang([&](QProgressDialog& anzeige) {
            knopf = anzeige.findChild<QPushButton*>() != nullptr;
            QTimer::singleShot(0, &anzeige, [&] {
                emit anzeige.canceled();
                weiter = true;
            });
        });
        bool zu_ende = false;
        QVERIFY(im_hintergrund(&fenster, {QStringLiteral("T"), QStringLiteral("…"), false},
                               [&](Fortschritt& f) {
                                   while (!weiter)
                                       QThread::msleep(1);
                                   f.pruefe();
                                   zu_ende = true;
                               }));
        QVERIFY(zu_ende);
        QVERIFY(!knopf);
    }

    // Escape or closing the progress window of work that can't be stopped
    // leaves it up: hidden, it would leave the program still and unexplained.
    void nicht_abbrechbar_bleibt_sichtbar() {
        QWidget fenster;
        std::atomic<bool> weiter = false;
        bool noch_sichtbar = false;
        setze_hintergrund_abfang([&](QProgressDialog& anzeige) {
            auto* wache = new QTimer(&anzeige);
            connect(wache, &QTimer::timeout, &anzeige, [&, wache] {
                if (!anzeige.isVisible() || weiter)
                    return;
                QTest::keyClick(&anzeige, Qt::Key_Escape);
                anzeige.close();
                noch_sichtbar = anzeige.isVisible();
                weiter = true;
                wache->stop();
            });
            wache->start(5);
        });
        QVERIFY(im_hintergrund(&fenster, {QStringLiteral("T"), QStringLiteral("…"), false},
                               [&](Fortschritt&) {
                                   // Until the window has shown, or 20 s.
                                   for (int i = 0; !weiter && i < 4000; ++i)
                                       QThread::msleep(5);
                               }));
        QVERIFY(weiter);
        QVERIFY(noch_sichtbar);
    }
};

ZW_TEST_MAIN(TestImHintergrund)
#include "test_im_hintergrund.moc"
