#include "common/pfade.h"
#include "test_umgebung.h"
#include "ui/anwendung.h"
#include "ui/main_view.h"
#include "ui/splash.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace zw;

class TestStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void position_data();
    void position();
    void ablauf_der_einblendung();
    void ohne_logo_warnung_und_text();
    void datenordner_nicht_anlegbar();
    void heimatordner_kein_utf8();
    void alte_dateien_werden_privat();
};

void TestStart::position_data() {
    QTest::addColumn<QSize>("schirm");
    QTest::addColumn<QPoint>("ecke");
    QTest::newRow("800x600") << QSize(800, 600) << QPoint(230, 170);
    QTest::newRow("339 breit: -0.5 wird 0") << QSize(339, 600) << QPoint(0, 170);
    QTest::newRow("330 breit") << QSize(330, 260) << QPoint(-5, 0);
    QTest::newRow("ungerade hoehe") << QSize(1920, 1081) << QPoint(790, 410);
}

void TestStart::position() {
    QFETCH(QSize, schirm);
    QFETCH(QPoint, ecke);
    QCOMPARE(SplashScreen::position_auf(schirm), ecke);
}

// The whole timeline: 20 steps up to exactly 1.0, a hold, 19 steps down, then
// the splash closes and the main window appears, never before 3.1 s.
void TestStart::ablauf_der_einblendung() {
    setze_base_dir(QStringLiteral(ZW_RESSOURCEN));
    QWidget root;
    root.hide();
    QList<double> stufen;
    bool sichtbar_waehrend_splash = false;
    qint64 start_nach_ms = -1;
    QElapsedTimer uhr;
    QPointer<SplashScreen> splash = new SplashScreen(&root, [&] {
        start_nach_ms = uhr.elapsed();
        start_app(&root);
    });
    connect(splash, &SplashScreen::deckkraft_gesetzt, this, [&](double d) {
        stufen.append(d);
        sichtbar_waehrend_splash = sichtbar_waehrend_splash || root.isVisible();
    });
    QCOMPARE(splash->size(), QSize(340, 260));
    QCOMPARE(splash->windowOpacity(), 0.0);
    splash->show();
    uhr.start();
    splash->fade_in(0.0);
    QTRY_VERIFY_WITH_TIMEOUT(start_nach_ms >= 0, 10000);

    QCOMPARE(stufen.size(), 39);
    for (int i = 0; i < 19; ++i) {
        QVERIFY(qAbs(stufen[i] - 0.05 * (i + 1)) < 1e-9);
        QVERIFY(qAbs(stufen[20 + i] - (0.95 - 0.05 * i)) < 1e-9);
    }
    QCOMPARE(stufen[19], 1.0);
    QVERIFY(!sichtbar_waehrend_splash);
    QVERIFY2(start_nach_ms >= 3095, qPrintable(QString::number(start_nach_ms)));
    QTRY_VERIFY(splash.isNull()); // closed and gone
    QVERIFY(root.isVisible());
    QVERIFY(root.findChild<QWidget*>(QStringLiteral("content")));
}

void TestStart::ohne_logo_warnung_und_text() {
    QTemporaryDir leer;
    setze_base_dir(leer.path());

    // Capture standard output while the splash screen is built.
    QTemporaryFile ausgabe;
    QVERIFY(ausgabe.open());
    std::fflush(stdout);
    const int alt = dup(STDOUT_FILENO);
    dup2(ausgabe.handle(), STDOUT_FILENO);
    QWidget root;
    auto* splash = new SplashScreen(&root, {});
    std::fflush(stdout);
    dup2(alt, STDOUT_FILENO);
    close(alt);

    ausgabe.seek(0);
    const QString text = QString::fromUtf8(ausgabe.readAll());
    QVERIFY2(text.startsWith(QStringLiteral("[Splash Warning] Logo konnte nicht geladen werden: ")),
             qPrintable(text));
    QCOMPARE(text.count(u'\n'), 1);
    auto* logo = splash->findChild<QLabel*>(QStringLiteral("lbl_logo"));
    QCOMPARE(logo->text(), QStringLiteral("Kreidelicht"));
    // 28 pixels above the text and 6 below, also once the style sheets are
    // applied: the first dark row of the drawn splash lies below 28.
    splash->show();
    QCoreApplication::processEvents();
    QCOMPARE(logo->font().pointSize(), 18);
    QVERIFY(logo->font().bold());
    const QImage bild = splash->grab().toImage();
    int erste_dunkle_zeile = -1;
    for (int y = 0; y < bild.height() && erste_dunkle_zeile < 0; ++y) {
        for (int x = 0; x < bild.width(); ++x) {
            if (qGray(bild.pixel(x, y)) < 128) {
                erste_dunkle_zeile = y;
                break;
            }
        }
    }
    QVERIFY2(erste_dunkle_zeile >= 28 && erste_dunkle_zeile < 28 + logo->fontMetrics().ascent(),
             qPrintable(QString::number(erste_dunkle_zeile)));
    const auto* version = splash->findChildren<QLabel*>().at(1);
    QCOMPARE(logo->geometry().top(), 28);
    QCOMPARE(version->geometry().top(), logo->geometry().bottom() + 1 + 6);
    splash->close();

    // The header shows the same text, silently.
    QWidget fenster;
    new MainView(&fenster);
    auto* kopf_logo = fenster.findChild<QLabel*>(QStringLiteral("lbl_logo"));
    QCOMPARE(kopf_logo->text(), QStringLiteral("Kreidelicht"));
    kopf_logo->ensurePolished();
    QCOMPARE(kopf_logo->font().pointSize(), 18);
    QVERIFY(kopf_logo->font().bold());
    setze_base_dir(QString());
}

// Without its data directory the program ends before any window, with the
// reason on standard error and a failure status.
void TestStart::datenordner_nicht_anlegbar() {
    QTemporaryDir home;
    QFile sperre(home.filePath(QStringLiteral(".zensurwerk_demo")));
    QVERIFY(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    QProcess programm;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("HOME"), home.path());
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programm.setProcessEnvironment(umgebung);
    programm.start(QStringLiteral(ZW_PROGRAMM), {});
    QVERIFY(programm.waitForFinished(20000));
    QCOMPARE(programm.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programm.exitCode(), 1);
    const QString fehler = QString::fromUtf8(programm.readAllStandardError());
    QVERIFY2(fehler.contains(QStringLiteral("Der Datenordner")) &&
                 fehler.contains(home.filePath(QStringLiteral(".zensurwerk_demo"))),
             qPrintable(fehler));
    QVERIFY(programm.readAllStandardOutput().isEmpty()); // no splash screen was built
}

// A home folder whose name is not UTF-8 ("m\xFCller" in Latin-1): the
// program refuses at start with the reason on standard error and a failure
// status, and writes nothing, neither there nor in the folder the name would
// decode to ("m\uFFFDller").
void TestStart::heimatordner_kein_utf8() {
    QTemporaryDir oben;
    const QByteArray roh = QFile::encodeName(oben.path()) + "/m\xFCller";
    const QByteArray ersatz = QFile::encodeName(oben.path()) + "/m\xEF\xBF\xBDller";
    QCOMPARE(::mkdir(roh.constData(), 0755), 0);
    // QTemporaryDir can't name this folder to remove it.
    const auto aufraeumen = qScopeGuard([roh] { ::rmdir(roh.constData()); });
    QCOMPARE(::mkdir(ersatz.constData(), 0755), 0);

    QProcess programm;
    // The environment as bytes, set in the child (QProcessEnvironment holds text).
    programm.setChildProcessModifier([roh] {
        ::setenv("HOME", roh.constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    });
    programm.start(QStringLiteral(ZW_PROGRAMM), {});
    QVERIFY(programm.waitForFinished(20000));
    QCOMPARE(programm.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programm.exitCode(), 1);
    // One line of its own; Qt may add warnings on other lines.
    const QString fehler = QString::fromUtf8(programm.readAllStandardError());
    const QString erwartet =
        QStringLiteral("Der Datenordner konnte nicht angelegt werden: Der Name des persönlichen "
                       "Ordners („%1/m\\xFCller“) ist nicht als UTF-8 kodiert. Zensurwerk legt "
                       "seine Daten nur dort an und schreibt nirgendwo anders hin; bitte den "
                       "Ordner umbenennen.")
            .arg(oben.path());
    QVERIFY2(fehler.split(u'\n').contains(erwartet), qPrintable(fehler));
    QVERIFY(programm.readAllStandardOutput().isEmpty()); // no splash screen was built
    struct stat info {};
    QVERIFY(::lstat((roh + "/.zensurwerk_demo").constData(), &info) != 0);
    QVERIFY(QDir(QFile::decodeName(ersatz)).isEmpty());
}

// A data folder an earlier version left readable by every account (0755,
// files 0644): the program's start makes it its owner's alone, before the
// splash screen, and leaves a file that is not the program's as it was.
void TestStart::alte_dateien_werden_privat() {
    QTemporaryDir home;
    const QString ordner = home.filePath(QStringLiteral(".zensurwerk_demo"));
    QVERIFY(QDir().mkpath(ordner));
    const auto modus = [](const QString& pfad) {
        struct stat info {};
        return ::lstat(QFile::encodeName(pfad).constData(), &info) == 0 ? info.st_mode & 07777
                                                                        : 07777u;
    };
    const QString log = ordner + QStringLiteral("/noten_export_demo.csv");
    const QString fremd = ordner + QStringLiteral("/notizen.txt");
    for (const QString& pfad : {log, fremd}) {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Datum;Name;Fach;Punkte;Note;Beschreibung\r\n");
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), 0644), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(ordner).constData(), 0755), 0);

    QProcess programm;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("HOME"), home.path());
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programm.setProcessEnvironment(umgebung);
    programm.start(QStringLiteral(ZW_PROGRAMM), {});
    QVERIFY(programm.waitForStarted());
    const auto beenden = qScopeGuard([&programm] {
        programm.kill();
        programm.waitForFinished();
    });
    QTRY_COMPARE_WITH_TIMEOUT(modus(log), 0600u, 20000);
    QCOMPARE(modus(ordner), 0700u);
    QCOMPARE(modus(fremd), 0644u);
}

ZW_TEST_MAIN(TestStart)
#include "test_start.moc"
