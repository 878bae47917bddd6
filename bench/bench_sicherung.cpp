// The encrypted backup of a decade of data, beside Debian's age on the same
// ZIP:
//
//   bench_sicherung [wiederholungen]
//
// Writes 2 × 40,000 results with bench_gesamtuebersicht into a temporary
// HOME, adds 200 class sheets, then measures (median of the repetitions,
// wall clock):
//   - the key derivation alone at work factor 18 (scrypt, N = 2^18),
//   - the program's backup (ZIP + encryption) and restore (decryption +
//     strict ZIP reading),
//   - the restore's strict check of every file and its folder swap (every
//     file staged and synced, the swap, the old folder kept beside),
//   - `age -p` and `age -d` on the same ZIP, driven by expect (their time
//     includes the same derivation and starting the two processes).
// Prints one JSON line. Needs age and expect (scripts/install-deps).

#include "bench_gemeinsam.h"
#include "common/pfade.h"
#include "sicherung/age.h"
#include "sicherung/datenordner_sicherung.h"
#include "sicherung/sicherung.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace zw::sicherung;

namespace {

double median(QList<double> werte) {
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

// A class sheet as the program keeps it: a title, the tasks, 28 pupils
// with points per task.
QByteArray klassenarbeit(int nummer, QRandomGenerator& zufall) {
    QByteArray j = "{\n  \"titel\": \"Klassenarbeit Nr. " + QByteArray::number(nummer % 6 + 1) +
                   "\",\n  \"fach\": \"Mathematik\",\n  \"klasse\": \"7b\",\n  \"datum\": "
                   "\"16.12.2026\",\n  \"aufgaben\": [8, 6, 10, 6, 10],\n  \"schueler\": [\n";
    for (int s = 0; s < 28; ++s) {
        j += "    {\"name\": \"" + zw::bench::VORNAMEN[s % 30].toUtf8() + ' ' +
             zw::bench::NACHNAMEN[(s * 7 + nummer) % 30].toUtf8() + "\", \"punkte\": [";
        for (int a = 0; a < 5; ++a)
            j += (a ? ", " : "") + QByteArray::number(zufall.bounded(20) / 2.0, 'f', 1);
        j += s + 1 < 28 ? "]},\n" : "]}\n";
    }
    return j + "  ]\n}\n";
}

int age_mit_passphrase(const QStringList& argumente, const QByteArray& passphrase) {
    QProcess p;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("ZW_PASSPHRASE"), QString::fromUtf8(passphrase));
    p.setProcessEnvironment(umgebung);
    p.start(QStringLiteral("expect"),
            QStringList{QStringLiteral("-f"), QStringLiteral(ZW_AGE_SKRIPT), QStringLiteral("--")} +
                argumente);
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int wiederholungen = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    if (QProcess::execute(QStringLiteral(ZW_BENCH_GESAMT),
                          {QStringLiteral("erzeugen"), QStringLiteral("80000")}) != 0) {
        std::fprintf(stderr, "bench_gesamtuebersicht erzeugen ist gescheitert.\n");
        return 1;
    }
    QList<Eintrag> dateien =
        lies_dateien(zw::config_dir(), {QString::fromLatin1(zw::EXPORT_FILE),
                                        QString::fromLatin1(zw::DIKTAT_EXPORT_FILE)});
    QRandomGenerator zufall(20270104);
    for (int i = 0; i < 200; ++i)
        dateien.append({QStringLiteral("klassenarbeiten/2026-12-%1_%2.json")
                            .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                            .arg(i, 4, 16, QLatin1Char('0')),
                        klassenarbeit(i, zufall)});
    qsizetype roh = 0;
    for (const Eintrag& e : dateien)
        roh += e.inhalt.size();

    const QByteArray passphrase = "Zeugniskonferenz im Juli";
    const auto pp = [&] {
        QString t = QString::fromUtf8(passphrase);
        return std::make_unique<Passphrase>(t);
    };
    Beschreibung b;
    b.datum = QDateTime::currentDateTime();

    QList<double> ableitung, sicherung, einspielen, zip_bau, zip_lesen, age_p, age_d, pruefen,
        tauschen;
    QByteArray datei;
    QByteArray zip;
    QElapsedTimer uhr;
    for (int i = 0; i < wiederholungen; ++i) {
        uhr.start();
        verschluessele({}, *pp(), ARBEITSFAKTOR);
        ableitung.append(double(uhr.nsecsElapsed()) / 1e6);

        uhr.start();
        zip = erstelle_zip(dateien, b, QStringLiteral("Zensurwerk-Sicherung"));
        zip_bau.append(double(uhr.nsecsElapsed()) / 1e6);

        uhr.start();
        datei = erstelle_sicherung(dateien, b, *pp());
        sicherung.append(double(uhr.nsecsElapsed()) / 1e6);

        uhr.start();
        const Inhalt inhalt = lies_sicherung(datei, *pp(), [](const QString&) { return true; });
        einspielen.append(double(uhr.nsecsElapsed()) / 1e6);
        if (inhalt.dateien.size() != dateien.size()) {
            std::fprintf(stderr, "Die Sicherung enthält nicht alle Dateien.\n");
            return 1;
        }

        uhr.start();
        lies_zip(zip);
        zip_lesen.append(double(uhr.nsecsElapsed()) / 1e6);

        // The restore's strict check of every file, then its folder swap
        // (staging every file synced, the swap, the old folder kept beside).
        try {
            uhr.start();
            pruefe_dateien(inhalt.dateien);
            pruefen.append(double(uhr.nsecsElapsed()) / 1e6);
            uhr.start();
            const QString alt = spiele_ein(zw::config_dir(), inhalt.dateien, false);
            tauschen.append(double(uhr.nsecsElapsed()) / 1e6);
            QDir(alt).removeRecursively();
        } catch (const zw::Fehler& f) {
            std::fprintf(stderr, "%s\n", f.beschreibung().toUtf8().constData());
            return 1;
        }

        const QString zip_pfad = home.filePath(QStringLiteral("s.zip"));
        QFile f(zip_pfad);
        if (!f.open(QIODevice::WriteOnly) || f.write(zip) != zip.size())
            return 1;
        f.close();
        uhr.start();
        if (age_mit_passphrase({QStringLiteral("-p"), QStringLiteral("-o"),
                                home.filePath(QStringLiteral("s.age")), zip_pfad},
                               passphrase) != 0)
            return 1;
        age_p.append(double(uhr.nsecsElapsed()) / 1e6);
        uhr.start();
        if (age_mit_passphrase({QStringLiteral("-d"), QStringLiteral("-o"),
                                home.filePath(QStringLiteral("zurueck.zip")),
                                home.filePath(QStringLiteral("s.age"))},
                               passphrase) != 0)
            return 1;
        age_d.append(double(uhr.nsecsElapsed()) / 1e6);
        QFile::remove(home.filePath(QStringLiteral("zurueck.zip")));
        QFile::remove(home.filePath(QStringLiteral("s.age")));
    }

    std::printf(
        "{\"dateien\": %lld, \"bytes\": %lld, \"zip_bytes\": %lld, \"sicherung_bytes\": %lld, "
        "\"ableitung_ms\": %.0f, \"zip_bau_ms\": %.0f, \"sicherung_ms\": %.0f, "
        "\"age_p_ms\": %.0f, \"verhaeltnis_sicherung\": %.2f, \"zip_lesen_ms\": %.0f, "
        "\"einspielen_ms\": %.0f, \"age_d_ms\": %.0f, \"verhaeltnis_einspielen\": %.2f, "
        "\"pruefen_ms\": %.0f, \"ordnertausch_ms\": %.0f}\n",
        static_cast<long long>(dateien.size()), static_cast<long long>(roh),
        static_cast<long long>(zip.size()), static_cast<long long>(datei.size()), median(ableitung),
        median(zip_bau), median(sicherung), median(age_p), median(sicherung) / median(age_p),
        median(zip_lesen), median(einspielen), median(age_d), median(einspielen) / median(age_d),
        median(pruefen), median(tauschen));
    return 0;
}
