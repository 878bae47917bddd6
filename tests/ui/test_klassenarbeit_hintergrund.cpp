// The class sheet's long work off the window's thread: the papers ("Als PDF
// öffnen" with the name list, "Einleger", saved where the teacher chooses,
// printed) and opening a sheet come out as the synchronous road makes them,
// at a class's size and at the sheet's limits; a cancelled paper writes
// nothing; a failure in the worker shows the usual German message and
// changes nothing. The column widths the table keeps between changes are
// the ones Qt's table measures.

#include "common/pfade.h"
#include "common/uhr.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "klassenarbeit/klassenarbeit_pdf.h"
#include "klassenarbeit_umgebung.h"
#include "pdf_lesen.h"
#include "storage/dokument_rahmen.h"
#include "test_umgebung.h"
#include "ui/im_hintergrund.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/papier.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace zw;

namespace {

const QDateTime JETZT(QDate(2027, 1, 4), QTime(10, 15, 30));

// A class of `zeilen` pupils, with `aufgaben` tasks of 10 points each (none:
// points of 40), the name list ticked.
Klassenarbeit klasse(int zeilen, int aufgaben) {
    Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, JETZT);
    b.titel = QStringLiteral("Klassenarbeit Nr. 2");
    b.fach = QStringLiteral("Mathematik");
    b.klasse = QStringLiteral("7b");
    b.datum = QDate(2026, 12, 18);
    b.maximalpunkte = QStringLiteral("40");
    b.mit_namensliste = true;
    for (int k = 0; k < aufgaben; ++k)
        b.aufgaben.push_back({QStringLiteral("Aufgabe %1").arg(k + 1), 10});
    for (int i = 0; i < zeilen; ++i) {
        Schueler s{QStringLiteral("Schülerin %1 Müller").arg(i + 1),
                   aufgaben ? QString() : QString::number(i % 41),
                   {}};
        for (int k = 0; k < aufgaben; ++k)
            s.aufgaben << QString::number((i + k) % 11);
        // Now and then one absent.
        if (i % 17 == 5) {
            s.wert.clear();
            s.aufgaben = QStringList(aufgaben, QString());
        }
        b.zeilen.push_back(s);
    }
    return b;
}

QByteArray lies(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

enum class Befehl { AlsPdfOeffnen, Einleger, SeiteSpeichern, EinlegerDrucken };

} // namespace

Q_DECLARE_METATYPE(Befehl)

// Takes "file" URLs as a viewer would.
class Betrachter : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void oeffne(const QUrl& url) { urls << url; }
};

class TestKlassenarbeitHintergrund : public QObject, public test::KlassenarbeitUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        baue_auf(JETZT);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_betrachter, "oeffne");
        m_betrachter.urls.clear();
    }
    void cleanup() {
        baue_ab();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        setze_hintergrund_abfang({});
        setze_papier_speicher_abfang({});
        setze_papier_druck_abfang({});
    }

    // Each command's PDF reads as the one the synchronous road makes from
    // the same sheet, for a class of 40 and at the limits.
    void papiere_wie_synchron_data() {
        QTest::addColumn<Befehl>("befehl");
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("aufgaben");
        QTest::newRow("als_pdf_oeffnen_40") << Befehl::AlsPdfOeffnen << 40 << 0;
        QTest::newRow("als_pdf_oeffnen_grenzen")
            << Befehl::AlsPdfOeffnen << KLASSENARBEIT_HOECHSTENS_ZEILEN
            << KLASSENARBEIT_HOECHSTENS_AUFGABEN;
        QTest::newRow("einleger_40") << Befehl::Einleger << 40 << 4;
        QTest::newRow("einleger_grenzen") << Befehl::Einleger << KLASSENARBEIT_HOECHSTENS_ZEILEN
                                          << KLASSENARBEIT_HOECHSTENS_AUFGABEN;
        QTest::newRow("seite_speichern_grenzen")
            << Befehl::SeiteSpeichern << KLASSENARBEIT_HOECHSTENS_ZEILEN << 0;
        QTest::newRow("einleger_drucken_40") << Befehl::EinlegerDrucken << 40 << 4;
    }
    void papiere_wie_synchron() {
        QFETCH(Befehl, befehl);
        QFETCH(int, zeilen);
        QFETCH(int, aufgaben);
        const Klassenarbeit b = klasse(zeilen, aufgaben);
        m_fenster->zeige_blatt(b);
        const QString stempel = zeitstempel(JETZT);
        const bool einleger = befehl == Befehl::Einleger || befehl == Befehl::EinlegerDrucken;
        const QByteArray erwartet = einleger ? einleger_pdf_bytes(b, stempel)
                                             : klassenarbeit_pdf_bytes(b, b.grenze, stempel);

        QTemporaryDir ordner;
        const QString ziel = ordner.filePath(QStringLiteral("papier.pdf"));
        QString datei;
        switch (befehl) {
        case Befehl::AlsPdfOeffnen:
            m_fenster->als_pdf_oeffnen();
            datei = datenpfad(KLASSENARBEIT_PDF_FILE);
            break;
        case Befehl::Einleger:
            m_fenster->einleger();
            datei = datenpfad(EINLEGER_PDF_FILE);
            break;
        case Befehl::SeiteSpeichern:
            setze_papier_speicher_abfang([&](const QString&) { return ziel; });
            m_fenster->findChild<QAction*>(QStringLiteral("act_seite_pdf"))->trigger();
            datei = ziel;
            break;
        case Befehl::EinlegerDrucken:
            setze_papier_druck_abfang([&](QPrinter& drucker) {
                drucker.setOutputFormat(QPrinter::PdfFormat);
                drucker.setOutputFileName(ziel);
                return true;
            });
            m_fenster->findChild<QAction*>(QStringLiteral("act_einleger_drucken"))->trigger();
            datei = ziel;
            break;
        }
        QVERIFY2(m_meldungen.isEmpty(), qPrintable(m_meldungen.value(0).text));
        const bool geoeffnet = befehl == Befehl::AlsPdfOeffnen || befehl == Befehl::Einleger;
        QCOMPARE(m_betrachter.urls,
                 geoeffnet ? QList<QUrl>{QUrl::fromLocalFile(datei)} : QList<QUrl>{});
        const QString text = test::pdf_text_der_datei(datei);
        QVERIFY(text.contains(QStringLiteral("Schülerin 1 Müller")));
        QCOMPARE(text, test::pdf_text(erwartet));
    }

    // While the slips are made the window's event loop turns (it paints),
    // and the window can't be closed under the work.
    void waehrenddessen() {
        m_fenster->zeige_blatt(
            klasse(KLASSENARBEIT_HOECHSTENS_ZEILEN, KLASSENARBEIT_HOECHSTENS_AUFGABEN));
        m_fenster->show();
        int runden = 0;
        std::optional<bool> schliessen_angenommen;
        QTimer takt;
        takt.setInterval(0);
        connect(&takt, &QTimer::timeout, this, [&] {
            ++runden;
            if (!schliessen_angenommen) {
                QCloseEvent schliessen;
                QApplication::sendEvent(m_fenster.get(), &schliessen);
                schliessen_angenommen = schliessen.isAccepted();
            }
        });
        setze_hintergrund_abfang([&](QProgressDialog&) { takt.start(); });
        m_fenster->einleger();
        takt.stop();
        QVERIFY(runden > 0);
        QCOMPARE(schliessen_angenommen, std::optional<bool>(false));
        QVERIFY(m_fenster->isVisible());
        QCOMPARE(m_betrachter.urls, QList<QUrl>{QUrl::fromLocalFile(datenpfad(EINLEGER_PDF_FILE))});
        // Afterwards it closes as ever.
        QCloseEvent schliessen;
        QApplication::sendEvent(m_fenster.get(), &schliessen);
        QVERIFY(schliessen.isAccepted());
    }

    // "Abbrechen" in the progress window: nothing is written, nothing
    // opened, and an earlier file of the name stays as it was.
    void abgebrochen_schreibt_nichts() {
        m_fenster->zeige_blatt(klasse(40, 4));
        // The teacher's click, before the worker has begun.
        setze_hintergrund_abfang(
            [](QProgressDialog& anzeige) { anzeige.findChild<QPushButton*>()->click(); });
        m_fenster->einleger();
        m_fenster->als_pdf_oeffnen();
        QVERIFY(!QFile::exists(datenpfad(EINLEGER_PDF_FILE)));
        QVERIFY(!QFile::exists(datenpfad(KLASSENARBEIT_PDF_FILE)));

        QTemporaryDir ordner;
        const QString ziel = ordner.filePath(QStringLiteral("Einleger.pdf"));
        {
            QFile alt(ziel);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("alt");
        }
        setze_papier_speicher_abfang([&](const QString&) { return ziel; });
        auto* status = m_fenster->findChild<QLabel*>(QStringLiteral("lbl_status"));
        const QString vorher = status->text();
        m_fenster->findChild<QAction*>(QStringLiteral("act_einleger_pdf"))->trigger();
        QCOMPARE(lies(ziel), QByteArray("alt"));
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files), QStringList{"Einleger.pdf"});
        QCOMPARE(status->text(), vorher);

        bool gedruckt = false;
        setze_papier_druck_abfang([&](QPrinter&) { return gedruckt = true; });
        m_fenster->findChild<QAction*>(QStringLiteral("act_seite_drucken"))->trigger();
        QVERIFY(!gedruckt); // cancelled while laid out, before the dialog
        QVERIFY(m_betrachter.urls.isEmpty());
        QVERIFY2(m_meldungen.isEmpty(), qPrintable(m_meldungen.value(0).text));
    }

    // The painting reports each page and stops where its report throws, as
    // "Abbrechen" stops it halfway: nothing comes out.
    void malen_seite_fuer_seite() {
        const dokument::Seitenmodell seiten = einleger_seiten(klasse(40, 4), QString());
        QList<std::pair<int, int>> gemeldet;
        const QByteArray pdf = dokument::pdf_bytes(seiten, [&](int fertig, int von) {
            gemeldet.append({fertig, von});
        });
        QVERIFY(pdf.startsWith("%PDF"));
        const int n = int(seiten.seiten.size());
        QCOMPARE(gemeldet.size(), n);
        QCOMPARE(gemeldet.first(), std::make_pair(1, n));
        QCOMPARE(gemeldet.last(), std::make_pair(n, n));
        bool angekommen = false;
        try {
            dokument::pdf_bytes(seiten, [](int fertig, int) {
                if (fertig == 2)
                    throw Abgebrochen{};
            });
            angekommen = true;
        } catch (const Abgebrochen&) {
        }
        QVERIFY(!angekommen);
    }

    // A failure in the worker is the usual German box, and it is never
    // reported as done: a target that can't be written, a paper that can't
    // be laid out.
    void fehler_im_hintergrund() {
        m_fenster->zeige_blatt(klasse(40, 0));
        auto* status = m_fenster->findChild<QLabel*>(QStringLiteral("lbl_status"));
        const QString vorher = status->text();

        // "Als PDF speichern…" into a folder that is a file.
        QTemporaryDir ordner;
        const QString datei = ordner.filePath(QStringLiteral("keinordner"));
        {
            QFile f(datei);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        setze_papier_speicher_abfang([&](const QString&) { return datei + "/Einleger.pdf"; });
        m_fenster->findChild<QAction*>(QStringLiteral("act_einleger_pdf"))->trigger();
        QCOMPARE(m_meldungen.size(), 1);
        QVERIFY2(m_meldungen[0].text.contains(QStringLiteral("Einleger.pdf")) &&
                     m_meldungen[0].text.contains(
                         QStringLiteral("Eine frühere Datei dieses Namens bleibt unverändert.")),
                 qPrintable(m_meldungen[0].text));
        QCOMPARE(status->text(), vorher);

        // "Einleger" where a folder holds the document's place.
        QVERIFY(QDir().mkpath(datenpfad(EINLEGER_PDF_FILE)));
        m_fenster->einleger();
        QCOMPARE(m_meldungen.size(), 2);
        QVERIFY2(m_meldungen[1].text.contains(QString::fromUtf8(EINLEGER_PDF_FILE)),
                 qPrintable(m_meldungen[1].text));
        QVERIFY(m_betrachter.urls.isEmpty());

        // A maximum that is no number: the page can't be laid out, and the
        // print dialog never comes.
        Klassenarbeit b = klasse(40, 0);
        b.maximalpunkte = QStringLiteral("vierzig");
        m_fenster->zeige_blatt(b);
        bool gefragt = false;
        setze_papier_druck_abfang([&](QPrinter&) { return gefragt = true; });
        m_fenster->findChild<QAction*>(QStringLiteral("act_seite_drucken"))->trigger();
        m_fenster->als_pdf_oeffnen();
        QVERIFY(!gefragt);
        QCOMPARE(m_meldungen.size(), 4);
        QCOMPARE(m_meldungen[3].text, m_meldungen[2].text);
        QVERIFY2(m_meldungen[2].text.contains(QStringLiteral("vierzig")),
                 qPrintable(m_meldungen[2].text));
        QVERIFY(!QFile::exists(datenpfad(KLASSENARBEIT_PDF_FILE)));
        QVERIFY(m_betrachter.urls.isEmpty());
    }

    // A sheet read in the worker is the one the file holds, at a class's size
    // and at the limits.
    void oeffnen_wie_synchron_data() {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("aufgaben");
        QTest::newRow("40") << 40 << 4;
        QTest::newRow("grenzen") << KLASSENARBEIT_HOECHSTENS_ZEILEN
                                 << KLASSENARBEIT_HOECHSTENS_AUFGABEN;
    }
    void oeffnen_wie_synchron() {
        QFETCH(int, zeilen);
        QFETCH(int, aufgaben);
        const Klassenarbeit b = klasse(zeilen, aufgaben);
        speichere_klassenarbeit(b);
        const QString pfad = klassenarbeit_pfad(b);
        m_fenster->zeige_datei(pfad);
        KlassenarbeitDatei datei;
        QCOMPARE(m_fenster->blatt(), oeffne_klassenarbeit_datei(pfad, datei));
        QCOMPARE(m_fenster->blatt(), b);
        QCOMPARE(m_fenster->pfad(), pfad);
        QCOMPARE(m_fenster->modell()->rowCount(), zeilen);
        QVERIFY(!m_fenster->nur_lesen());
    }

    // A damaged file: the usual German reason naming it, and the window
    // keeps the sheet it showed.
    void beschaedigt_aendert_nichts() {
        const Klassenarbeit vorher = klasse(40, 4);
        m_fenster->zeige_blatt(vorher);
        const QString pfad_vorher = m_fenster->pfad();
        QDir().mkpath(klassenarbeiten_ordner());
        const QString kaputt = QDir(klassenarbeiten_ordner()).filePath("2026-12-18_kaputt.json");
        {
            QFile f(kaputt);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"format\": \"zensurwerk-klassenarbeit\", ");
        }
        try {
            m_fenster->zeige_datei(kaputt);
            QFAIL("a damaged file was opened");
        } catch (const Fehler& f) {
            QVERIFY2(f.beschreibung().contains(QStringLiteral("2026-12-18_kaputt.json")),
                     qPrintable(f.beschreibung()));
        }
        QCOMPARE(m_fenster->blatt(), vorher);
        QCOMPARE(m_fenster->pfad(), pfad_vorher);
        QCOMPARE(m_fenster->modell()->rowCount(), 40);
    }

    // The widths the table keeps are Qt's own measure of every cell, after
    // opening and after each kind of change.
    void spaltenbreiten_wie_qt() {
        m_fenster->zeige_blatt(klasse(40, 3));
        m_fenster->show();
        auto* tabelle = m_fenster->findChild<QTableView*>(QStringLiteral("tbl_schueler"));
        KlassenarbeitModell* modell = m_fenster->modell();
        // Qt's table over the same model in the same window (its style and font).
        auto* qt = new QTableView(m_fenster.get());
        qt->setModel(modell);
        qt->hide();
        const auto gleich = [&](const char* wann) {
            const QAbstractItemView* eigen = tabelle;
            const QAbstractItemView* vorbild = qt;
            for (int c = 0; c < modell->columnCount(); ++c) {
                if (eigen->sizeHintForColumn(c) != vorbild->sizeHintForColumn(c))
                    return QStringLiteral("%1: column %2 is %3, Qt measures %4")
                        .arg(QString::fromUtf8(wann))
                        .arg(c)
                        .arg(eigen->sizeHintForColumn(c))
                        .arg(vorbild->sizeHintForColumn(c));
            }
            return QString();
        };
        QCOMPARE(gleich("opened"), QString());
        const int schmal = tabelle->columnWidth(0);
        const QString lang = QStringLiteral("Maximiliane-Charlotte von Hohenzollern-Sigmaringen");
        QVERIFY(modell->setData(modell->index(7, 0), lang));
        QCOMPARE(gleich("a long name typed"), QString());
        QTRY_VERIFY(tabelle->columnWidth(0) > schmal);
        QVERIFY(modell->setData(modell->index(7, 0), QStringLiteral("Ida")));
        QCOMPARE(gleich("the name shortened"), QString());
        QTRY_COMPARE(tabelle->columnWidth(0), schmal);
        QVERIFY(modell->setData(modell->index(3, 1), QStringLiteral("10")));
        QCOMPARE(gleich("a task's points typed"), QString());
        modell->uebernimm_namen({lang, QStringLiteral("Bo")});
        QCOMPARE(gleich("names taken from a list"), QString());
        m_fenster->aufgabe_hinzufuegen(12.5);
        QCOMPARE(gleich("a task added"), QString());
        modell->setze_verdeckt(true);
        QCOMPARE(gleich("the grades hidden"), QString());
        modell->setze_verdeckt(false);
        modell->entferne_zeilen({0, 1, 2});
        QCOMPARE(gleich("rows deleted"), QString());
        QFont gross = tabelle->font();
        gross.setPointSizeF(gross.pointSizeF() * 1.5);
        tabelle->setFont(gross);
        qt->setFont(gross);
        QCOMPARE(gleich("a larger font"), QString());
    }

private:
    Betrachter m_betrachter;
};

ZW_TEST_MAIN(TestKlassenarbeitHintergrund)
#include "test_klassenarbeit_hintergrund.moc"
