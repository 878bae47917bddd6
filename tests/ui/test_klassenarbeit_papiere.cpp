// The class sheet's papers offscreen: printed through the print dialog's
// printer (a PDF file here) and saved where the teacher chooses, with a
// name suggested from title, class and date and the folder remembered;
// "Als PDF öffnen" says where the file is when no viewer opens it.

#include "common/einstellungsdatei.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit_umgebung.h"
#include "pdf_lesen.h"
#include "test_umgebung.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"
#include "ui/papier.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace zw;

namespace {

const QDateTime JETZT(QDate(2027, 1, 4), QTime(10, 15, 30));

Klassenarbeit klasse() {
    Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, JETZT);
    b.titel = QStringLiteral("Arbeit Nr. 2/3");
    b.fach = QStringLiteral("Mathematik");
    b.klasse = QStringLiteral("7b");
    b.datum = QDate(2026, 12, 18);
    b.maximalpunkte = QStringLiteral("40");
    b.mit_namensliste = true;
    b.zeilen = {{QStringLiteral("Anton Richter"), QStringLiteral("37"), {}},
                {QStringLiteral("Berit Lang"), QStringLiteral("29,5"), {}}};
    return b;
}

} // namespace

// Answers "file" URLs as a desktop without a PDF viewer does.
class KeinBetrachter : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void oeffne(const QUrl& url) { urls << url; }
};

class TestKlassenarbeitPapiere : public QObject, public test::KlassenarbeitUmgebung {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        baue_auf(JETZT);
        m_fenster->zeige_blatt(klasse());
    }
    void cleanup() {
        baue_ab();
        setze_papier_speicher_abfang({});
        setze_papier_druck_abfang({});
    }

    // "Drucken…": the page with its name list and the slips, each through
    // the print dialog; "Abbrechen" prints nothing.
    void drucken() {
        QTemporaryDir ordner;
        int n = 0;
        bool annehmen = true;
        setze_papier_druck_abfang([&](QPrinter& drucker) {
            drucker.setOutputFormat(QPrinter::PdfFormat);
            drucker.setOutputFileName(ordner.filePath(QStringLiteral("d%1.pdf").arg(++n)));
            return annehmen;
        });
        auto* knopf = m_fenster->findChild<QPushButton*>(QStringLiteral("btn_drucken"));
        QVERIFY(knopf && knopf->menu());
        m_fenster->findChild<QAction*>(QStringLiteral("act_seite_drucken"))->trigger();
        const QString seite = test::woerter(test::pdf_text_der_datei(ordner.filePath("d1.pdf")));
        for (const char* teil : {"Arbeit Nr. 2/3", "7b", "Anton Richter", "Berit Lang"})
            QVERIFY2(seite.contains(QString::fromUtf8(teil)), qPrintable(seite));
        QCOMPARE(in<QLabel>("lbl_status")->text(), QStringLiteral("Klassenarbeit gedruckt."));
        m_fenster->findChild<QAction*>(QStringLiteral("act_einleger_drucken"))->trigger();
        const QString einleger = test::woerter(test::pdf_text_der_datei(ordner.filePath("d2.pdf")));
        QVERIFY2(einleger.contains(QStringLiteral("Anton Richter")) &&
                     einleger.contains(QStringLiteral("Berit Lang")),
                 qPrintable(einleger));
        annehmen = false;
        m_fenster->findChild<QAction*>(QStringLiteral("act_seite_drucken"))->trigger();
        QVERIFY(!QFile::exists(ordner.filePath("d3.pdf")));
        QVERIFY(m_meldungen.isEmpty());
    }

    // "Als PDF speichern…": the name from title, class and date (nothing
    // else typed in the path), 0600, the folder remembered for next time.
    void als_pdf_speichern() {
        QTemporaryDir ordner;
        QStringList starts;
        setze_papier_speicher_abfang([&](const QString& start) -> std::optional<QString> {
            starts << start;
            return ordner.filePath(QFileInfo(start).fileName());
        });
        m_fenster->findChild<QAction*>(QStringLiteral("act_seite_pdf"))->trigger();
        const QString name = QStringLiteral("Klassenarbeit Arbeit Nr. 2-3 7b 2026-12-18.pdf");
        QCOMPARE(starts.value(0), QDir::home().filePath(name));
        QFile datei(ordner.filePath(name));
        QVERIFY(datei.exists());
        QCOMPARE(datei.permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(test::pdf_text_der_datei(datei.fileName()).contains(QStringLiteral("Berit")));
        m_fenster->findChild<QAction*>(QStringLiteral("act_einleger_pdf"))->trigger();
        QCOMPARE(starts.value(1),
                 ordner.filePath(QStringLiteral("Einleger Arbeit Nr. 2-3 7b 2026-12-18.pdf")));
        QVERIFY(QFile::exists(starts.value(1)));
        QVERIFY(m_meldungen.isEmpty());
    }

    // "Als PDF öffnen" with no viewer: a box names the saved file.
    void ohne_betrachter() {
        KeinBetrachter betrachter;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &betrachter, "oeffne");
        m_fenster->als_pdf_oeffnen();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(betrachter.urls.size(), 1);
        // A handler that takes the URL counts as opened: no box.
        QVERIFY(m_meldungen.isEmpty());

        // Without a handler offscreen, nothing opens it.
        m_fenster->als_pdf_oeffnen();
        QCOMPARE(m_meldungen.size(), 1);
        QVERIFY2(m_meldungen[0].text.contains(
                     QDir::toNativeSeparators(datenpfad(KLASSENARBEIT_PDF_FILE))),
                 qPrintable(m_meldungen[0].text));
    }

private:
    template <typename T> T* in(const char* name) {
        return m_fenster->findChild<T*>(QString::fromLatin1(name));
    }
};

ZW_TEST_MAIN(TestKlassenarbeitPapiere)
#include "test_klassenarbeit_papiere.moc"
