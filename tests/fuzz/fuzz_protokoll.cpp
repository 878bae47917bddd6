// The result logs: the dialect reader takes any bytes; records it reads,
// written again, read back to the same fields; both log readers take any
// file (bytes that are not UTF-8 fail with an error, never a crash); and a
// record appended by the real writers reads back through the log readers to
// exactly the fields it was given.

#include "common/fehler.h"
#include "common/pfade.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "fuzz_pruefung.h"
#include "storage/csv_dialekt.h"
#include "storage/csv_lesen.h"
#include "storage/gesamtuebersicht.h"
#include "storage/result_logs.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

const QDateTime ZEITPUNKT(QDate(2026, 12, 15), QTime(9, 5));

// An empty line and a line with one empty field are the same bytes.
QStringList _normal(QStringList satz) {
    if (satz.size() == 1 && satz.front().isEmpty())
        satz.clear();
    return satz;
}

void _schreibe(const char* datei, const QByteArray& bytes) {
    QFile f(zw::datenpfad(datei));
    ZW_FUZZ_PRUEFE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ZW_FUZZ_PRUEFE(f.write(bytes) == bytes.size());
}

std::optional<zw::UnifiedRows> _lies(zw::UnifiedRows (*leser)()) {
    try {
        return leser();
    } catch (const zw::Fehler&) {
        return std::nullopt;
    }
}

// The first byte that is not part of a valid UTF-8 sequence, one byte at a
// time and nothing else: what the quick check must agree with.
qsizetype _erste_ungueltige_stelle(const QByteArray& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned c = b[i];
        int laenge = 0;
        char32_t wert = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            laenge = 2;
            wert = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            laenge = 3;
            wert = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            laenge = 4;
            wert = c & 0x07;
        } else {
            return i;
        }
        if (i + laenge > n)
            return i;
        for (int k = 1; k < laenge; ++k) {
            if ((b[i + k] & 0xC0) != 0x80)
                return i;
            wert = (wert << 6) | (b[i + k] & 0x3F);
        }
        static constexpr char32_t KLEINSTER[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (wert < KLEINSTER[laenge] || wert > 0x10FFFF || (wert >= 0xD800 && wert <= 0xDFFF))
            return i;
        i += laenge;
    }
    return -1;
}

void _dialekt(const QByteArray& bytes) {
    // Any bytes: every record comes out, none reaches beyond the input.
    zw::CsvLeser leser(bytes);
    std::vector<QByteArrayView> felder;
    qsizetype saetze = 0;
    std::vector<QByteArrayList> gelesen_bytes;
    while (leser.naechster_datensatz(felder)) {
        ++saetze;
        ZW_FUZZ_PRUEFE(saetze <= bytes.size() + 1);
        gelesen_bytes.emplace_back();
        for (const QByteArrayView feld : felder)
            gelesen_bytes.back().append(feld.toByteArray());
    }
    ZW_FUZZ_PRUEFE(zw::erste_ungueltige_utf8_stelle(bytes) == _erste_ungueltige_stelle(bytes));
    // The log reader's quick check (Qt's) agrees with the strict one.
    ZW_FUZZ_PRUEFE(QByteArrayView(bytes).isValidUtf8() == (_erste_ungueltige_stelle(bytes) < 0));
    if (zw::erste_ungueltige_utf8_stelle(bytes) >= 0)
        return;

    const std::vector<QStringList> gelesen = zw::lies_csv(bytes);
    QByteArray geschrieben;
    for (const QStringList& satz : gelesen) {
        const QByteArray zeile = zw::csv_zeile(satz);
        const std::vector<QStringList> einzeln = zw::lies_csv(zeile);
        ZW_FUZZ_PRUEFE(einzeln.size() == 1 && _normal(einzeln.front()) == _normal(satz));
        geschrieben += zeile;
    }
    const std::vector<QStringList> wieder = zw::lies_csv(geschrieben);
    ZW_FUZZ_PRUEFE(wieder.size() == gelesen.size());
    for (std::size_t i = 0; i < wieder.size(); ++i)
        ZW_FUZZ_PRUEFE(_normal(wieder[i]) == _normal(gelesen[i]));
}

void _protokolle_lesen(const QByteArray& bytes) {
    const bool utf8 = zw::erste_ungueltige_utf8_stelle(bytes) < 0;
    _schreibe(zw::EXPORT_FILE, bytes);
    _schreibe(zw::DIKTAT_EXPORT_FILE, bytes);
    const auto noten = _lies(zw::_read_noten_csv_rows);
    const auto diktat = _lies(zw::_read_diktat_csv_rows);
    ZW_FUZZ_PRUEFE(noten.has_value() == utf8 && diktat.has_value() == utf8);
    if (utf8) {
        const std::size_t saetze = zw::lies_csv(bytes).size();
        ZW_FUZZ_PRUEFE(noten->size() <= saetze && diktat->size() <= saetze);
        for (const zw::UnifiedRow& zeile : *noten)
            ZW_FUZZ_PRUEFE(zeile.art == QStringLiteral("Lernzielkontrolle"));
    }
}

void _schreiben_und_lesen(const QByteArray& bytes) {
    // The fields are the input's text cut at NUL characters.
    const QStringList teile = QString::fromUtf8(bytes).split(QChar(0));
    const auto teil = [&teile](qsizetype i) { return i < teile.size() ? teile[i] : QString(); };
    double zahl = 42.0;
    try {
        zahl = zw::lese_zahl(teil(6));
    } catch (const zw::Fehler&) {
    }
    const QString stempel = zw::zeitstempel(ZEITPUNKT);
    const auto oder_strich = [](const QString& text) {
        return text.isEmpty() ? QStringLiteral("-") : text;
    };

    QFile::remove(zw::datenpfad(zw::EXPORT_FILE));
    zw::schreibe_csv_zeile(teil(0), teil(1), zahl, teil(2), teil(3));
    const auto noten = _lies(zw::_read_noten_csv_rows);
    ZW_FUZZ_PRUEFE(noten && noten->size() == 1);
    const zw::UnifiedRow erwartet{stempel,
                                  teil(0),
                                  oder_strich(teil(1)),
                                  QStringLiteral("Lernzielkontrolle"),
                                  zw::zahl_text(zahl),
                                  teil(2),
                                  teil(3)};
    ZW_FUZZ_PRUEFE(noten->front() == erwartet);

    QFile::remove(zw::datenpfad(zw::DIKTAT_EXPORT_FILE));
    zw::diktat_csv_zeile(teil(0), teil(1), teil(4), zahl, teil(2), teil(5));
    const auto diktat = _lies(zw::_read_diktat_csv_rows);
    ZW_FUZZ_PRUEFE(diktat && diktat->size() == 1);
    const zw::UnifiedRow erwartet_diktat{stempel,
                                         teil(0),
                                         oder_strich(teil(1)),
                                         teil(4).isEmpty() ? QStringLiteral("Diktat") : teil(4),
                                         zw::zahl_text(zahl),
                                         teil(2),
                                         teil(5)};
    ZW_FUZZ_PRUEFE(diktat->front() == erwartet_diktat);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The logs live in the data directory of a home of their own, in memory
    // where the system offers it (every input writes and reads the logs).
    static QTemporaryDir home(QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/zw-fuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/zw-fuzz-XXXXXX"));
    ZW_FUZZ_PRUEFE(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    zw::erstelle_datenverzeichnis();
    zw::setze_uhr([] { return ZEITPUNKT; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const QByteArray bytes = zw::fuzz::als_bytes(daten, groesse);
    _dialekt(bytes);
    _protokolle_lesen(bytes);
    _schreiben_und_lesen(bytes);
    return 0;
}
