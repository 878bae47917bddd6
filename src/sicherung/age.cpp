/*
 * Encrypts and decrypts byte arrays held in memory in the age v1 format, with a passphrase. scrypt
 * turns the passphrase into a key that wraps a random file key, and HKDF derives from the file key
 * one key for the header's MAC and one for the payload. verschluessele() writes the header, its
 * MAC and then the payload in chunks. entschluessele() goes the same way back: lies_kopf() checks
 * only the form, because the MAC can't be checked before the file key is unwrapped, and the
 * payload comes last. Errors leave as Fehler with a message for the user.
 */
#include "sicherung/age.h"

#include <sodium.h>

#include <QStringList>

#include <cstring>

namespace zw::sicherung {

namespace {

// The line break is part of the constant, so a longer version such as "v10" doesn't match and the
// first stanza starts right behind it.
const QByteArray VERSIONSZEILE = QByteArrayLiteral("age-encryption.org/v1\n");
const QByteArray ARMOR_ANFANG = QByteArrayLiteral("-----BEGIN AGE ENCRYPTED FILE-----");
const QByteArray SCRYPT_SALZ_KENNUNG = QByteArrayLiteral("age-encryption.org/v1/scrypt");
// 64 columns of base64 hold 48 bytes.
constexpr qsizetype SPALTEN = 64;
constexpr qsizetype MARKE = 16; // Poly1305 tag
constexpr qsizetype NONCE_NUTZLAST = 16;

// sodium_init returns 1 when it has run before, so calling this at each entry point is harmless;
// only a negative result is a failure.
void _sodium_bereit() {
    if (sodium_init() < 0)
        throw Fehler(QStringLiteral("Die Verschlüsselungsbibliothek ließ sich nicht starten."));
}

// A key on the stack that is zeroed when it goes, whichever way.
template <std::size_t N> struct Geheim {
    std::array<std::uint8_t, N> b{};
    // Unlike a plain memset before the end of a lifetime, sodium_memzero is not optimised away. It
    // also runs when a Fehler passes through.
    ~Geheim() { sodium_memzero(b.data(), b.size()); }
    std::uint8_t* data() { return b.data(); }
    const std::uint8_t* data() const { return b.data(); }
};

// For a header whose form is wrong. A payload that doesn't decrypt goes to _verandert() instead.
[[noreturn]] void _kaputt() {
    throw Fehler(QStringLiteral("Die Datei ist keine lesbare Datensicherung: ihr Kopf ist "
                                "beschädigt oder hat ein unbekanntes Format."));
}

[[noreturn]] void _verandert() {
    throw Fehler(QStringLiteral("Die Datensicherung ist beschädigt: sie ist unvollständig oder "
                                "wurde verändert."));
}

const unsigned char* _u(QByteArrayView v) {
    return reinterpret_cast<const unsigned char*>(v.data());
}

// HMAC-SHA-256 over a, b and c as if they were joined, without building a copy that would hold key
// material. `aus` may be the buffer that `a` points to, as _hkdf_in() does it: the result is
// written only after all input has been read.
void _hmac(const std::uint8_t* schluessel, std::size_t schluessellaenge, QByteArrayView a,
           QByteArrayView b, QByteArrayView c, std::uint8_t* aus) {
    crypto_auth_hmacsha256_state st;
    static const unsigned char leer = 0;
    // An empty view may carry a null pointer, so a valid address stands in for it.
    crypto_auth_hmacsha256_init(&st, schluessellaenge ? schluessel : &leer, schluessellaenge);
    for (QByteArrayView teil : {a, b, c})
        if (!teil.isEmpty())
            crypto_auth_hmacsha256_update(&st, _u(teil), std::size_t(teil.size()));
    crypto_auth_hmacsha256_final(&st, aus);
    // The state depends on the key, so it is wiped like the key.
    sodium_memzero(&st, sizeof st);
}

// HKDF with SHA-256: the first HMAC condenses salt and input into `prk`, then each round yields 32
// bytes from the previous block, `info` and a counter. The counter is a single byte, so `laenge`
// must not exceed 255 * 32; hkdf_sha256() checks that for its callers, and the callers in this
// file ask for 32 bytes, which is one round.
void _hkdf_in(QByteArrayView salz, QByteArrayView eingabe, QByteArrayView info, std::uint8_t* aus,
              std::size_t laenge) {
    Geheim<crypto_auth_hmacsha256_BYTES> prk;
    _hmac(reinterpret_cast<const std::uint8_t*>(salz.data()), std::size_t(salz.size()), eingabe, {},
          {}, prk.data());
    Geheim<crypto_auth_hmacsha256_BYTES> t;
    // Zero for the first round, which has no previous block to feed in.
    std::size_t t_laenge = 0;
    std::size_t fertig = 0;
    for (unsigned zaehler = 1; fertig < laenge; ++zaehler) {
        const char z = char(zaehler);
        _hmac(prk.data(), prk.b.size(),
              QByteArrayView(reinterpret_cast<const char*>(t.data()), qsizetype(t_laenge)), info,
              QByteArrayView(&z, 1), t.data());
        t_laenge = t.b.size();
        // The last block may be cut: for 40 bytes the rounds give 32 and then 8.
        const std::size_t n = std::min(t_laenge, laenge - fertig);
        std::memcpy(aus + fertig, t.data(), n);
        fertig += n;
    }
}

// The body of a stanza or the MAC: base64 wrapped at 64 columns, the last
// line always shorter (empty when the text fills whole lines).
QByteArray _umbrochen(QByteArrayView bytes) {
    const QByteArray text = base64_ohne_fuellung(bytes);
    QByteArray aus;
    for (qsizetype i = 0;; i += SPALTEN) {
        // 32 bytes make 43 characters and one line. 48 bytes make exactly 64, so a second, empty
        // line follows; the reader takes a full line as a sign that more is to come.
        const QByteArray zeile = text.mid(i, SPALTEN);
        aus += zeile + '\n';
        if (zeile.size() < SPALTEN)
            break;
    }
    return aus;
}

// Bytes 0 to 10 are the chunk number, big-endian, and byte 11 marks the last chunk. Number 258
// puts 1 into nonce[9] and 2 into nonce[10]. A 64-bit number fills bytes 3 to 10, so the first
// three stay 0.
void _nonce(std::uint8_t* nonce, quint64 zaehler, bool letztes) {
    std::memset(nonce, 0, crypto_aead_chacha20poly1305_IETF_NPUBBYTES);
    for (int i = 0; i < 8; ++i)
        nonce[10 - i] = std::uint8_t(zaehler >> (8 * i));
    nonce[11] = letztes ? 1 : 0;
}

// The payload's nonce serves as the salt, so the key depends on both it and the file key.
// Encryption and decryption must both come through here to get the same key.
void _nutzlast_schluessel(const Dateischluessel& dateischluessel, QByteArrayView nonce,
                          std::uint8_t* schluessel) {
    _hkdf_in(nonce,
             QByteArrayView(reinterpret_cast<const char*>(dateischluessel.data()),
                            qsizetype(dateischluessel.size())),
             "payload", schluessel, crypto_aead_chacha20poly1305_IETF_KEYBYTES);
}

// `bereich` is the header from its first byte up to and including the three dashes, without the
// space that follows. Both directions must pass exactly these bytes.
void _kopf_mac(const Dateischluessel& dateischluessel, QByteArrayView bereich, std::uint8_t* mac) {
    Geheim<32> schluessel;
    _hkdf_in({},
             QByteArrayView(reinterpret_cast<const char*>(dateischluessel.data()),
                            qsizetype(dateischluessel.size())),
             "header", schluessel.data(), schluessel.b.size());
    _hmac(schluessel.data(), schluessel.b.size(), bereich, {}, {}, mac);
}

// scrypt(passphrase, label || salt, 2^faktor, r, p) -> the key that wraps the file key.
void _scrypt(const Passphrase& passphrase, const std::array<std::uint8_t, 16>& salz, int faktor,
             std::uint8_t* schluessel) {
    // The label goes before the salt, so the same passphrase and salt used elsewhere with scrypt
    // give another key.
    QByteArray voll = SCRYPT_SALZ_KENNUNG;
    voll.append(reinterpret_cast<const char*>(salz.data()), qsizetype(salz.size()));
    static const unsigned char leer = 0;
    // `faktor` is an exponent: 10 means 1024, 11 means 2048, and each step doubles time and
    // memory. Both callers hand in a value from 1 to HOECHSTER_ARBEITSFAKTOR.
    if (crypto_pwhash_scryptsalsa208sha256_ll(
            passphrase.laenge() ? passphrase.bytes() : &leer, passphrase.laenge(), _u(voll),
            std::size_t(voll.size()), std::uint64_t(1) << faktor, SCRYPT_R, SCRYPT_P, schluessel, 32) != 0)
        throw Fehler(
            QStringLiteral("Für die Schlüsselableitung reicht der Arbeitsspeicher nicht."));
}

// Whether `text` is one or more printable ASCII characters without a space. Refusing the empty
// text is what catches doubled or trailing spaces in a stanza line, since split(' ') turns them
// into empty parts.
bool _ist_vchar_text(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (uchar(c) < 0x21 || uchar(c) > 0x7e)
            return false;
    return true;
}

} // namespace

// ---- Passphrase ----------------------------------------------------------

Passphrase::Passphrase(QString& text) : m_utf8(text.toUtf8()) {
    // Counts code points, not UTF-16 units: the low half of a pair is skipped, so a letter and an
    // emoji outside the BMP count as 2 although they take three units. A low half without its
    // partner counts by itself.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate())
            ++m_zeichen;
    if (!text.isEmpty()) {
        // The caller's string is wiped and left empty, which is why it comes in by reference. This
        // has to come after the conversion and the count, as both read it.
        sodium_memzero(text.data(), std::size_t(text.size()) * sizeof(QChar));
        text.clear();
    }
}

Passphrase::~Passphrase() {
    if (!m_utf8.isEmpty())
        sodium_memzero(m_utf8.data(), std::size_t(m_utf8.size()));
}

const unsigned char* Passphrase::bytes() const noexcept {
    return reinterpret_cast<const unsigned char*>(m_utf8.constData());
}

std::size_t Passphrase::laenge() const noexcept {
    return std::size_t(m_utf8.size());
}

// ---- Building blocks -----------------------------------------------------

QByteArray base64_ohne_fuellung(QByteArrayView bytes) {
    const int variante = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
    // The length from libsodium includes a terminating zero, which it writes too, so the buffer
    // must have room for it.
    QByteArray aus(qsizetype(sodium_base64_ENCODED_LEN(std::size_t(bytes.size()), variante)),
                   Qt::Uninitialized);
    static const unsigned char leer = 0;
    sodium_bin2base64(aus.data(), std::size_t(aus.size()), bytes.isEmpty() ? &leer : _u(bytes),
                      std::size_t(bytes.size()), variante);
    aus.chop(1); // the terminating zero
    return aus;
}

// Strict decoding: no padding, no white space, no other characters. `bytes` is replaced in either
// case and is empty when the result is false.
bool lies_base64_ohne_fuellung(QByteArrayView text, QByteArray& bytes) {
    // Room for the longest possible result: 43 characters give 43 * 3 / 4 + 1 = 33, enough for
    // their 32 bytes.
    bytes = QByteArray(text.size() * 3 / 4 + 1, Qt::Uninitialized);
    std::size_t laenge = 0;
    const char* ende = nullptr;
    // An empty text is valid and stands for no bytes, as a stanza may have an empty body.
    if (text.isEmpty()) {
        bytes.clear();
        return true;
    }
    // libsodium's decoder reads a byte above 0x7f as a (signed) char and may
    // take it for a letter, so the alphabet is checked here first.
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '/')) {
            bytes.clear();
            return false;
        }
    // Given a place for `ende`, the decoder stops at a character it doesn't know and still reports
    // success, so the end is compared as well.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), std::size_t(bytes.size()),
                          text.data(), std::size_t(text.size()), nullptr, &laenge, &ende,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
        ende != text.data() + text.size()) {
        bytes.clear();
        return false;
    }
    bytes.truncate(qsizetype(laenge));
    return true;
}

QByteArray hkdf_sha256(QByteArrayView salz, QByteArrayView eingabe, QByteArrayView info,
                       qsizetype laenge) {
    _sodium_bereit();
    // 255 * 32 = 8160 bytes is as far as the one-byte round counter reaches.
    if (laenge < 0 || laenge > 255 * 32)
        throw Fehler(QStringLiteral("HKDF: unzulässige Länge."));
    QByteArray aus(laenge, Qt::Uninitialized);
    _hkdf_in(salz, eingabe, info, reinterpret_cast<std::uint8_t*>(aus.data()), std::size_t(laenge));
    return aus;
}

// ---- Header --------------------------------------------------------------

Kopf lies_kopf(QByteArrayView datei) {
    {
        // Leading white space is skipped only to recognise the text form and explain it to the
        // user. The check for the version line below starts at the very first byte again.
        qsizetype i = 0;
        while (i < datei.size() && QByteArrayView(" \t\r\n").contains(datei[i]))
            ++i;
        if (datei.sliced(i).startsWith(ARMOR_ANFANG))
            throw Fehler(QStringLiteral(
                "Die Datei ist in Textform verschlüsselt („age -a“, ASCII-Armor). Eingespielt "
                "werden nur binäre Dateien. Hinweis: Die Datei mit „age -d“ entschlüsseln und "
                "ohne „-a“ neu verschlüsseln, etwa mit „age -p -o sicherung.age archiv.zip“."));
    }
    if (!datei.startsWith(VERSIONSZEILE))
        throw Fehler(QStringLiteral("Die Datei ist keine Datensicherung im age-Format "
                                    "(age-encryption.org/v1)."));

    // Lines are searched for only within this limit, so a large file without line breaks is not
    // scanned whole. The view starts where `datei` does, so positions in it hold for both.
    const QByteArrayView kopf = datei.first(std::min(datei.size(), KOPF_HOECHSTGROESSE));
    qsizetype pos = VERSIONSZEILE.size();
    // The next line without its '\n'; a header that ends inside a line is broken.
    auto zeile = [&]() -> QByteArrayView {
        const qsizetype ende = kopf.indexOf('\n', pos);
        if (ende < 0)
            _kaputt();
        const QByteArrayView z = kopf.sliced(pos, ende - pos);
        pos = ende + 1;
        return z;
    };

    struct Stanza {
        QList<QByteArray> argumente; // the type first
        QByteArray koerper;
    };
    QList<Stanza> stanzas;
    Kopf k;
    // One stanza per round, until the line with the MAC ends the header.
    for (;;) {
        const qsizetype zeilenanfang = pos;
        const QByteArrayView z = zeile();
        if (z.startsWith("---")) {
            // "--- " and the MAC, nothing else on the line.
            if (z.size() < 4 || z[3] != ' ')
                _kaputt();
            QByteArray mac;
            if (!lies_base64_ohne_fuellung(z.sliced(4), mac) || mac.size() != 32)
                _kaputt();
            // The size was checked to be 32 just before, so the copy stays inside both arrays.
            std::memcpy(k.mac.data(), mac.constData(), 32);
            // The MAC covers everything up to and including "---"; entschluessele() takes that
            // part of the file as it stands.
            k.mac_bereich = zeilenanfang + 3;
            // zeile() has moved past the line break, so this is the offset of the payload's first
            // byte.
            k.laenge = pos;
            break;
        }
        if (!z.startsWith("-> "))
            _kaputt();
        Stanza s;
        // "-> scrypt SALT 18" becomes the three arguments "scrypt", "SALT" and "18".
        for (const QByteArray& teil : z.sliced(3).toByteArray().split(' ')) {
            if (!_ist_vchar_text(teil))
                _kaputt();
            s.argumente.append(teil);
        }
        // Body lines: full ones of 64 columns, then one shorter (maybe empty).
        QByteArray text;
        for (;;) {
            const QByteArrayView b = zeile();
            if (b.size() > SPALTEN)
                _kaputt();
            text += b;
            // A line of exactly 64 columns demands another one, so a body that fills its lines has
            // to end with an empty line.
            if (b.size() < SPALTEN)
                break;
        }
        // Decoded as one text once the lines are joined; the wrapping carries no meaning of its
        // own.
        if (!lies_base64_ohne_fuellung(text, s.koerper))
            _kaputt();
        stanzas.append(std::move(s));
    }
    if (stanzas.isEmpty())
        _kaputt();

    // first() needs no check: split() yields at least one part, and empty parts were refused
    // above.
    const auto ist_scrypt = [](const Stanza& s) { return s.argumente.first() == "scrypt"; };
    // Looked at before the number of stanzas, so a file for other recipients gets a message that
    // names them instead of one about damage.
    if (std::none_of(stanzas.cbegin(), stanzas.cend(), ist_scrypt)) {
        QStringList typen;
        for (const Stanza& s : stanzas)
            typen.append(QString::fromLatin1(
                s.argumente.first().first(std::min<qsizetype>(s.argumente.first().size(), 40))));
        throw Fehler(
            QStringLiteral("Die Datei ist nicht mit einer Passphrase verschlüsselt, sondern "
                           "für einen anderen Empfänger (%1). Eingespielt werden nur "
                           "Dateien mit Passphrase („age -p“).")
                .arg(typen.join(QStringLiteral(", "))));
    }
    // A passphrase stanza stands alone: otherwise someone else could open the file too.
    if (stanzas.size() != 1)
        _kaputt();
    const Stanza& s = stanzas.first();
    // The type, the salt and the work factor; the body is the 16-byte file key with its 16-byte
    // tag.
    if (s.argumente.size() != 3 || s.koerper.size() != 32)
        _kaputt();
    QByteArray salz;
    if (!lies_base64_ohne_fuellung(s.argumente[1], salz) || salz.size() != 16)
        _kaputt();
    const QByteArray& faktor = s.argumente[2];
    // toInt() would accept a sign such as "+9", so only digits get through. The text can't be
    // empty here, as empty arguments were refused.
    for (char c : faktor)
        if (c < '0' || c > '9')
            _kaputt();
    // Refuses 0 and also leading zeros, so a factor has one spelling: "9", not "09".
    if (faktor.startsWith('0'))
        _kaputt();
    // The length is tested first because toInt() returns 0 for a number that overflows, which
    // would pass as small. The test stands before any derivation, since the file chooses the
    // factor and each step doubles the work.
    if (faktor.size() > 2 || faktor.toInt() > HOECHSTER_ARBEITSFAKTOR)
        throw Fehler(
            QStringLiteral("Die Datei verlangt einen Arbeitsfaktor von %1; mehr als %2 "
                           "wird nicht abgeleitet.")
                .arg(QString::fromLatin1(faktor.first(std::min<qsizetype>(faktor.size(), 12))))
                .arg(HOECHSTER_ARBEITSFAKTOR));
    k.arbeitsfaktor = faktor.toInt();
    std::memcpy(k.salz.data(), salz.constData(), 16);
    std::memcpy(k.umschlag.data(), s.koerper.constData(), 32);
    return k;
}

// ---- Payload -------------------------------------------------------------

QByteArray verschluessele_nutzlast(QByteArrayView klartext, const Dateischluessel& dateischluessel,
                                   const std::array<std::uint8_t, 16>& nonce) {
    _sodium_bereit();
    const QByteArrayView nonce_text(reinterpret_cast<const char*>(nonce.data()), NONCE_NUTZLAST);
    Geheim<crypto_aead_chacha20poly1305_IETF_KEYBYTES> schluessel;
    _nutzlast_schluessel(dateischluessel, nonce_text, schluessel.data());

    // Rounded up, with at least one chunk: an empty text still gets a chunk that holds only a tag.
    // STUECKGROESSE bytes make one chunk and one byte more makes two, so a full last chunk has no
    // empty one behind it.
    const qsizetype stuecke =
        std::max<qsizetype>(1, (klartext.size() + STUECKGROESSE - 1) / STUECKGROESSE);
    QByteArray aus;
    // Exactly the final size, so the appends below don't move the buffer.
    aus.reserve(NONCE_NUTZLAST + klartext.size() + stuecke * MARKE);
    aus += nonce_text;
    for (qsizetype i = 0; i < stuecke; ++i) {
        const QByteArrayView stueck =
            klartext.sliced(i * STUECKGROESSE)
                .first(std::min(STUECKGROESSE, klartext.size() - i * STUECKGROESSE));
        std::uint8_t n[crypto_aead_chacha20poly1305_IETF_NPUBBYTES];
        // The number differs for each chunk, so no nonce repeats under this key, and the mark on
        // the last chunk lets the reader notice a cut.
        _nonce(n, quint64(i), i + 1 == stuecke);
        const qsizetype alt = aus.size();
        aus.resize(alt + stueck.size() + MARKE);
        unsigned long long laenge = 0;
        static const unsigned char leer = 0;
        crypto_aead_chacha20poly1305_ietf_encrypt(
            reinterpret_cast<unsigned char*>(aus.data() + alt), &laenge,
            stueck.isEmpty() ? &leer : _u(stueck), std::size_t(stueck.size()), nullptr, 0, nullptr,
            n, schluessel.data());
    }
    return aus;
}

QByteArray entschluessele_nutzlast(QByteArrayView nutzlast, const Dateischluessel& dateischluessel,
                                   qsizetype hoechstgroesse) {
    _sodium_bereit();
    // The shortest payload is the nonce and the tag of one empty chunk, 32 bytes.
    if (nutzlast.size() < NONCE_NUTZLAST + MARKE)
        _verandert();
    Geheim<crypto_aead_chacha20poly1305_IETF_KEYBYTES> schluessel;
    _nutzlast_schluessel(dateischluessel, nutzlast.first(NONCE_NUTZLAST), schluessel.data());

    const QByteArrayView stuecke = nutzlast.sliced(NONCE_NUTZLAST);
    QByteArray aus;
    qsizetype pos = 0;
    for (quint64 zaehler = 0;; ++zaehler) {
        const qsizetype rest = stuecke.size() - pos;
        // What is left decides which chunk is last, and the mark goes into the nonce. If the file
        // was cut between two chunks, an inner chunk is taken for the last, its nonce differs from
        // the one it was written with and the tag fails.
        const bool letztes = rest <= STUECKGROESSE + MARKE;
        const qsizetype laenge = letztes ? rest : STUECKGROESSE + MARKE;
        // Only the very first chunk may be empty (an empty payload).
        if (laenge < MARKE || (laenge == MARKE && zaehler != 0))
            _verandert();
        // The size of the text follows from the size of the chunk, so the limit is applied before
        // the buffer grows or anything is decrypted.
        if (aus.size() + laenge - MARKE > hoechstgroesse)
            throw Fehler(
                QStringLiteral("Die Datensicherung ist größer als erlaubt (höchstens %1 MB).")
                    .arg(hoechstgroesse / (1024 * 1024)));
        std::uint8_t n[crypto_aead_chacha20poly1305_IETF_NPUBBYTES];
        _nonce(n, zaehler, letztes);
        const qsizetype alt = aus.size();
        // Grows by the text only; the tag is checked and not stored. What earlier chunks left in
        // `aus` is dropped if a later one fails, so a caller gets the whole text or a Fehler.
        aus.resize(alt + laenge - MARKE);
        unsigned long long klar = 0;
        static unsigned char leer = 0;
        // An empty chunk has no room in `aus` to point to, so `leer` takes its place; nothing is
        // written there.
        if (crypto_aead_chacha20poly1305_ietf_decrypt(
                laenge > MARKE ? reinterpret_cast<unsigned char*>(aus.data() + alt) : &leer, &klar,
                nullptr, _u(stuecke.sliced(pos)), std::size_t(laenge), nullptr, 0, n,
                schluessel.data()) != 0)
            _verandert();
        pos += laenge;
        if (letztes)
            return aus;
    }
}

// ---- Whole files ---------------------------------------------------------

QByteArray verschluessele(QByteArrayView klartext, const Passphrase& passphrase,
                          int arbeitsfaktor) {
    _sodium_bereit();
    // Counts characters, not UTF-8 bytes. Only encryption asks for this length: entschluessele()
    // takes a shorter passphrase, with which another age program may have made the file.
    if (passphrase.zeichen() < MINDESTLAENGE_PASSPHRASE)
        throw Fehler(QStringLiteral("Die Passphrase muss mindestens %1 Zeichen lang sein.")
                         .arg(MINDESTLAENGE_PASSPHRASE));
    if (arbeitsfaktor < 1 || arbeitsfaktor > HOECHSTER_ARBEITSFAKTOR)
        throw Fehler(QStringLiteral("Unzulässiger Arbeitsfaktor %1.").arg(arbeitsfaktor));

    Geheim<16> dateischluessel;
    std::array<std::uint8_t, 16> salz{};
    std::array<std::uint8_t, 16> nonce{};
    // All three are drawn anew on each call, so the same text and passphrase give a different file
    // each time.
    randombytes_buf(dateischluessel.data(), dateischluessel.b.size());
    randombytes_buf(salz.data(), salz.size());
    randombytes_buf(nonce.data(), nonce.size());

    Geheim<32> umschlag_schluessel;
    _scrypt(passphrase, salz, arbeitsfaktor, umschlag_schluessel.data());
    std::array<std::uint8_t, 32> umschlag{};
    // A fixed nonce is enough here, because the new salt gives a new wrapping key and that key
    // encrypts just this one message.
    const std::uint8_t null_nonce[crypto_aead_chacha20poly1305_IETF_NPUBBYTES] = {};
    unsigned long long umschlag_laenge = 0;
    // 16 bytes of file key and 16 of tag fill the 32 bytes of `umschlag`.
    crypto_aead_chacha20poly1305_ietf_encrypt(
        umschlag.data(), &umschlag_laenge, dateischluessel.data(), dateischluessel.b.size(),
        nullptr, 0, nullptr, null_nonce, umschlag_schluessel.data());

    QByteArray kopf = VERSIONSZEILE;
    kopf += "-> scrypt " +
            base64_ohne_fuellung(QByteArrayView(reinterpret_cast<const char*>(salz.data()),
                                                qsizetype(salz.size()))) +
            ' ' + QByteArray::number(arbeitsfaktor) + '\n';
    kopf += _umbrochen(
        QByteArrayView(reinterpret_cast<const char*>(umschlag.data()), qsizetype(umschlag.size())));
    kopf += "---";
    std::array<std::uint8_t, 32> mac{};
    // Must run while `kopf` ends in "---". With the space already added, the MAC would cover one
    // byte more than the reader's mac_bereich.
    _kopf_mac(dateischluessel.b, kopf, mac.data());
    kopf += ' ' +
            base64_ohne_fuellung(
                QByteArrayView(reinterpret_cast<const char*>(mac.data()), qsizetype(mac.size()))) +
            '\n';
    return kopf + verschluessele_nutzlast(klartext, dateischluessel.b, nonce);
}

QByteArray entschluessele(QByteArrayView datei, const Passphrase& passphrase,
                          qsizetype hoechstgroesse) {
    _sodium_bereit();
    // Goes first so that a malformed file or an excessive work factor fails before the costly
    // derivation.
    const Kopf k = lies_kopf(datei);
    Geheim<32> umschlag_schluessel;
    _scrypt(passphrase, k.salz, k.arbeitsfaktor, umschlag_schluessel.data());
    Geheim<16> dateischluessel;
    const std::uint8_t null_nonce[crypto_aead_chacha20poly1305_IETF_NPUBBYTES] = {};
    unsigned long long laenge = 0;
    // The tag shows that the derived key is the right one. A changed salt, factor or wrapped key
    // ends here with the same message, as the MAC can't be computed without the file key.
    if (crypto_aead_chacha20poly1305_ietf_decrypt(dateischluessel.data(), &laenge, nullptr,
                                                  k.umschlag.data(), k.umschlag.size(), nullptr, 0,
                                                  null_nonce, umschlag_schluessel.data()) != 0)
        throw Fehler(QStringLiteral("Die Passphrase ist falsch."));
    std::array<std::uint8_t, 32> mac{};
    // Computed over the bytes as they were read, not over a header rebuilt from the parsed fields.
    _kopf_mac(dateischluessel.b, datei.first(k.mac_bereich), mac.data());
    // Compares in constant time, so how long it takes doesn't tell where the two differ.
    if (sodium_memcmp(mac.data(), k.mac.data(), mac.size()) != 0)
        throw Fehler(
            QStringLiteral("Die Datensicherung ist beschädigt: ihr Kopf wurde verändert."));
    // Only reached with a header that matches its MAC; the payload's chunks are then checked one
    // by one by their own tags.
    return entschluessele_nutzlast(datei.sliced(k.laenge), dateischluessel.b, hoechstgroesse);
}

} // namespace zw::sicherung
