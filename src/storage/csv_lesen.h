#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace zw {

// Lenient reader of the result-log dialect. Malformed quoting never fails:
// - a record ends at CR LF, a lone CR or a lone LF outside a quoted field;
//   an empty line is a record without fields;
// - ";" separates fields; white space belongs to the field;
// - a field that begins with a double quote is quoted: it ends at the next
//   double quote not followed by a second one, "" inside stands for one, and
//   it may hold ";", CR and LF;
// - text between a closing quote and the next ";" or record end is appended;
// - a double quote inside an unquoted field is an ordinary character;
// - a quoted field left open takes the rest of the text and ends the last record.
//
// A pull parser over text already in memory: one pass, no copies of fields
// that need no change (their views point into the text).
class CsvLeser {
public:
    explicit CsvLeser(QStringView text) : m_text(text) {}

    // Reads the next record into `felder`; false when the text is used up.
    // The views stay valid until the next call or the end of the text.
    bool naechster_datensatz(std::vector<QStringView>& felder);

private:
    QStringView _feld(std::size_t nummer);
    QStringView _gequotetes_feld(std::size_t nummer);

    QStringView m_text;
    qsizetype m_pos = 0;
    // One buffer per field position for fields that must be rebuilt (doubled
    // quotes, text after the closing quote); their capacity is reused.
    std::vector<QString> m_puffer;
};

// All records of a text (tests and small files).
std::vector<QStringList> lies_csv(QStringView text);

// The whole file as text: read in one go and decoded as strict UTF-8 (a
// leading U+FEFF stays a character). Throws Fehler naming the file when it
// can't be read or holds bytes that are not UTF-8.
QString lies_utf8_datei(const QString& pfad);

} // namespace zw
