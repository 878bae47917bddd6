#pragma once

// The age file format (age-encryption.org/v1) with one passphrase (scrypt)
// recipient: the backup's encryption. Every primitive comes from libsodium;
// this file only arranges them as the format prescribes. Failures throw
// Fehler with a German description; nothing is written anywhere.

#include "common/fehler.h"
#include "sicherung/sicherung_konstanten.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

namespace zw::sicherung {

// The highest work factor a file may ask for (age's own limit), checked
// before deriving: a hostile file can't make the program spend minutes.
inline constexpr int HOECHSTER_ARBEITSFAKTOR = 22;
// The header's size limit: a passphrase file's header is about 130 bytes.
inline constexpr qsizetype KOPF_HOECHSTGROESSE = 16 * 1024;
// The largest plaintext the reader decrypts (a decade of data is ~10 MB).
inline constexpr qsizetype KLARTEXT_HOECHSTGROESSE = qsizetype(512) * 1024 * 1024;

// The passphrase as the teacher typed it, held as UTF-8 bytes that are
// zeroed when the object goes; it can't be copied, printed or logged.
class Passphrase {
public:
    // Takes the text's UTF-8 bytes as typed (no normalisation) and zeroes
    // `text`'s characters afterwards (hand over the only copy: a QString
    // shared with another keeps the characters there).
    explicit Passphrase(QString& text);
    ~Passphrase();
    Passphrase(const Passphrase&) = delete;
    Passphrase& operator=(const Passphrase&) = delete;

    // Number of code points of the typed text.
    qsizetype zeichen() const noexcept { return m_zeichen; }
    const unsigned char* bytes() const noexcept;
    std::size_t laenge() const noexcept;

private:
    QByteArray m_utf8;
    qsizetype m_zeichen = 0;
};

using Dateischluessel = std::array<std::uint8_t, 16>;

// The parsed header of a passphrase file, before anything is derived.
struct Kopf {
    std::array<std::uint8_t, 16> salz{};
    int arbeitsfaktor = 0;
    std::array<std::uint8_t, 32> umschlag{}; // the wrapped file key
    std::array<std::uint8_t, 32> mac{};
    qsizetype mac_bereich = 0; // bytes covered by the header MAC
    qsizetype laenge = 0;      // header bytes, the payload begins here
};

// Reads the header of `datei` strictly (canonical unpadded base64, body lines
// of 64 columns, one scrypt stanza alone). Refuses an armored file (with a
// hint), another recipient type, a work factor outside 1..22, and anything
// malformed. Derives nothing.
Kopf lies_kopf(QByteArrayView datei);

// Encrypts `klartext` for the passphrase with the given work factor (18 for
// the program's backups; tests pass a low one). Refuses a passphrase
// shorter than MINDESTLAENGE_PASSPHRASE code points.
QByteArray verschluessele(QByteArrayView klartext, const Passphrase& passphrase,
                          int arbeitsfaktor = ARBEITSFAKTOR);

// Decrypts a passphrase file: checks the header, derives the key (work
// factor at most 22), checks the header MAC, then every chunk. A wrong
// passphrase, a truncated or altered file are each refused.
QByteArray entschluessele(QByteArrayView datei, const Passphrase& passphrase,
                          qsizetype hoechstgroesse = KLARTEXT_HOECHSTGROESSE);

// The payload part alone (16-byte nonce, then the chunks) with a known file
// key; refuses a truncated, altered or wrongly ended payload. Plaintext
// beyond `hoechstgroesse` is refused before it is decrypted.
QByteArray entschluessele_nutzlast(QByteArrayView nutzlast, const Dateischluessel& dateischluessel,
                                   qsizetype hoechstgroesse);
// The payload for a known file key and nonce (the writer's second half,
// exposed so tests and the fuzz target can build payloads without scrypt).
QByteArray verschluessele_nutzlast(QByteArrayView klartext, const Dateischluessel& dateischluessel,
                                   const std::array<std::uint8_t, 16>& nonce);

// HKDF-SHA256 (RFC 5869) from libsodium's HMAC-SHA256; `laenge` at most
// 255 * 32 bytes.
QByteArray hkdf_sha256(QByteArrayView salz, QByteArrayView eingabe, QByteArrayView info,
                       qsizetype laenge);

// Canonical unpadded base64 as the format writes it; the reader refuses
// padding, other alphabets and stray bits (false).
QByteArray base64_ohne_fuellung(QByteArrayView bytes);
bool lies_base64_ohne_fuellung(QByteArrayView text, QByteArray& bytes);

} // namespace zw::sicherung
