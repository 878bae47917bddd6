#include "storage/gesamtuebersicht.h"

#include "common/pfade.h"
#include "storage/csv_lesen.h"

#include <QHash>

// Reading the two result logs into the overview's rows.
namespace zw {

namespace {

// The values of one column, each distinct text decoded once and shared by
// the rows that repeat it (a log repeats names, subjects, kinds and grades
// many times).
class Spaltenwerte {
public:
    QString text(QByteArrayView bytes) {
        if (bytes.isEmpty())
            return QString();
        const auto it = m_texte.constFind(bytes);
        if (it != m_texte.constEnd())
            return *it;
        const QString text = feld_text(bytes);
        // The key must outlive the views of the reader: it is the text's own copy.
        m_schluessel.push_back(bytes.toByteArray());
        m_texte.insert(m_schluessel.back(), text);
        return text;
    }

private:
    std::vector<QByteArray> m_schluessel;
    QHash<QByteArrayView, QString> m_texte;
};

// The rows of one log's bytes: the first record is the header row; records
// with fewer than `spalten` fields are skipped. `zeile` turns a record's
// first fields into a row.
template <typename Abbildung>
void _lies(QByteArrayView bytes, std::size_t spalten, Abbildung zeile, UnifiedRows& rows) {
    CsvLeser leser(bytes);
    std::vector<QByteArrayView> felder;
    if (!leser.naechster_datensatz(felder))
        return;
    std::array<Spaltenwerte, 7> werte;
    const auto text = [&werte](std::size_t spalte, QByteArrayView bytes) {
        return werte[spalte].text(bytes);
    };
    while (leser.naechster_datensatz(felder)) {
        if (felder.size() >= spalten)
            rows.push_back(zeile(felder, text));
    }
}

QString _oder(QString wert, const QString& ersatz) {
    return wert.isEmpty() ? ersatz : wert;
}

void _noten(QByteArrayView bytes, UnifiedRows& rows) {
    _lies(
        bytes, 6,
        [](const std::vector<QByteArrayView>& f, const auto& text) {
            return UnifiedRow{feld_text(f[0]),
                              text(1, f[1]),
                              _oder(text(2, f[2]), QStringLiteral("-")),
                              QStringLiteral("Lernzielkontrolle"),
                              text(4, f[3]),
                              text(5, f[4]),
                              text(6, f[5])};
        },
        rows);
}

void _diktat(QByteArrayView bytes, UnifiedRows& rows) {
    _lies(
        bytes, 7,
        [](const std::vector<QByteArrayView>& f, const auto& text) {
            return UnifiedRow{feld_text(f[0]),
                              text(1, f[1]),
                              _oder(text(2, f[2]), QStringLiteral("-")),
                              _oder(text(3, f[3]), QStringLiteral("Diktat")),
                              text(4, f[4]),
                              text(5, f[5]),
                              text(6, f[6])};
        },
        rows);
}

// The bytes of a log; empty when it does not exist (no failure). Anything
// else at that path that is not a readable log fails with the reason.
QByteArray _protokoll_bytes(const char* dateiname) {
    return lies_utf8_datei(datenpfad(dateiname));
}

} // namespace

UnifiedRows _noten_zeilen(QByteArrayView bytes) {
    UnifiedRows rows;
    _noten(bytes, rows);
    return rows;
}

UnifiedRows _diktat_zeilen(QByteArrayView bytes) {
    UnifiedRows rows;
    _diktat(bytes, rows);
    return rows;
}

UnifiedRows _read_noten_csv_rows() {
    return _noten_zeilen(_protokoll_bytes(EXPORT_FILE));
}

UnifiedRows _read_diktat_csv_rows() {
    return _diktat_zeilen(_protokoll_bytes(DIKTAT_EXPORT_FILE));
}

UnifiedRows _lies_beide_protokolle() {
    // Both logs are read before any row is made: a failure of the second
    // costs no work on the first.
    const QByteArray noten = _protokoll_bytes(EXPORT_FILE);
    const QByteArray diktat = _protokoll_bytes(DIKTAT_EXPORT_FILE);
    UnifiedRows rows;
    _noten(noten, rows);
    _diktat(diktat, rows);
    return rows;
}

} // namespace zw
