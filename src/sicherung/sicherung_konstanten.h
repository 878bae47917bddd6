#pragma once

// The backup's encryption in figures: the open age format
// (age-encryption.org/v1) with one passphrase recipient. The backup's code
// and the privacy page both read them from here, so the page states what
// the code does.

#include <QtGlobal>

namespace zw::sicherung {

// Whether this build has the backup ("Datensicherung erstellen…"); without
// it the privacy page says that the program makes no copies of its own.
inline constexpr bool SICHERUNG_EINGEBAUT = true;

// The file format and its building blocks, as the format names them.
inline constexpr char FORMAT_KENNUNG[] = "age-encryption.org/v1";
inline constexpr char SCHLUESSELABLEITUNG[] = "scrypt";
inline constexpr char VERSCHLUESSELUNG[] = "ChaCha20-Poly1305";
inline constexpr char SCHLUESSELTEILUNG[] = "HKDF-SHA256";

// age's default work factor (scrypt N = 2^18), about a second on a laptop.
inline constexpr int ARBEITSFAKTOR = 18;
// scrypt's block size and parallelism, fixed by the format.
inline constexpr int SCRYPT_R = 8;
inline constexpr int SCRYPT_P = 1;
// Plaintext bytes per payload chunk.
inline constexpr qsizetype STUECKGROESSE = 64 * 1024;
// A new backup's passphrase needs at least this many code points.
inline constexpr qsizetype MINDESTLAENGE_PASSPHRASE = 10;

} // namespace zw::sicherung
