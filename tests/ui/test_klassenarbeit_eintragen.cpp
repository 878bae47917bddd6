// The class sheet's window entering and holding its file, on a real X
// server: two instances on one sheet, a mark that could not be saved, a date
// that can't be read, the limits of a paste, and the sheet's own questions.

#include "common/pfade.h"
#include "common/uhr.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit_umgebung.h"
#include "storage/csv_lesen.h"
#include "test_umgebung.h"
#include "ui/datum_feld.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <memory>

using namespace zw;

namespace {

// Drives the class sheet's window through saving, entering and pasting, and checks what it shows,
// what it reports and what ends up in the files. A test usually saves the sheet from klasse(),
// opens its path with zeige_datei and calls ergebnisse_eintragen; the messages then lie in
// m_meldungen and the results in the log. The window and the message list come from the shared
// test environment, which is set up before each test with this fixed time and taken down after it.
// A child process plays the second instance where two must compete for one sheet.
const QDateTime JETZT(QDate(2027, 1, 4), QTime(10, 15, 30));

// The tests count on this order: row 0 is Anton with 37, row 1 is Berit with 29,5, and column 1 of
// the model holds the value.
Klassenarbeit klasse() {
    Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, JETZT);
    b.fach = QStringLiteral("Mathematik");
    b.datum = QDate(2026, 12, 18);
    b.maximalpunkte = QStringLiteral("40");
    b.zeilen = {{QStringLiteral("Anton"), QStringLiteral("37"), {}},
                {QStringLiteral("Berit"), QStringLiteral("29,5"), {}}};
    return b;
}

QString gespeichert(const Klassenarbeit& b) {
    speichere_klassenarbeit(b);
    return klassenarbeit_pfad(b);
}

// The count is one higher than the number of results in the log: two entered pupils give 3, and a
// corrected row entered again gives 4.
std::size_t protokoll_zeilen() {
    return lies_csv(lies_utf8_datei(datenpfad(EXPORT_FILE))).size();
}

// The other instance: the sheet's window in a process of its own.
class ZweiteInstanz {
public:
    // Only starts the process; zeile() does the waiting. The environment has to be set before
    // start, and the offscreen platform keeps the child's window off the X server, where it could
    // take the focus from the window under test.
    explicit ZweiteInstanz(const QString& pfad) {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_kind.setProcessEnvironment(umgebung);
        m_kind.start(QStringLiteral(ZW_EINTRAGEN_KIND), {QStringLiteral("fenster"), pfad});
    }
    // Ending the child here ties its hold on the sheet to the scope of the object.
    ~ZweiteInstanz() { beende(); }
    // Its first line: "bereit …" or "nur-lesen …" with its status line.
    QString zeile() {
        // If the child doesn't start or stays silent for 20 seconds, its error output is returned
        // instead, so the caller's check of the first word fails and can show the reason.
        if (!m_kind.waitForStarted() || !m_kind.waitForReadyRead(20000))
            return QString::fromUtf8(m_kind.readAllStandardError());
        return QString::fromUtf8(m_kind.readLine()).trimmed();
    }
    void beende() {
        // Makes a second call harmless, for instance the destructor's after an explicit one.
        if (m_kind.state() == QProcess::NotRunning)
            return;
        // The child sees the end of its standard input and has ten seconds to finish by itself.
        // Only then is it killed, and since kill returns at once, the last wait makes sure that
        // the process is gone.
        m_kind.closeWriteChannel();
        if (!m_kind.waitForFinished(10000))
            m_kind.kill();
        m_kind.waitForFinished();
    }

private:
    QProcess m_kind;
};

} // namespace

class TestKlassenarbeitEintragen : public QObject, public test::KlassenarbeitUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init() { baue_auf(JETZT); }
    void cleanup() { baue_ab(); }
    void zwei_instanzen_auf_einer_klassenarbeit();
    void korrektur_kommt_allein_an();
    void vermerk_fehlgeschlagen();
    void datum_nicht_lesbar();
    void einfuegen_ueber_der_grenze();
    void frage_gehoert_zum_fenster();

private:
    // The name must equal the widget's object name and T its type: findChild gives null otherwise,
    // and the callers use the pointer directly.
    template <typename T> T* in(const char* name) {
        return m_fenster->findChild<T*>(QString::fromLatin1(name));
    }
    QString status() { return in<QLabel>("lbl_status")->text(); }
};

// Whichever instance opens the sheet second shows it read-only and says
// that it is open elsewhere; nothing it does reaches the file.
void TestKlassenarbeitEintragen::zwei_instanzen_auf_einer_klassenarbeit() {
    const QString pfad = gespeichert(klasse());
    {
        ZweiteInstanz andere(pfad);
        // Waiting for this line settles who is first: the child has the sheet open before this
        // window asks for it.
        QVERIFY2(andere.zeile().startsWith(QStringLiteral("bereit")), "");
        m_fenster->zeige_datei(pfad);
        QVERIFY(m_fenster->nur_lesen());
        QVERIFY2(status().contains(QStringLiteral("anderswo geöffnet")), qPrintable(status()));
        QVERIFY(!in<QPushButton>("btn_eintragen")->isEnabled());
        QVERIFY(in<QLineEdit>("e_titel")->isReadOnly());
        // The bytes are taken before any attempt to change the sheet and compared after the window
        // has closed, so a write on closing would be noticed too.
        const QByteArray vorher = [&pfad] {
            QFile f(pfad);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        m_fenster->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fenster.get()));
        auto* tabelle = in<KlassenTabelle>("tbl_schueler");
        tabelle->setFocus();
        tabelle->setCurrentIndex(m_fenster->modell()->index(0, 1));
        // Typing, confirming and deleting are all tried on Anton's value, which must still be 37
        // afterwards.
        QTest::keyClicks(tabelle, QStringLiteral("5"));
        QTest::keyClick(tabelle, Qt::Key_Return);
        QTest::keyClick(tabelle, Qt::Key_Delete);
        QCOMPARE(m_fenster->blatt().zeilen[0].wert, QStringLiteral("37"));
        // Called directly because the button is disabled: the method itself has to refuse, leaving
        // no log file behind.
        m_fenster->ergebnisse_eintragen();
        QCOMPARE(test::lies_datendatei(EXPORT_FILE), QByteArray("<fehlt>"));
        // Saving reports success in a read-only window although nothing is written; the comparison
        // below shows the file unchanged.
        QVERIFY(m_fenster->speichere_jetzt());
        m_fenster->close();
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), vorher);
    }
    // The other one closed: now this window writes, and the next instance
    // is the one that only shows it.
    m_fenster = std::make_unique<KlassenarbeitFenster>(nullptr, KlassenarbeitVorlage{});
    m_fenster->zeige_datei(pfad);
    QVERIFY(!m_fenster->nur_lesen());
    // m_fenster stays open while this child starts, which reverses the roles of the first part.
    ZweiteInstanz spaeter(pfad);
    const QString zeile = spaeter.zeile();
    QVERIFY2(zeile.startsWith(QStringLiteral("nur-lesen")) &&
                 zeile.contains(QStringLiteral("anderswo geöffnet")),
             qPrintable(zeile));
}

// The road through the window: entered, one row corrected, entered again:
// the log holds each pupil once and the corrected row once more.
void TestKlassenarbeitEintragen::korrektur_kommt_allein_an() {
    m_fenster->zeige_datei(gespeichert(klasse()));
    m_fenster->ergebnisse_eintragen();
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].text,
             QStringLiteral("2 Ergebnisse wurden in „noten_export_demo.csv“ eingetragen."));
    QCOMPARE(protokoll_zeilen(), std::size_t(3));
    // Berit goes from 29,5 to 30 while Anton stays as he was, hence "0 neu, 1 geändert" in the
    // next message.
    m_fenster->modell()->setData(m_fenster->modell()->index(1, 1), QStringLiteral("30"));
    // Cleared before each further run, so that the sizes and indexes below count that run's
    // messages only.
    m_meldungen.clear();
    m_fenster->ergebnisse_eintragen();
    // A changed sheet gives two messages, first what will be entered and then what was.
    QCOMPARE(m_meldungen.size(), 2);
    QCOMPARE(m_meldungen[0].text,
             QStringLiteral("0 Ergebnisse sind neu, 1 hat sich seit dem Eintragen am 04.01.2027 "
                            "10:15 geändert (Berit); sie werden als neue Zeilen eingetragen, die "
                            "früheren bleiben im Protokoll."));
    QCOMPARE(m_meldungen[1].text,
             QStringLiteral("1 Ergebnisse wurden in „noten_export_demo.csv“ eingetragen."));
    QCOMPARE(protokoll_zeilen(), std::size_t(4));
    m_meldungen.clear();
    // Nothing has changed since the second run, so one message says so and the log keeps its 4
    // lines.
    m_fenster->ergebnisse_eintragen();
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].text,
             QStringLiteral("Seit dem Eintragen am 04.01.2027 10:15 hat sich nichts geändert."));
    QCOMPARE(protokoll_zeilen(), std::size_t(4));
}

// Another program replaces the file between the append and the mark: the
// mark is not saved over it, the window says so and never "eingetragen".
void TestKlassenarbeitEintragen::vermerk_fehlgeschlagen() {
    const QString pfad = gespeichert(klasse());
    m_fenster->zeige_datei(pfad);
    // The hook runs once the results are in the log and before the sheet is marked. It saves a
    // copy with another title, so the file is no longer the one the window loaded.
    m_fenster->nach_anhaengen = [&pfad] {
        Klassenarbeit fremd = lade_klassenarbeit(pfad);
        fremd.titel = QStringLiteral("von anderswo");
        speichere_klassenarbeit(fremd);
    };
    m_fenster->ergebnisse_eintragen();
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].art, MeldungsArt::Fehler);
    QCOMPARE(m_meldungen[0].titel, QStringLiteral("Eingetragen, aber nicht vermerkt"));
    QVERIFY2(m_meldungen[0].text.startsWith(QStringLiteral("2 Ergebnisse stehen in "
                                                           "„noten_export_demo.csv“, aber der "
                                                           "Vermerk")),
             qPrintable(m_meldungen[0].text));
    QVERIFY(status().startsWith(QStringLiteral("Nicht gespeichert: ")));
    // The appended results are not taken back when the mark fails: both pupils remain in the log.
    QCOMPARE(protokoll_zeilen(), std::size_t(3));
    // The foreign title shows that the window left the other program's version alone.
    QCOMPARE(lade_klassenarbeit(pfad).titel, QStringLiteral("von anderswo"));
}

// An unreadable date stops the entry before anything is appended: the error quotes the field's
// text as it stands, and no log file comes into being.
void TestKlassenarbeitEintragen::datum_nicht_lesbar() {
    m_fenster->zeige_datei(gespeichert(klasse()));
    m_fenster->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fenster.get()));
    m_fenster->activateWindow();
    // Activation on an X server takes effect later, and a widget has the focus only in the active
    // window, so both are polled instead of checked once.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_fenster.get()));
    auto* datum = in<DatumFeld>("e_datum");
    datum->setFocus();
    QTRY_VERIFY(datum->hasFocus());
    // The year deleted: the field holds a date no one can read.
    QTest::keyClick(datum, Qt::Key_End);
    // One key press for each digit of 2026, starting from the end of the text.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(datum, Qt::Key_Backspace);
    // Makes sure that the key presses had their effect; with a readable date the test would
    // examine the wrong case.
    QVERIFY2(!datum->ist_lesbar(), qPrintable(datum->text()));
    m_fenster->ergebnisse_eintragen();
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].art, MeldungsArt::Fehler);
    QCOMPARE(m_meldungen[0].text,
             QStringLiteral("Das Datum „%1“ ist kein gültiges Datum (TT.MM.JJJJ). Es wurde "
                            "nichts eingetragen.")
                 .arg(datum->text()));
    QCOMPARE(test::lies_datendatei(EXPORT_FILE), QByteArray("<fehlt>"));
}

// A block that would make more rows than a sheet keeps is refused whole.
void TestKlassenarbeitEintragen::einfuegen_ueber_der_grenze() {
    m_fenster->zeige_datei(gespeichert(klasse()));
    auto* tabelle = in<KlassenTabelle>("tbl_schueler");
    QStringList zeilen;
    // Builds exactly as many lines as a sheet may hold, each a name, a tab and a value. The
    // remainder by 40 keeps the values between 0 and 39, within the sheet's maximum of 40.
    for (int i = 0; i < KLASSENARBEIT_HOECHSTENS_ZEILEN; ++i)
        zeilen << QStringLiteral("Kind %1\t%2").arg(i).arg(i % 40);
    QGuiApplication::clipboard()->setText(zeilen.join(QLatin1Char('\n')));
    // Starting at the second row, 1000 lines would reach row 1 + 1000 = 1001, one too many.
    tabelle->setCurrentIndex(m_fenster->modell()->index(1, 0));
    tabelle->einfuegen();
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].text,
             QStringLiteral("Eine Klassenarbeit hat höchstens 1.000 Zeilen; der eingefügte Block "
                            "reicht bis Zeile 1.001. Es wurde nichts eingefügt."));
    // Still Anton and Berit: no part of the block was taken over.
    QCOMPARE(m_fenster->modell()->rowCount(), 2);
    // From the first row it fits, and the sheet is saved and reopens.
    tabelle->setCurrentIndex(m_fenster->modell()->index(0, 0));
    tabelle->einfuegen();
    // The block overwrites the two existing rows instead of pushing them down; otherwise there
    // would be 1002.
    QCOMPARE(m_fenster->modell()->rowCount(), KLASSENARBEIT_HOECHSTENS_ZEILEN);
    QVERIFY(m_fenster->speichere_jetzt());
    QCOMPARE(lade_klassenarbeit(m_fenster->pfad()).zeilen.size(),
             std::size_t(KLASSENARBEIT_HOECHSTENS_ZEILEN));
}

// The sheet's questions are windows of the sheet, and answering one gives
// the focus back to where it was in the sheet.
void TestKlassenarbeitEintragen::frage_gehoert_zum_fenster() {
    // Takes out the hook that catches messages, so that the question opens as a real window for
    // the timer below to find.
    setze_meldungs_abfang({});
    Klassenarbeit b = klasse();
    // "6..5" is no number, so exactly one of the three rows is invalid and the question names only
    // Ida Lindqvist.
    b.zeilen.push_back({QStringLiteral("Ida Lindqvist"), QStringLiteral("6..5"), {}});
    m_fenster->zeige_datei(gespeichert(b));
    m_fenster->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fenster.get()));
    m_fenster->activateWindow();
    auto* tabelle = in<KlassenTabelle>("tbl_schueler");
    tabelle->setFocus();
    // The focus must have arrived in the table before the question opens, since this is the place
    // it has to return to.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tabelle));
    QWidget* eltern = nullptr;
    QString text;
    // ergebnisse_eintragen does not return until the question is answered, so the answer has to
    // come from a timer that fires while it waits.
    QTimer antworten;
    antworten.setInterval(10);
    connect(&antworten, &QTimer::timeout, &antworten, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QStringLiteral("frage") || !w->isVisible())
                continue;
            // Stopped before the click, so that no further tick can answer again. The parent and
            // the text are read first as well, because the question may be gone after the click.
            antworten.stop();
            eltern = w->parentWidget();
            text = w->findChild<QLabel*>(QStringLiteral("lbl_frage"))->text();
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btn_nein")),
                              Qt::LeftButton);
            // Leaves the loop at once: the list was made before the click and may hold widgets
            // that no longer exist.
            return;
        }
    });
    antworten.start();
    m_fenster->ergebnisse_eintragen();
    QCOMPARE(text, QStringLiteral("1 Zeile ist ungültig und wird nicht eingetragen: Ida Lindqvist "
                                  "(„6..5“). Trotzdem eintragen?"));
    QCOMPARE(eltern, static_cast<QWidget*>(m_fenster.get()));
    // "Nein" gives up the whole entry, including the two valid rows.
    QCOMPARE(test::lies_datendatei(EXPORT_FILE), QByteArray("<fehlt>"));
    // The window system hands activation back with a delay, so the return of the focus is polled
    // too.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_fenster.get()));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tabelle));
}

ZW_TEST_MAIN(TestKlassenarbeitEintragen)
#include "test_klassenarbeit_eintragen.moc"
