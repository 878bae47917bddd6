#pragma once

// Workbooks read back by real spreadsheet readers: LibreOffice Calc without
// GUI (soffice --headless --convert-to csv, in a throwaway profile) and
// Debian's Python with openpyxl. Tests skip with a message when one is missing.

#include "storage/csv_lesen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <vector>

namespace zw::test {

enum class Berechnung {
    WieGeoeffnet, // as a teacher opens it: the formulas show their stored results
    NeuBerechnet, // the profile recalculates every formula on load (OOXMLRecalcMode 0)
};

// The sheets of the converted workbooks: "<file name without .xlsx>-<sheet>"
// → records (read with the program's own CSV reader: ";", quotes doubled).
using CalcBlaetter = QHash<QString, std::vector<QStringList>>;

inline QString soffice_programm() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Converts every sheet of each workbook to CSV with one run of LibreOffice
// Calc in a profile of its own. `fehler` gets a description when it failed.
inline CalcBlaetter calc_lesen(const QStringList& mappen, Berechnung berechnung, QString& fehler) {
    CalcBlaetter blaetter;
    QTemporaryDir arbeit(QDir::tempPath() + QStringLiteral("/zw-calc-XXXXXX"));
    const QString profil = arbeit.path() + QStringLiteral("/profil");
    const QString aus = arbeit.path() + QStringLiteral("/aus");
    QDir().mkpath(profil + QStringLiteral("/user"));
    if (berechnung == Berechnung::NeuBerechnet) {
        QFile xcu(profil + QStringLiteral("/user/registrymodifications.xcu"));
        if (!xcu.open(QIODevice::WriteOnly)) {
            fehler = xcu.errorString();
            return {};
        }
        xcu.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
                  "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
                  "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop>"
                  "</item>\n</oor:items>\n");
    }
    // Separator ";", quote '"', UTF-8, from line 1, raw values (not as
    // shown), no formulas, every sheet into a file of its own.
    const QString filter = QStringLiteral(
        "csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false,false,false,-1");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice_programm(),
            QStringList{QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(profil).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"),
                        QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), aus} +
                mappen);
    if (!p.waitForFinished(15 * 60 * 1000) || p.exitCode() != 0) {
        fehler = QStringLiteral("soffice: ") + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    const QString ausgabe = QString::fromLocal8Bit(p.readAll());
    for (const QFileInfo& datei : QDir(aus).entryInfoList({QStringLiteral("*.csv")}, QDir::Files)) {
        QFile f(datei.filePath());
        if (!f.open(QIODevice::ReadOnly)) {
            fehler = f.errorString();
            return {};
        }
        blaetter.insert(datei.completeBaseName(), lies_csv(f.readAll()));
    }
    if (blaetter.isEmpty())
        fehler = QStringLiteral("soffice schrieb nichts: ") + ausgabe;
    return blaetter;
}

// Imports each file (an HTML page or tab-separated text, as a spreadsheet
// takes them from the clipboard) with LibreOffice Calc in a profile of its
// own and saves it as a workbook in `ordner`, formulas evaluated as they
// are read. Returns the workbooks' paths; `fehler` gets a description when
// it failed.
inline QStringList calc_importieren(const QStringList& dateien, const QString& ordner,
                                    QString& fehler) {
    QTemporaryDir arbeit(QDir::tempPath() + QStringLiteral("/zw-calc-XXXXXX"));
    const QString profil =
        QUrl::fromLocalFile(arbeit.path() + QStringLiteral("/profil")).toString();
    QStringList mappen;
    for (const QString& datei : dateien) {
        // Text: tab, quote '"', UTF-8, from line 1, standard columns, no
        // special numbers, formulas evaluated (the 13th option).
        const QString filter =
            datei.endsWith(QStringLiteral(".html"))
                ? QStringLiteral("HTML (StarCalc)")
                : QStringLiteral("Text - txt - csv (StarCalc):9,34,76,1,,0,false,false,false,"
                                 "false,false,-1,true");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(soffice_programm(),
                {QStringLiteral("-env:UserInstallation=") + profil, QStringLiteral("--headless"),
                 QStringLiteral("--norestore"), QStringLiteral("--infilter=") + filter,
                 QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"),
                 ordner, datei});
        const QString mappe = ordner + QLatin1Char('/') + QFileInfo(datei).completeBaseName() +
                              QStringLiteral(".xlsx");
        if (!p.waitForFinished(10 * 60 * 1000) || p.exitCode() != 0 || !QFileInfo::exists(mappe)) {
            fehler = QStringLiteral("soffice: ") + QString::fromLocal8Bit(p.readAll());
            return {};
        }
        mappen.append(mappe);
    }
    return mappen;
}

// The workbook as openpyxl reads it (see storage/mappe_lesen.py).
inline QJsonObject openpyxl_lesen(const QString& mappe, QString& fehler) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(ZW_TESTQUELLEN "/storage/mappe_lesen.py"), mappe});
    if (!p.waitForFinished(10 * 60 * 1000) || p.exitCode() != 0) {
        fehler = QStringLiteral("openpyxl: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    QJsonParseError json_fehler;
    const QJsonDocument d = QJsonDocument::fromJson(p.readAllStandardOutput(), &json_fehler);
    if (json_fehler.error != QJsonParseError::NoError)
        fehler = json_fehler.errorString();
    return d.object();
}

// The columns of a table of cell checks (see pruefe_zelle).
inline void zellen_spalten() {
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("spalte");
    QTest::addColumn<QVariant>("wert");
    QTest::addColumn<QString>("typ");
    QTest::addColumn<QString>("format");
}

// One cell of a sheet as openpyxl read it: row and column from 0.
inline QJsonObject openpyxl_zelle(const QJsonObject& mappe, const QString& blatt, int zeile,
                                  int spalte) {
    return mappe[blatt]
        .toObject()[QStringLiteral("zeilen")]
        .toArray()[zeile]
        .toArray()[spalte]
        .toObject();
}

// Compares such a cell: its value (invalid: empty; a double: a number;
// else a text), its type and number format as openpyxl names them.
inline void pruefe_zelle(const QJsonObject& zelle, const QVariant& wert, const QString& typ,
                         const QString& format) {
    const QJsonValue v = zelle[QStringLiteral("v")];
    if (!wert.isValid())
        QVERIFY(v.isNull());
    else if (wert.typeId() == QMetaType::Double)
        QCOMPARE(v.toDouble(-1), wert.toDouble());
    else
        QCOMPARE(v.toString(), wert.toString());
    QCOMPARE(zelle[QStringLiteral("t")].toString(), typ);
    QCOMPARE(zelle[QStringLiteral("f")].toString(), format);
}

inline bool openpyxl_da() {
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}

// Skips the test function when one of the two readers is missing.
#define ZW_BRAUCHT_TABELLENKALKULATION()                                                           \
    do {                                                                                           \
        if (::zw::test::soffice_programm().isEmpty() || !::zw::test::openpyxl_da())                \
            QSKIP("LibreOffice Calc (libreoffice-calc-nogui) oder python3-openpyxl fehlt: "        \
                  "scripts/install-deps installiert beide.");                                      \
    } while (false)

} // namespace zw::test
