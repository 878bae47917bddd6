#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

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
// A pull parser over the file's bytes in memory: one pass, no copies of
// fields that need no change (their views point into the bytes). It works on
// UTF-8 bytes because every character the rules name is ASCII, and no byte
// of a multi-byte UTF-8 sequence is ASCII; fields are decoded by the caller,
// only where it needs them (feld_text).
class CsvLeser {
public:
    explicit CsvLeser(QByteArrayView bytes) : m_bytes(bytes) {}
    // Reads the next record into `felder`; false when the bytes are used up.
    // The views stay valid until the next call or the end of the bytes.
    bool naechster_datensatz(std::vector<QByteArrayView>& felder);

private:
    QByteArrayView _feld(std::size_t nummer);
    QByteArrayView _gequotetes_feld(std::size_t nummer);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    // One buffer per field position for fields that must be rebuilt (doubled
    // quotes, text after the closing quote); their capacity is reused.
    std::vector<QByteArray> m_puffer;
};

// The text of a field's bytes, which must be valid UTF-8; a leading U+FEFF
// stays a character.
QString feld_text(QByteArrayView feld);

// All records of valid UTF-8 bytes (tests and small files).
std::vector<QStringList> lies_csv(QByteArrayView bytes);

// Offset of the first byte that is not part of a valid UTF-8 sequence
// (overlong forms, encoded surrogates and values above U+10FFFF are not), or
// -1 when all bytes are valid.
qsizetype erste_ungueltige_utf8_stelle(QByteArrayView bytes);

// The largest result log the overview reads: its rows take several times
// the log's size in memory, and 256 MB (several million results) is what a
// computer of a school can still turn into an overview.
constexpr qint64 PROTOKOLL_HOECHSTGROESSE = qint64(256) << 20;

// A result log, read in one go and checked to be strict UTF-8; a missing
// file reads as no bytes. Only a regular file of at most
// PROTOKOLL_HOECHSTGROESSE bytes is read, without ever blocking (see
// plattform::lies_gewoehnliche_datei). Throws Fehler naming the file when it
// can't be read (a FIFO, a device, a folder, a link to nothing, too large)
// or holds bytes that are not UTF-8 (with the line of the first bad byte).
QByteArray lies_utf8_datei(const QString& pfad);

} // namespace zw
