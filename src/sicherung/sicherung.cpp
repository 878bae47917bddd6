/*
 * Packs files into an in-memory ZIP with one top folder and a JSON description, and reads such a
 * ZIP back under strict checks. On the way out, erstelle_sicherung has erstelle_zip build the
 * archive and passes it to verschluessele. On the way in, lies_sicherung runs entschluessele, then
 * lies_zip for the raw entries, then ordne_ein, which drops the top folder and sorts the names
 * with the caller's predicate. Writer and reader share _namensfehler, so a rule changed there
 * changes both.
 */
#include "sicherung/sicherung.h"

#include "common/konstanten.h"
#include "storage/zip_speicher.h"

// Debian's minizip, the one the workbook writer (libxlsxwriter) uses too.
#include <unzip.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace zw::sicherung {

namespace {

// The file type bits of a Unix mode, in octal. lies_zip masks a mode with the first and compares
// the result with the other two; a symbolic link (0120000) matches neither.
constexpr quint32 ART_MASKE = 0170000;
constexpr quint32 ART_DATEI = 0100000;
constexpr quint32 ART_ORDNER = 0040000;
constexpr int NAME_HOECHSTLAENGE = 1024;

[[noreturn]] void _zip_kaputt() {
    throw Fehler(QStringLiteral(
        "Die Datensicherung enthält kein lesbares ZIP-Archiv oder es ist beschädigt."));
}

// Why a name is refused, or an empty text when it is fine. `ordner`: the
// name of a directory entry (it ends with '/').
QString _namensfehler(const QString& name) {
    if (name.isEmpty() || name.size() > NAME_HOECHSTLAENGE)
        return QStringLiteral("leerer oder zu langer Name");
    // Backslash and drive letter are refused on every platform, because Windows would read "a\b"
    // as a path and "C:" as a drive.
    if (name.startsWith(u'/') || name.contains(u'\\') || (name.size() >= 2 && name.at(1) == u':'))
        return QStringLiteral("absoluter Name");
    // lies_zip puts this character in place of a name it can't decode, so that case is refused
    // here too.
    if (name.contains(QChar::ReplacementCharacter))
        return QStringLiteral("kein gültiges UTF-8");
    // One closing slash marks a directory and is cut before the split, else its empty last part
    // would be refused. "a//" still leaves an empty part and fails.
    QStringView rest(name);
    if (rest.endsWith(u'/'))
        rest.chop(1);
    for (QStringView teil : rest.split(u'/')) {
        if (teil == u".." || teil == u"." || teil.isEmpty())
            return QStringLiteral("„..“ oder leerer Teil im Namen");
        for (QChar c : teil)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return QStringLiteral("Steuerzeichen im Namen");
    }
    return {};
}

QByteArray _json_text(const QString& text) {
    QByteArray aus = "\"";
    for (char c : text.toUtf8()) {
        switch (c) {
        case '"':
            aus += "\\\"";
            break;
        case '\\':
            aus += "\\\\";
            break;
        case '\n':
            aus += "\\n";
            break;
        default:
            if (uchar(c) < 0x20)
                aus += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                aus += c;
        }
    }
    return aus + '"';
}

QByteArray _beschreibung_json(const Beschreibung& b, qsizetype dateien) {
    QByteArray aus = "{\n";
    aus += "  \"format\": \"Zensurwerk-Datensicherung\",\n";
    aus += "  \"formatversion\": 1,\n";
    if (b.datum)
        aus += "  \"datum\": " + _json_text(b.datum->toString(Qt::ISODate)) + ",\n";
    aus += "  \"programmversion\": " +
           _json_text(b.programmversion.isEmpty() ? VERSION : b.programmversion) + ",\n";
    // This count stands first, so each further one can begin with its comma. A caller's own
    // "dateien" is skipped, or the key would appear twice.
    aus += "  \"anzahlen\": {\n    \"dateien\": " + QByteArray::number(dateien);
    for (const auto& [name, zahl] : b.anzahlen)
        if (name != u"dateien")
            aus += ",\n    " + _json_text(name) + ": " + QByteArray::number(zahl);
    aus += "\n  }\n}\n";
    return aus;
}

// Reads what it can; a missing or unreadable description is no error (a
// ZIP made by hand has none), the date is then unknown.
void _lies_beschreibung(const QByteArray& bytes, Inhalt& inhalt) {
    QJsonParseError fehler{};
    const QJsonDocument dok = QJsonDocument::fromJson(bytes, &fehler);
    if (fehler.error != QJsonParseError::NoError || !dok.isObject())
        return;
    const QJsonObject o = dok.object();
    // A missing key, or one that is no string, gives an empty text and so an invalid date; `datum`
    // then stays unset.
    const QDateTime datum = QDateTime::fromString(o.value(u"datum").toString(), Qt::ISODate);
    if (datum.isValid())
        inhalt.datum = datum;
    inhalt.programmversion = o.value(u"programmversion").toString();
    const QJsonObject anzahlen = o.value(u"anzahlen").toObject();
    for (auto it = anzahlen.begin(); it != anzahlen.end(); ++it)
        if (it->isDouble())
            inhalt.anzahlen.append({it.key(), qint64(it->toDouble())});
}

} // namespace

QString dateiname_fuer(const QDate& datum) {
    return QStringLiteral("Zensurwerk-Sicherung-%1.age").arg(datum.toString(Qt::ISODate));
}

QString Inhalt::datum_text() const {
    return datum ? datum->toString(QStringLiteral("dd.MM.yyyy"))
                 : QStringLiteral("Datum unbekannt");
}

QList<Eintrag> lies_dateien(const QString& ordner, const QStringList& namen) {
    QList<Eintrag> aus;
    for (const QString& name : namen) {
        const QString pfad = ordner + u'/' + name;
        const QFileInfo info(pfad);
        if (!info.exists())
            continue;
        QFile f(pfad);
        if (!info.isFile() || !f.open(QIODevice::ReadOnly))
            throw Fehler(QStringLiteral("„%1“ kann nicht gelesen werden: %2")
                             .arg(QDir::toNativeSeparators(pfad), f.errorString()));
        QByteArray bytes = f.readAll();
        // readAll returns what it got even when reading breaks off; without this question a
        // cut-off file would enter the backup as if whole.
        if (f.error() != QFileDevice::NoError)
            throw Fehler(QStringLiteral("„%1“ kann nicht gelesen werden: %2")
                             .arg(QDir::toNativeSeparators(pfad), f.errorString()));
        aus.append({name, std::move(bytes)});
    }
    return aus;
}

QByteArray erstelle_zip(const QList<Eintrag>& dateien, const Beschreibung& beschreibung,
                        const QString& oberordner) {
    // The second name catches what the first lets through: "x/" passes as a directory, but
    // "x//sicherung.json" has an empty part.
    for (const QString& name : QStringList{oberordner, oberordner + u'/' + BESCHREIBUNGSDATEI})
        if (!_namensfehler(name).isEmpty())
            throw Fehler(QStringLiteral("Ungültiger Name in der Datensicherung: „%1“").arg(name));
    QSet<QString> gesehen;
    for (const Eintrag& e : dateien) {
        if (!_namensfehler(e.name).isEmpty() || e.name.endsWith(u'/') ||
            e.name == BESCHREIBUNGSDATEI || gesehen.contains(e.name))
            throw Fehler(QStringLiteral("Ungültiger Name in der Datensicherung: „%1“").arg(e.name));
        gesehen.insert(e.name);
    }

    QByteArray zip;
    // `zip` and `speicher` are declared before `schliesser` and so destroyed after it: when an
    // exception unwinds, zipClose still writes through them.
    zw::zip::Speicher speicher{&zip, {}, 0};
    zlib_filefunc64_def funktionen = zw::zip::funktionen(speicher);
    const auto fehlschlag = [] {
        throw Fehler(
            QStringLiteral("Das ZIP-Archiv der Datensicherung ließ sich nicht erstellen."));
    };
    zipFile archiv = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &funktionen);
    if (!archiv)
        fehlschlag();
    // Closed on every path; the ZIP of a failed build is thrown away.
    std::unique_ptr<void, void (*)(void*)> schliesser(
        archiv, [](void* a) { zipClose(static_cast<zipFile>(a), nullptr); });
    const QDateTime zeit = beschreibung.datum.value_or(QDateTime::currentDateTime());
    zip_fileinfo info{};
    // The month counts from 0 here, so January is 0; day and year are taken as they are.
    info.tmz_date = {uInt(zeit.time().second()),    uInt(zeit.time().minute()),
                     uInt(zeit.time().hour()),      uInt(zeit.date().day()),
                     uInt(zeit.date().month() - 1), uInt(zeit.date().year())};
    info.external_fa = uLong(ART_DATEI | 0600) << 16; // a regular file for its owner
    // Adds one entry. Negative window bits give the raw deflate stream that ZIP expects; the last
    // argument turns on ZIP64 once the size no longer fits the 32-bit field.
    const auto schreibe = [&](const QString& name, const QByteArray& inhalt) {
        const QByteArray utf8 = name.toUtf8();
        // Made by Unix (3) so the mode counts; bit 11: the name is UTF-8.
        if (zipOpenNewFileInZip4_64(archiv, utf8.constData(), &info, nullptr, 0, nullptr, 0,
                                    nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20,
                                    1 << 11, inhalt.size() >= 0xffffffffLL) != ZIP_OK)
            fehlschlag();
        // The length parameter is an unsigned int, hence pieces of 1 MiB: 2.5 MiB takes three
        // calls of 1, 1 and 0.5 MiB. An empty file takes none and still becomes an entry.
        for (qsizetype pos = 0; pos < inhalt.size(); pos += 1 << 20) {
            const qsizetype n = std::min<qsizetype>(1 << 20, inhalt.size() - pos);
            if (zipWriteInFileInZip(archiv, inhalt.constData() + pos, unsigned(n)) != ZIP_OK)
                fehlschlag();
        }
        if (zipCloseFileInZip(archiv) != ZIP_OK)
            fehlschlag();
    };
    schreibe(oberordner + u'/' + BESCHREIBUNGSDATEI,
             _beschreibung_json(beschreibung, dateien.size()));
    for (const Eintrag& e : dateien)
        schreibe(oberordner + u'/' + e.name, e.inhalt);
    // The central directory is written now.
    if (zipClose(static_cast<zipFile>(schliesser.release()), nullptr) != ZIP_OK)
        fehlschlag();
    // Complete only after the zipClose above. The release() there keeps `schliesser` from closing
    // the archive a second time.
    return zip;
}

QList<Eintrag> lies_zip(QByteArrayView zip, qsizetype hoechstgroesse) {
    zw::zip::Speicher speicher{nullptr, zip, 0};
    zlib_filefunc64_def funktionen = zw::zip::funktionen(speicher);
    unzFile archiv = unzOpen2_64("", &funktionen);
    if (!archiv)
        _zip_kaputt();
    const std::unique_ptr<void, void (*)(void*)> schliesser(
        archiv, [](void* a) { unzClose(static_cast<unzFile>(a)); });
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archiv, &global) != UNZ_OK)
        _zip_kaputt();
    const auto zu_viele = [] {
        throw Fehler(QStringLiteral("Die Datensicherung enthält zu viele Dateien (mehr als %1).")
                         .arg(HOECHSTZAHL_EINTRAEGE));
    };
    if (global.number_entry > ZPOS64_T(HOECHSTZAHL_EINTRAEGE))
        zu_viele();

    QList<Eintrag> aus;
    QSet<QString> gesehen;
    qsizetype gesamt = 0;
    int zahl = 0;
    int schritt = unzGoToFirstFile(archiv);
    for (; schritt == UNZ_OK; schritt = unzGoToNextFile(archiv)) {
        // Counted again while walking, since the number compared above is merely what the archive
        // states about itself.
        if (++zahl > HOECHSTZAHL_EINTRAEGE)
            zu_viele();
        unz_file_info64 info{};
        // One byte longer than the longest name and zeroed, as minizip adds the final zero only
        // when the name leaves room for it.
        char roh[NAME_HOECHSTLAENGE + 1] = {};
        if (unzGetCurrentFileInfo64(archiv, &info, roh, sizeof roh, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            _zip_kaputt();
        // size_filename is the full length even when the name was cut to fit the buffer, hence the
        // cap. A name of 2000 bytes gives 1024 here and is then refused through U+FFFD.
        const QByteArrayView name_bytes(
            roh, qsizetype(std::min<uLong>(info.size_filename, NAME_HOECHSTLAENGE)));
        // A name is UTF-8 (the flag is often missing; anything else is refused).
        const QString name = QByteArrayView(name_bytes).isValidUtf8() &&
                                     !name_bytes.contains('\0') &&
                                     info.size_filename <= uLong(NAME_HOECHSTLAENGE)
                                 ? QString::fromUtf8(name_bytes)
                                 : QString(QChar::ReplacementCharacter);
        const QString grund = _namensfehler(name);
        if (!grund.isEmpty())
            throw Fehler(
                QStringLiteral("Die Datensicherung enthält einen unzulässigen Namen (%1): „%2“")
                    .arg(grund, name.left(200)));
        // The upper byte of `version` tells which system made the entry, 3 being Unix. For other
        // systems, or a mode without type bits, `art` is 0 and the type check is passed over.
        const bool unix = (info.version >> 8) == 3;
        const quint32 art = unix ? quint32(info.external_fa >> 16) & ART_MASKE : 0;
        const bool ordner = name.endsWith(u'/');
        // Type and name have to agree: a link with mode 0120777 is refused, and so is a
        // directory's mode on a name without a closing slash.
        if (art != 0 && art != (ordner ? ART_ORDNER : ART_DATEI))
            throw Fehler(QStringLiteral("Die Datensicherung enthält eine Verknüpfung oder "
                                        "Sonderdatei: „%1“")
                             .arg(name.left(200)));
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            throw Fehler(QStringLiteral("Die Datensicherung enthält eine Datei mit einer "
                                        "unbekannten Kompression (nur „gespeichert“ und "
                                        "„deflate“): „%1“")
                             .arg(name.left(200)));
        if (info.flag & 1)
            throw Fehler(QStringLiteral("Die Datensicherung enthält eine ZIP-verschlüsselte "
                                        "Datei: „%1“")
                             .arg(name.left(200)));
        if (gesehen.contains(name))
            throw Fehler(
                QStringLiteral("Die Datensicherung enthält „%1“ zweimal.").arg(name.left(200)));
        gesehen.insert(name);
        if (ordner) {
            if (info.uncompressed_size != 0)
                _zip_kaputt();
            continue;
        }

        if (unzOpenCurrentFile(archiv) != UNZ_OK)
            _zip_kaputt();
        QByteArray inhalt;
        char stueck[64 * 1024];
        int n = 0;
        while ((n = unzReadCurrentFile(archiv, stueck, sizeof stueck)) > 0) {
            // The bound applies to the bytes really unpacked, summed over all entries, and not to
            // a size the header states. It is tested before appending, so at most one 64 KiB piece
            // exceeds it.
            gesamt += n;
            if (gesamt > hoechstgroesse) {
                unzCloseCurrentFile(archiv);
                throw Fehler(QStringLiteral("Die Datensicherung ist entpackt größer als erlaubt "
                                            "(höchstens %1 MB).")
                                 .arg(hoechstgroesse / (1024 * 1024)));
            }
            inhalt.append(stueck, n);
        }
        // Closing checks the CRC of the whole entry (UNZ_CRCERROR).
        const int geschlossen = unzCloseCurrentFile(archiv);
        // Catches an unpacking that broke off (n below 0), a wrong CRC, and a length that differs
        // from the one in the directory.
        if (n < 0 || geschlossen != UNZ_OK || ZPOS64_T(inhalt.size()) != info.uncompressed_size)
            _zip_kaputt();
        aus.append({name, std::move(inhalt)});
    }
    // The loop stops at any code but UNZ_OK. Only the end of the list is a proper stop; otherwise
    // a damaged directory would pass for a shorter backup.
    if (schritt != UNZ_END_OF_LIST_OF_FILE)
        _zip_kaputt();
    return aus;
}

Inhalt ordne_ein(QList<Eintrag> eintraege, const BekannterName& bekannt) {
    // One top folder holding everything: its name is dropped, unless it is
    // one of the data folder's own folders (a ZIP of the files at the top
    // that holds only, say, class sheets).
    if (!eintraege.isEmpty()) {
        const QString erstes = eintraege.first().name;
        const qsizetype schnitt = erstes.indexOf(u'/');
        if (schnitt > 0) {
            // The slash stays in `ober`, so that "ab/x" doesn't count as lying under "a".
            const QString ober = erstes.left(schnitt + 1);
            const auto darunter = [&](const Eintrag& e) { return e.name.startsWith(ober); };
            const auto ist_bekannt = [&](const Eintrag& e) { return bekannt(e.name); };
            // A description directly under the folder proves it a top folder. Without one, the
            // folder goes only if some full name is unknown: when `bekannt` accepts both "X/a" and
            // "X/b", X is kept, but if it rejects "X/b", both lose "X/".
            const bool beschrieben =
                std::any_of(eintraege.cbegin(), eintraege.cend(),
                            [&](const Eintrag& e) { return e.name == ober + BESCHREIBUNGSDATEI; });
            if (std::all_of(eintraege.cbegin(), eintraege.cend(), darunter) &&
                (beschrieben || !std::all_of(eintraege.cbegin(), eintraege.cend(), ist_bekannt)))
                for (Eintrag& e : eintraege)
                    e.name.remove(0, ober.size());
        }
    }
    Inhalt inhalt;
    // The description is picked out before `bekannt` is asked, so it never lands among the files
    // or the unknown names. An unknown entry leaves its name only; its bytes are dropped.
    for (Eintrag& e : eintraege) {
        if (e.name == BESCHREIBUNGSDATEI)
            _lies_beschreibung(e.inhalt, inhalt);
        else if (bekannt(e.name))
            inhalt.dateien.append(std::move(e));
        else
            inhalt.unbekannte_namen.append(e.name);
    }
    return inhalt;
}

QByteArray erstelle_sicherung(const QList<Eintrag>& dateien, const Beschreibung& beschreibung,
                              const Passphrase& passphrase, int arbeitsfaktor) {
    const QDate tag = beschreibung.datum.value_or(QDateTime::currentDateTime()).date();
    QString ober = dateiname_fuer(tag);
    // Cuts ".age", which leaves for example "Zensurwerk-Sicherung-2027-01-04"; the ending in
    // dateiname_fuer has to keep four characters.
    ober.chop(4);
    QByteArray zip = erstelle_zip(dateien, beschreibung, ober);
    QByteArray datei = verschluessele(zip, passphrase, arbeitsfaktor);
    zip.fill('\0'); // the teacher's data in the clear: not left in freed memory
    return datei;
}

Inhalt lies_sicherung(QByteArrayView datei, const Passphrase& passphrase,
                      const BekannterName& bekannt) {
    QByteArray zip = entschluessele(datei, passphrase, HOECHSTGROESSE_GESAMT);
    Inhalt inhalt = ordne_ein(lies_zip(zip), bekannt);
    // lies_zip copied the bytes into entries of their own, so overwriting the ZIP leaves `inhalt`
    // intact.
    zip.fill('\0');
    return inhalt;
}

} // namespace zw::sicherung
