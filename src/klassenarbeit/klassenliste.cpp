/*
 * Reads a school class list from raw bytes and turns it into a Klassenliste of checked entries.
 * The content decides the path, not the file name: ZIP archives go through Archiv to the .ods or
 * .xlsx reader, and other bytes are decoded as text and split at a separator found in the first
 * line. The three readers produce the same Zeile rows, from which _spalten finds the columns by
 * their headers and _eintrag builds one entry; a plain list without a header is accepted too. Both
 * routes end in _fertig, which checks the entries and adds the warning. Errors are thrown as
 * Fehler with a German message naming the file.
 */
#include "klassenarbeit/klassenliste.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/text.h"
#include "common/zahlen.h"
#include "storage/zip_speicher.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace zw {

namespace {

// Windows-1252 differs from Latin-1 only at 0x80 to 0x9F; its five unused
// bytes there are kept as their C1 control characters.
constexpr std::array<char16_t, 32> CP1252_80_9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes one byte to one character and cannot fail, which makes it the last resort in
// text_aus_bytes. Outside 0x80 to 0x9F the byte value is the code point, so 0xE4 becomes U+00E4
// (ä).
QString _cp1252(QByteArrayView bytes) {
    // The string starts uninitialized, so the loop has to write each position.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // char may be signed; without the cast 0xE4 could be negative and miss both the range test
        // and the right code point.
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b >= 0x80 && b <= 0x9F ? CP1252_80_9F[b - 0x80] : char16_t(b));
    }
    return text;
}

// A name as it goes into the sheet: control characters (line breaks inside
// quotes, tabs) become spaces, surrounding white space goes.
QString _bereinigt(const QString& name) {
    // Control characters are replaced before trimming, so a line break at the end of a cell
    // becomes a space and then disappears, while one in the middle keeps two words apart.
    QString ergebnis = name;
    for (QChar& c : ergebnis) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return trimme(ergebnis);
}

// Both texts go in with a single arg() call, so a "%2" inside a file name is not taken for a
// placeholder.
Fehler _listenfehler(const QString& datei, const QString& grund) {
    return Fehler(QStringLiteral("Die Klassenliste „%1“ kann nicht gelesen werden: %2")
                      .arg(QDir::toNativeSeparators(datei), grund));
}

} // namespace

// Tries the encodings from the most to the least certain: a byte order mark, then UTF-8, then
// Windows-1252. UTF-8 has to come before Windows-1252, because the latter accepts any bytes and
// would turn each UTF-8 umlaut into two wrong characters.
QString text_aus_bytes(const QByteArray& bytes) {
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    else if (rest.startsWith("\xFF\xFE") || rest.startsWith("\xFE\xFF")) {
        QStringDecoder dekoder(rest.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        // The decoder works lazily: the bytes are decoded when its result is converted to QString.
        // The type must therefore stay QString, not auto, or hasError() would be asked before
        // anything was decoded.
        const QString text = dekoder(rest.sliced(2));
        if (!dekoder.hasError())
            return text;
    }
    // UTF-16 with errors also arrives here. Its mark is still in rest, and 0xFF and 0xFE never
    // occur in UTF-8, so such bytes end up in the Windows-1252 decoding.
    if (const std::optional<QString> text = utf8_text(rest))
        return *text;
    return _cp1252(bytes);
}

// Splits separated text into rows of fields with a one-pass state machine. Quotes may enclose
// separators and line breaks: with ';' the line "Richter, Anton";7a gives the two fields Richter,
// Anton and 7a. Blank lines yield a row with one empty field, which lets callers derive row
// numbers from the index.
QList<QStringList> zerlege_tabelle(const QString& text, QChar trenner) {
    QList<QStringList> zeilen;
    QStringList zeile;
    QString feld;
    // feld_begonnen tells a field that was opened but is still empty, such as "", from one that
    // has not started. The difference matters for a later quote and at the end of the text.
    bool in_anfuehrung = false, feld_begonnen = false;
    const qsizetype n = text.size();
    const auto feld_ende = [&] {
        zeile.append(feld);
        feld.clear();
        feld_begonnen = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (in_anfuehrung) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one quote character; the second is
                // skipped so that it does not close the field.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    feld.append(c);
                    ++i;
                } else {
                    in_anfuehrung = false;
                }
            } else {
                feld.append(c);
            }
            continue;
        }
        // A quote opens a quoted field only as the field's first character. Later ones, as in
        // Anton "Toni" Richter, are kept as ordinary text.
        if (c == QLatin1Char('"') && !feld_begonnen && feld.isEmpty()) {
            in_anfuehrung = feld_begonnen = true;
        } else if (c == trenner) {
            feld_ende();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line break; without the skip each Windows line would be followed
            // by an extra blank row.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            feld_ende();
            zeilen.append(zeile);
            zeile.clear();
        } else {
            feld.append(c);
            feld_begonnen = true;
        }
    }
    // Closes a last line that has no line break. "a;" still gives two fields, since the row
    // already holds "a", while text ending in a line break adds no further row. An unclosed quote
    // also ends here, with the rest of the text in its field.
    if (feld_begonnen || !feld.isEmpty() || !zeile.isEmpty())
        feld_ende();
    if (!zeile.isEmpty())
        zeilen.append(zeile);
    return zeilen;
}

namespace {

// A table as the readers see it, whatever the file: rows with their number in
// the file, each holding its non-empty cells. A cell may stand for a run of
// equal cells (an .ods repeat), so a hostile repeat costs one cell.
struct Zelle {
    // First column of the run, counted from 0.
    qint64 spalte = 0;
    // Number of columns the run covers, at least 1.
    qint64 anzahl = 1;
    QString text;
};

// Readers put in only cells with visible text when they come from a workbook; rows from text files
// also carry empty cells. The number counts from 1 and is what error messages show.
struct Zeile {
    qint64 nummer = 0;
    QList<Zelle> zellen;
};

// Returns the text at a column, or an empty string for a gap or for -1, so callers can pass a
// column that the header did not have.
QString _feld(const Zeile& zeile, qint64 spalte) {
    if (spalte < 0)
        return {};
    for (const Zelle& z : zeile.zellen) {
        // A cell at column 2 with anzahl 3 answers for columns 2, 3 and 4.
        if (spalte >= z.spalte && spalte - z.spalte < z.anzahl)
            return z.text;
    }
    return {};
}

// Header names compared without case and without the marks schools put in
// them differently ("Schüler-ID", "Schüler ID", "SchülerID").
QString _kopf_schluessel(const QString& feld) {
    // Folding and removing the marks turns " Schüler-ID " into "schülerid" and "Schüler/in" into
    // "schülerin". Names compared with the result must be written in this reduced form or they
    // never match.
    QString s = trimme(feld).toCaseFolded();
    s.removeIf([](QChar c) {
        return c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
               c == QLatin1Char('.') || c == QLatin1Char('/');
    });
    return s;
}

// Expects a key from _kopf_schluessel, not the raw header. It is used for table headers as well as
// for the first line of a plain list.
bool _ist_namenskopf(const QString& schluessel) {
    static const QStringList NAMEN = {
        QStringLiteral("name"),      QStringLiteral("schüler"),
        QStringLiteral("schülerin"), QStringLiteral("schülerinnenundschüler"),
        QStringLiteral("schueler"),  QStringLiteral("schuelerin")};
    return NAMEN.contains(schluessel);
}

// Column numbers found in a header, counted from 0; -1 means that the list has no such column,
// which _feld answers with an empty text.
struct Spalten {
    qint64 name = -1, vorname = -1, nachname = -1, id = -1, klasse = -1;

    // A list needs either one column with the whole name or both parts of it; a first name or
    // surname alone is not enough.
    bool brauchbar() const { return name >= 0 || (vorname >= 0 && nachname >= 0); }
};

Spalten _spalten(const Zeile& kopf) {
    static const QStringList IDS = {QStringLiteral("id"),
                                    QStringLiteral("schülerid"),
                                    QStringLiteral("schülernummer"),
                                    QStringLiteral("schülernr"),
                                    QStringLiteral("interneidnummer"),
                                    QStringLiteral("interneid"),
                                    QStringLiteral("identnummer")};
    Spalten s;
    qint64 rufname = -1;
    // Keeps the first of several matching columns, so a second "Klasse" further right does not
    // replace the first.
    const auto nimm = [](qint64& ziel, qint64 spalte) {
        if (ziel < 0)
            ziel = spalte;
    };
    for (const Zelle& z : kopf.zellen) {
        const QString k = _kopf_schluessel(z.text);
        if (_ist_namenskopf(k))
            nimm(s.name, z.spalte);
        else if (k == QStringLiteral("vorname"))
            nimm(s.vorname, z.spalte);
        else if (k == QStringLiteral("rufname"))
            nimm(rufname, z.spalte);
        else if (k == QStringLiteral("nachname") || k == QStringLiteral("familienname"))
            nimm(s.nachname, z.spalte);
        else if (IDS.contains(k))
            nimm(s.id, z.spalte);
        else if (k == QStringLiteral("klasse") || k == QStringLiteral("klassenbezeichnung"))
            nimm(s.klasse, z.spalte);
    }
    // "Rufname" is only a substitute and is applied after the loop, so that a "Vorname" column
    // wins wherever it stands.
    if (s.vorname < 0)
        s.vorname = rufname;
    // "Name" beside "Vorname" without "Nachname" is the surname.
    if (s.vorname >= 0 && s.nachname < 0 && s.name >= 0 &&
        _kopf_schluessel(_feld(kopf, s.name)) == QStringLiteral("name")) {
        // With the header Vorname;Name;Klasse this moves column 1 from name to nachname. Name must
        // become -1, because _eintrag prefers that column and would otherwise drop the first name.
        // A "Schüler" column beside "Vorname" is not moved and stays the whole name.
        s.nachname = s.name;
        s.name = -1;
    }
    return s;
}

// Shortens text quoted in an error message to 60 characters plus an ellipsis.
QString _gekuerzt(const QString& text) {
    constexpr qsizetype ZEIGEN = 60;
    return text.size() <= ZEIGEN ? text : text.left(ZEIGEN) + QStringLiteral("…");
}

Fehler _zu_viele(const QString& datei) {
    return _listenfehler(
        datei, QStringLiteral("Sie hat mehr als %1 Schülerinnen und Schüler.")
                   .arg(QLocale(QLocale::German).toString(qint64(KLASSENLISTE_ZEILEN_HOECHSTENS))));
}

// The longest field taken from a list: a sheet's names hold at most 200
// characters, anything longer is not a name.
constexpr qsizetype FELD_HOECHSTENS = 200;

// Checks every pupil, refuses formulas, overlong fields and too many rows,
// and adds the warning on names that lost letters.
Klassenliste _fertig(QList<KlassenlistenEintrag> eintraege, const QString& datei, bool text) {
    // Last step of each reader, so the rules below hold for workbooks and text files alike. The
    // flag text says whether the list came from a text file and affects only the advice in the
    // warning.
    if (eintraege.isEmpty())
        throw _listenfehler(datei, QStringLiteral("Sie enthält keine Namen."));
    if (eintraege.size() > KLASSENLISTE_ZEILEN_HOECHSTENS)
        throw _zu_viele(datei);
    QStringList verdaechtig;
    for (const KlassenlistenEintrag& e : eintraege) {
        // The fields on their own first, so the message shows the formula.
        for (const QString* feld : {&e.vorname, &e.nachname, &e.id, &e.klasse, &e.name}) {
            // A first name "=A1" with the surname Richter also makes the joined name start with
            // "=". Because e.name comes last in the field list, the message quotes just "=A1".
            if (feld->startsWith(QLatin1Char('=')) || feld->startsWith(QLatin1Char('+')) ||
                feld->startsWith(QLatin1Char('@')))
                throw _listenfehler(
                    datei, QStringLiteral("In Zeile %1 beginnt „%2“ mit „%3“: Das ist eine "
                                          "Formel, kein Name.")
                               .arg(e.zeile)
                               .arg(_gekuerzt(*feld), feld->left(1)));
            if (feld->size() > FELD_HOECHSTENS)
                throw _listenfehler(datei,
                                    QStringLiteral("In Zeile %1 ist „%2“ länger als %3 Zeichen.")
                                        .arg(QString::number(e.zeile), _gekuerzt(*feld),
                                             QString::number(FELD_HOECHSTENS)));
        }
        // A question mark or U+FFFD in a name usually comes from an earlier conversion that could
        // not represent a letter. The entry is kept and only reported.
        if (e.name.contains(QLatin1Char('?')) || e.name.contains(QChar::ReplacementCharacter))
            verdaechtig.append(
                QStringLiteral("%1 (Zeile %2)").arg(e.name, QString::number(e.zeile)));
    }
    Klassenliste liste;
    liste.eintraege = std::move(eintraege);
    if (!verdaechtig.isEmpty()) {
        constexpr qsizetype NENNEN = 5;
        // Names at most five entries: with seven suspicious names, five are listed, followed by
        // "und 2 weitere".
        QString genannt = verdaechtig.mid(0, NENNEN).join(QStringLiteral(", "));
        if (verdaechtig.size() > NENNEN)
            genannt += QStringLiteral(" und %1 weitere").arg(verdaechtig.size() - NENNEN);
        // The names are filled in after the count, so a percent sign and digit inside a name
        // cannot swallow the number.
        QString warnung =
            verdaechtig.size() == 1
                ? QStringLiteral("1 Name enthält „?“ oder „�“ statt eines Buchstabens: %1.")
                      .arg(genannt)
                : QStringLiteral("%1 Namen enthalten „?“ oder „�“ statt eines Buchstabens: %2.")
                      .arg(verdaechtig.size())
                      .arg(genannt);
        // The advice on saving as UTF-8 fits only text files; workbooks store their encoding
        // themselves.
        if (text)
            warnung += QStringLiteral(" Die Liste wurde wohl nicht als UTF-8 gespeichert: "
                                      "Speichern Sie sie im Tabellenprogramm als „CSV UTF-8“ und "
                                      "laden Sie sie noch einmal.");
        liste.warnungen.append(warnung);
    }
    return liste;
}

// Builds one entry from a row. Columns missing from the header give empty fields, and callers drop
// entries whose name stays empty, for example a row holding only a class.
KlassenlistenEintrag _eintrag(const Zeile& zeile, const Spalten& s) {
    KlassenlistenEintrag e;
    e.zeile = zeile.nummer;
    e.vorname = _bereinigt(_feld(zeile, s.vorname));
    e.nachname = _bereinigt(_feld(zeile, s.nachname));
    e.id = _bereinigt(_feld(zeile, s.id));
    e.klasse = _bereinigt(_feld(zeile, s.klasse));
    // A whole-name column has priority over the parts. Otherwise they are joined with a space, and
    // trimming removes that space when one part is empty.
    e.name = s.name >= 0 ? _bereinigt(_feld(zeile, s.name))
                         : trimme(e.vorname + QLatin1Char(' ') + e.nachname);
    return e;
}

const QString& _keine_spalte() {
    static const QString TEXT =
        QStringLiteral("Sie hat mehrere Spalten, aber keine Spalte „Name“, „Schüler“ oder "
                       "„Schülerin“ (oder „Vorname“ und „Nachname“).");
    return TEXT;
}

// A spreadsheet's rows (only non-empty ones): the first is the header; a
// sheet with a single column and no header is a plain list.
Klassenliste _aus_blatt(const QList<Zeile>& zeilen, const QString& datei) {
    // Relies on Zeilensammler having dropped rows without cells: zellen.front() below would be
    // invalid on an empty row.
    if (zeilen.isEmpty())
        throw _listenfehler(datei, QStringLiteral("Sie enthält keine Namen."));
    const Spalten s = _spalten(zeilen.front());
    QList<KlassenlistenEintrag> eintraege;
    if (s.brauchbar()) {
        // Starts at 1 because row 0 is the header that was just matched.
        for (qsizetype z = 1; z < zeilen.size(); ++z) {
            KlassenlistenEintrag e = _eintrag(zeilen[z], s);
            if (!e.name.isEmpty())
                eintraege.append(std::move(e));
        }
        return _fertig(std::move(eintraege), datei, false);
    }
    // No usable header: the sheet passes only if its filled cells all stand in one column, which
    // may be any column, and none of them is a repeated run. The first row then counts as a pupil.
    const qint64 spalte = zeilen.front().zellen.front().spalte;
    for (const Zeile& zeile : zeilen) {
        for (const Zelle& z : zeile.zellen) {
            if (z.spalte != spalte || z.anzahl != 1)
                throw _listenfehler(datei, _keine_spalte());
        }
    }
    // A made-up column set with only the name lets _eintrag handle the plain list in the same way
    // as a table.
    Spalten einfach;
    einfach.name = spalte;
    for (const Zeile& zeile : zeilen) {
        KlassenlistenEintrag e = _eintrag(zeile, einfach);
        if (!e.name.isEmpty())
            eintraege.append(std::move(e));
    }
    return _fertig(std::move(eintraege), datei, false);
}

// Reads tables with a separator as well as plain lists with one name per line. The first line that
// is not blank decides which of the two it is.
Klassenliste _lies_text(const QByteArray& bytes, const QString& datei) {
    const QString text = text_aus_bytes(bytes);
    // A decoded text list has no NUL characters. They show up in binary data and in UTF-16 without
    // a byte order mark, whose bytes fall through to the other decodings.
    if (text.contains(QChar(0)))
        throw _listenfehler(datei, QStringLiteral("Sie ist keine Textdatei."));

    // The separator and the columns come from a header line, if there is one.
    static const QRegularExpression zeilenende(QStringLiteral("\r\n|\r|\n"));
    const QStringList zeilen_roh = text.split(zeilenende);
    qsizetype kopf = 0;
    while (kopf < zeilen_roh.size() && trimme(zeilen_roh[kopf]).isEmpty())
        ++kopf;
    if (kopf == zeilen_roh.size())
        throw _listenfehler(datei, QStringLiteral("Sie enthält keine Namen."));
    const QString erste = zeilen_roh[kopf];

    // The order is the priority: the first separator found in the line is used. Tab, semicolon and
    // bar are rare in names, so a header that does not fit is an error there; the comma comes last
    // because it may belong to a name.
    for (const QChar trenner :
         {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char('|'), QLatin1Char(',')}) {
        if (!erste.contains(trenner))
            continue;
        const QList<QStringList> felder = zerlege_tabelle(text, trenner);
        // The header is searched for again among the split rows, because a line such as ";;" is
        // not blank as raw text but has only empty fields.
        qsizetype kopf_t = 0;
        while (kopf_t < felder.size() && trimme(felder[kopf_t].join(QString())).isEmpty())
            ++kopf_t;
        if (kopf_t == felder.size())
            throw _listenfehler(datei, QStringLiteral("Sie enthält keine Namen."));
        // Gives a split row the form the workbook readers use, so _spalten and _eintrag serve
        // both. Index 0 becomes row number 1.
        const auto als_zeile = [&felder](qsizetype z) {
            Zeile zeile;
            zeile.nummer = z + 1;
            for (qsizetype i = 0; i < felder[z].size(); ++i)
                zeile.zellen.append({i, 1, felder[z][i]});
            return zeile;
        };
        const Spalten s = _spalten(als_zeile(kopf_t));
        if (!s.brauchbar()) {
            // A comma may just be part of "Richter, Anton" in a plain list.
            if (trenner == QLatin1Char(','))
                continue;
            throw _listenfehler(datei, _keine_spalte());
        }
        QList<KlassenlistenEintrag> eintraege;
        for (qsizetype z = kopf_t + 1; z < felder.size(); ++z) {
            KlassenlistenEintrag e = _eintrag(als_zeile(z), s);
            if (!e.name.isEmpty())
                eintraege.append(std::move(e));
        }
        return _fertig(std::move(eintraege), datei, true);
    }
    // One name per line (quotes around it dropped); a first line that only
    // says "Name" is a header.
    QList<KlassenlistenEintrag> eintraege;
    // Reached when the first line has no separator, or only a comma without usable headers. A line
    // such as Richter, Anton is then taken whole as one name.
    for (qsizetype z = kopf; z < zeilen_roh.size(); ++z) {
        QString name = trimme(zeilen_roh[z]);
        // The length test keeps a line with a single quote character, which is both start and end,
        // from being sliced to a length of -1.
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) &&
            name.endsWith(QLatin1Char('"')))
            name = trimme(QStringView(name).sliced(1, name.size() - 2));
        name = _bereinigt(name);
        // The header test applies to the first line with text only; the same word further down is
        // taken as an entry.
        if (name.isEmpty() || (z == kopf && _ist_namenskopf(_kopf_schluessel(name))))
            continue;
        KlassenlistenEintrag e;
        e.name = name;
        e.zeile = z + 1;
        eintraege.append(std::move(e));
    }
    return _fertig(std::move(eintraege), datei, true);
}

// ---- Workbooks: a ZIP archive of XML parts ----

Fehler _beschaedigt(const QString& datei) {
    return _listenfehler(datei, QStringLiteral("Die Datei ist beschädigt oder kein gültiges "
                                               "Excel- oder LibreOffice-Dokument."));
}

Fehler _verschluesselt(const QString& datei) {
    return _listenfehler(datei,
                         QStringLiteral("Sie ist mit einem Kennwort geschützt. Speichern Sie sie "
                                        "ohne Kennwort und laden Sie sie noch einmal."));
}

// A workbook's archive, read from memory with minizip.
class Archiv {
public:
    // The members are initialized in the order of their declaration, and m_speicher is built from
    // m_bytes, so m_bytes has to stay declared before it. If opening fails, the constructor throws
    // while m_zip is null and nothing needs closing.
    Archiv(const QByteArray& bytes, const QString& datei)
        : m_bytes(bytes), m_datei(datei), m_speicher{nullptr, m_bytes, 0} {
        zlib_filefunc64_def f = zip::funktionen(m_speicher);
        m_zip = unzOpen2_64("", &f);
        if (!m_zip)
            throw _beschaedigt(m_datei);
    }
    // Closes the one handle this object owns. Copying is deleted below because two copies would
    // close it twice.
    ~Archiv() { unzClose(m_zip); }
    Archiv(const Archiv&) = delete;
    Archiv& operator=(const Archiv&) = delete;

    bool hat(const QString& teil) { return _suche(teil); }

    // A part unpacked, at most KLASSENLISTE_TEIL_HOECHSTENS bytes (counted as
    // they come, whatever the archive says); its checksum is checked.
    QByteArray teil(const QString& name) {
        // The search also makes the entry minizip's current one, and the calls below work on the
        // current entry. It must therefore run right before them; a call of hat() in between would
        // move the position.
        if (!_suche(name))
            throw _listenfehler(
                m_datei, QStringLiteral("Die Datei ist unvollständig: Ihr fehlt „%1“.").arg(name));
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw _beschaedigt(m_datei);
        if (info.flag & 1u) // the entry is encrypted
            throw _verschluesselt(m_datei);
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw _beschaedigt(m_datei);
        QByteArray inhalt;
        std::array<char, 64 * 1024> puffer{};
        for (;;) {
            // Returns the number of bytes unpacked, 0 at the end of the entry and a negative value
            // on an error.
            const int n = unzReadCurrentFile(m_zip, puffer.data(), unsigned(puffer.size()));
            if (n < 0) {
                unzCloseCurrentFile(m_zip);
                throw _beschaedigt(m_datei);
            }
            if (n == 0)
                break;
            // Tested before appending, so the buffer never grows past the limit. The entry is
            // closed before each throw in this loop.
            if (inhalt.size() + n > KLASSENLISTE_TEIL_HOECHSTENS) {
                unzCloseCurrentFile(m_zip);
                throw _listenfehler(m_datei,
                                    QStringLiteral("Ihr Teil „%1“ ist entpackt größer als %2.")
                                        .arg(name, groesse_text(KLASSENLISTE_TEIL_HOECHSTENS)));
            }
            inhalt.append(puffer.data(), qsizetype(n));
        }
        // UNZ_CRCERROR when the checksum does not match.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK)
            throw _beschaedigt(m_datei);
        return inhalt;
    }

    const QString& datei() const { return m_datei; }

private:
    // The 1 asks for a comparison that respects case, so "Content.xml" does not match
    // "content.xml".
    bool _suche(const QString& teil) {
        return unzLocateFile(m_zip, teil.toUtf8().constData(), 1) == UNZ_OK;
    }

    // Own copy of the handle's data, kept for as long as the archive is open.
    QByteArray m_bytes;
    QString m_datei;
    zip::Speicher m_speicher;
    unzFile m_zip = nullptr;
};

// A stream reader over a part that refuses document type declarations (no
// workbook has one; they only bring entity tricks).
void _pruefe_xml(QXmlStreamReader& xml, const QString& datei) {
    if (xml.tokenType() == QXmlStreamReader::DTD || xml.hasError())
        throw _beschaedigt(datei);
}

// Whole numbers as a spreadsheet shows them ("12345", not "12345.0").
QString _zahl_als_text(const QString& wert) {
    bool ok = false;
    const double d = wert.toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return wert;
}

// The longest cell text kept while reading; longer fields are refused anyway
// (FELD_HOECHSTENS), this only keeps a hostile sheet from growing text.
constexpr qsizetype ZELLE_HOECHSTENS = FELD_HOECHSTENS + 1;

// Appends only as much as still fits; at the limit further text is ignored while the reader goes
// on.
void _haenge_an(QString& text, QStringView mehr) {
    if (text.size() < ZELLE_HOECHSTENS)
        text.append(mehr.left(ZELLE_HOECHSTENS - text.size()));
}

// Collects the rows of a sheet: only rows with text, refusing more than a
// list may hold before they pile up.
struct Zeilensammler {
    QList<Zeile> zeilen;
    // A reference, so the file name has to outlive the collector; the readers pass the one owned
    // by their Archiv.
    const QString& datei;

    // Takes the row and stores it once for each repeat with rising numbers: row 3 repeated twice
    // gives rows 3 and 4.
    void nimm(Zeile zeile, qint64 wiederholt = 1) {
        // Must come before the count is tested, because sheets often end in one empty row repeated
        // many thousands of times, which would otherwise be refused.
        if (zeile.zellen.isEmpty())
            return;
        // The header plus the most pupils a list may hold.
        const qint64 platz = qint64(KLASSENLISTE_ZEILEN_HOECHSTENS) + 1 - zeilen.size();
        // Compared before the loop, so a huge repeat count is refused without storing a single
        // copy. The extra row allowed for a header means that a list without one may pass here
        // with one row too many; _fertig then refuses it.
        if (wiederholt > platz)
            throw _zu_viele(datei);
        for (qint64 i = 0; i < wiederholt; ++i) {
            zeilen.append(zeile);
            ++zeile.nummer;
        }
    }
};

// Far beyond any spreadsheet's rows, far below overflowing a count.
constexpr qint64 HOECHSTE_ZEILENNUMMER = qint64(1) << 40;

// "B12" -> column 1 (from 0); -1 when the reference has no column letters.
qint64 _spalte_aus_bezug(QStringView bezug) {
    qint64 spalte = 0;
    qsizetype i = 0;
    for (; i < bezug.size() && i < 4; ++i) {
        const QChar c = bezug[i].toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        spalte = spalte * 26 + (c.unicode() - 'A' + 1);
    }
    return i == 0 || i == 4 ? -1 : spalte - 1;
}

// Resolves a relationship target to a name in the archive. In the folder "xl",
// "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and "../a.xml" becomes "a.xml". A
// leading slash means the archive root and is removed, since entry names have none.
QString _xlsx_ziel(const QString& ordner, const QString& ziel) {
    if (ziel.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(ziel.mid(1));
    return QDir::cleanPath(ordner.isEmpty() ? ziel : ordner + QLatin1Char('/') + ziel);
}

// Type of a relationship and its target, already resolved to an entry name of the archive.
struct Beziehung {
    QString typ, ziel;
};

// The relationships of a part: id -> type and target in the archive.
QHash<QString, Beziehung> _beziehungen(Archiv& archiv, const QString& teil) {
    // The relationships of "xl/workbook.xml" lie in "xl/_rels/workbook.xml.rels". An empty part
    // name gives "_rels/.rels", the relationships of the whole package.
    const qsizetype schnitt = teil.lastIndexOf(QLatin1Char('/'));
    const QString ordner = schnitt < 0 ? QString() : teil.left(schnitt);
    const QString name = teil.mid(schnitt + 1);
    const QString rels = (ordner.isEmpty() ? QString() : ordner + QLatin1Char('/')) +
                         QStringLiteral("_rels/") + name + QStringLiteral(".rels");
    QHash<QString, Beziehung> ergebnis;
    // Relationships are optional for a part, so a missing file gives an empty result and leaves
    // the decision to the caller.
    if (!archiv.hat(rels))
        return ergebnis;
    QXmlStreamReader xml(archiv.teil(rels));
    while (!xml.atEnd()) {
        xml.readNext();
        _pruefe_xml(xml, archiv.datei());
        // External targets point outside the archive and would not name a part in it.
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") &&
            xml.attributes().value(QLatin1String("TargetMode")) != QLatin1String("External")) {
            const QXmlStreamAttributes a = xml.attributes();
            ergebnis.insert(a.value(QLatin1String("Id")).toString(),
                            {a.value(QLatin1String("Type")).toString(),
                             _xlsx_ziel(ordner, a.value(QLatin1String("Target")).toString())});
        }
    }
    return ergebnis;
}

// Compares only the end of the type, because the transitional and the strict form of the format
// use different prefixes before the same last word. Returns an empty string when nothing matches.
QString _ziel_der_art(const QHash<QString, Beziehung>& beziehungen, QLatin1String art) {
    for (const Beziehung& b : beziehungen) {
        if (b.typ.endsWith(art))
            return b.ziel;
    }
    return {};
}

// The text of the <t> elements inside the current element (a shared string
// or an inline string with its runs), without phonetic hints (<rPh>).
QString _xlsx_text(QXmlStreamReader& xml, const QString& datei) {
    QString text;
    int tiefe = 1, lautschrift = 0;
    while (tiefe > 0 && !xml.atEnd()) {
        xml.readNext();
        _pruefe_xml(xml, datei);
        if (xml.isStartElement()) {
            ++tiefe;
            if (xml.name() == QLatin1String("rPh")) {
                ++lautschrift;
            } else if (xml.name() == QLatin1String("t")) {
                const QString t = xml.readElementText(QXmlStreamReader::SkipChildElements);
                _pruefe_xml(xml, datei);
                // readElementText has already consumed the end tag of <t>, so the depth raised for
                // its start tag is taken back here.
                --tiefe;
                if (lautschrift == 0)
                    _haenge_an(text, t);
            }
        } else if (xml.isEndElement()) {
            --tiefe;
            if (xml.name() == QLatin1String("rPh"))
                --lautschrift;
        }
    }
    return text;
}

// Follows the package relationships to the workbook, then to its first sheet and the shared
// strings, and reads the sheet row by row. The shared strings must be loaded before the sheet,
// since its cells refer to them by index.
Klassenliste _lies_xlsx(Archiv& archiv) {
    const QString& datei = archiv.datei();
    QString mappe =
        _ziel_der_art(_beziehungen(archiv, QString()), QLatin1String("/officeDocument"));
    // Falls back to the usual name when the package relationships do not name the workbook. If
    // that part is missing too, teil() reports it.
    if (mappe.isEmpty())
        mappe = QStringLiteral("xl/workbook.xml");
    const QHash<QString, Beziehung> beziehungen = _beziehungen(archiv, mappe);

    // The first sheet of the workbook, by its relationship.
    QString blatt;
    {
        QXmlStreamReader xml(archiv.teil(mappe));
        // Stops at the first <sheet>, so further sheets are not read.
        while (!xml.atEnd() && blatt.isEmpty()) {
            xml.readNext();
            _pruefe_xml(xml, datei);
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    // The relationship id is the attribute "id" with a namespace (usually written
                    // r:id). The prefix is free to choose, hence the test on the namespace instead
                    // of the written name.
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        blatt = beziehungen.value(a.value().toString()).ziel;
                }
                if (blatt.isEmpty())
                    throw _beschaedigt(datei);
            }
        }
        if (blatt.isEmpty())
            throw _listenfehler(datei, QStringLiteral("Sie enthält kein Tabellenblatt."));
    }

    QStringList geteilt;
    const QString geteilt_teil = _ziel_der_art(beziehungen, QLatin1String("/sharedStrings"));
    if (!geteilt_teil.isEmpty() && archiv.hat(geteilt_teil)) {
        QXmlStreamReader xml(archiv.teil(geteilt_teil));
        while (!xml.atEnd()) {
            xml.readNext();
            _pruefe_xml(xml, datei);
            // Empty entries are appended as well, because cells refer to a string by its position
            // in this list.
            if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                geteilt.append(_xlsx_text(xml, datei));
        }
    }

    Zeilensammler sammler{{}, datei};
    QXmlStreamReader xml(archiv.teil(blatt));
    Zeile zeile;
    bool in_zeile = false;
    qint64 spalte = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        _pruefe_xml(xml, datei);
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            bool ok = false;
            const qint64 r = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
            // Rows come in order; a number out of order or beyond any sheet
            // counts on from the last one.
            const qint64 vorige = zeile.nummer;
            // After row 7, r="9" gives 9, while r="5" or a missing number gives 8. Row numbers
            // thus rise strictly, and the upper bound keeps the addition from overflowing.
            zeile = Zeile{ok && r > vorige && r <= HOECHSTE_ZEILENNUMMER ? r : vorige + 1, {}};
            in_zeile = true;
            spalte = -1;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            sammler.nimm(std::move(zeile));
            in_zeile = false;
        } else if (in_zeile && xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            const qint64 bezug = _spalte_aus_bezug(a.value(QLatin1String("r")));
            // A cell without a usable reference follows the one before it: after "C2", which is
            // column 2, it gets column 3.
            spalte = bezug >= 0 ? bezug : spalte + 1;
            const QString art = a.value(QLatin1String("t")).toString();
            QString wert;
            // Each child of the cell is read to its own end tag by the calls below, so the next
            // end tag seen here belongs to the cell. Formulas are among the skipped children;
            // their stored result in <v> is used.
            int tiefe = 1;
            while (tiefe > 0 && !xml.atEnd()) {
                xml.readNext();
                _pruefe_xml(xml, datei);
                if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                    wert = xml.readElementText(QXmlStreamReader::SkipChildElements);
                    _pruefe_xml(xml, datei);
                } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                    wert = _xlsx_text(xml, datei);
                } else if (xml.isStartElement()) {
                    xml.skipCurrentElement();
                    _pruefe_xml(xml, datei);
                } else if (xml.isEndElement()) {
                    --tiefe;
                }
            }
            QString text;
            // Type "s" holds an index into the shared strings, and an index outside the list means
            // a damaged file. A missing type or "n" is a number; other types, such as inline
            // strings, carry their text directly.
            if (art == QLatin1String("s") && !trimme(wert).isEmpty()) {
                bool ok = false;
                const qsizetype i = trimme(wert).toLongLong(&ok);
                if (!ok || i < 0 || i >= geteilt.size())
                    throw _beschaedigt(datei);
                text = geteilt[i];
            } else if (art.isEmpty() || art == QLatin1String("n")) {
                text = _zahl_als_text(trimme(wert));
            } else {
                text = wert;
            }
            // Blank cells are not stored, but spalte has already moved on, so cells after them
            // keep their column.
            if (!trimme(text).isEmpty()) {
                text.truncate(ZELLE_HOECHSTENS);
                zeile.zellen.append({spalte, 1, text});
            }
        }
    }
    _pruefe_xml(xml, datei);
    return _aus_blatt(sammler.zeilen, datei);
}

const QLatin1String ODS_TABELLE("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QLatin1String ODS_TEXT("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QLatin1String ODS_OFFICE("urn:oasis:names:tc:opendocument:xmlns:office:1.0");

// A repeat count: at least 1; a hostile count is kept as a number, never
// expanded.
qint64 _wiederholung(const QXmlStreamAttributes& a, QLatin1String name) {
    bool ok = false;
    const qint64 n = a.value(ODS_TABELLE, name).toLongLong(&ok);
    return ok && n > 1 ? std::min<qint64>(n, HOECHSTE_ZEILENNUMMER) : 1;
}

// The text of a paragraph (text:p, text:h) with its spans, links and spaces;
// notes and comments inside it are left out.
void _ods_absatz(QXmlStreamReader& xml, QString& text, const QString& datei) {
    int tiefe = 1;
    while (tiefe > 0 && !xml.atEnd()) {
        xml.readNext();
        _pruefe_xml(xml, datei);
        if (xml.isCharacters()) {
            _haenge_an(text, xml.text());
        } else if (xml.isStartElement()) {
            const bool ist_text = xml.namespaceUri() == ODS_TEXT;
            if (ist_text && xml.name() == QLatin1String("s")) {
                bool ok = false;
                const qint64 c =
                    xml.attributes().value(ODS_TEXT, QLatin1String("c")).toLongLong(&ok);
                // ODF writes runs of spaces as one element with a count: 3 gives three spaces, a
                // missing count one. The count is limited before the string is built, so a huge
                // number does not allocate memory.
                _haenge_an(text,
                           QString(qsizetype(ok ? std::clamp<qint64>(c, 0, ZELLE_HOECHSTENS) : 1),
                                   QLatin1Char(' ')));
                xml.skipCurrentElement();
            } else if (ist_text && xml.name() == QLatin1String("tab")) {
                _haenge_an(text, u"\t");
                xml.skipCurrentElement();
            } else if (ist_text && xml.name() == QLatin1String("line-break")) {
                _haenge_an(text, u"\n");
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("annotation") ||
                       xml.name() == QLatin1String("note")) {
                xml.skipCurrentElement();
            } else {
                ++tiefe;
            }
            _pruefe_xml(xml, datei);
        } else if (xml.isEndElement()) {
            --tiefe;
        }
    }
}

// Reads the first table of content.xml in one pass and stops at its end tag. Repeated rows and
// cells are handled by their counts, so empty stretches cost nothing.
Klassenliste _lies_ods(Archiv& archiv) {
    const QString& datei = archiv.datei();
    // An .ods saved with a password keeps its parts encrypted inside an
    // ordinary archive; the manifest tells.
    if (archiv.hat(QStringLiteral("META-INF/manifest.xml")) &&
        archiv.teil(QStringLiteral("META-INF/manifest.xml")).contains("encryption-data"))
        throw _verschluesselt(datei);

    Zeilensammler sammler{{}, datei};
    QXmlStreamReader xml(archiv.teil(QStringLiteral("content.xml")));
    bool gefunden = false;
    while (!xml.atEnd() && !gefunden) {
        xml.readNext();
        _pruefe_xml(xml, datei);
        gefunden = xml.isStartElement() && xml.namespaceUri() == ODS_TABELLE &&
                   xml.name() == QLatin1String("table");
    }
    if (!gefunden)
        throw _listenfehler(datei, QStringLiteral("Sie enthält kein Tabellenblatt."));

    // The first table's rows, also inside header rows and row groups.
    qint64 nummer = 1;
    // Depth below the table element. Header rows and groups raise it so that rows inside them are
    // found; a row itself does not, because the inner loop reads it up to its end tag.
    int tiefe = 1;
    while (tiefe > 0 && !xml.atEnd()) {
        xml.readNext();
        _pruefe_xml(xml, datei);
        if (xml.isEndElement()) {
            --tiefe;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.namespaceUri() != ODS_TABELLE || xml.name() != QLatin1String("table-row")) {
            ++tiefe;
            continue;
        }
        const qint64 zeilen =
            _wiederholung(xml.attributes(), QLatin1String("number-rows-repeated"));
        Zeile zeile{nummer, {}};
        qint64 spalte = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            _pruefe_xml(xml, datei);
            if (xml.isEndElement())
                break;
            if (!xml.isStartElement())
                continue;
            // Covered cells, hidden under a merged cell, are read as well because they take up
            // columns; leaving them out would shift the cells after them to the left.
            if (xml.namespaceUri() != ODS_TABELLE ||
                (xml.name() != QLatin1String("table-cell") &&
                 xml.name() != QLatin1String("covered-table-cell"))) {
                xml.skipCurrentElement();
                _pruefe_xml(xml, datei);
                continue;
            }
            // A copy, because the value attributes are needed after the reader has moved on
            // through the cell's content.
            const QXmlStreamAttributes a = xml.attributes();
            const qint64 zellen = _wiederholung(a, QLatin1String("number-columns-repeated"));
            QString text;
            bool absatz = false;
            while (!xml.atEnd()) {
                xml.readNext();
                _pruefe_xml(xml, datei);
                if (xml.isEndElement())
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.namespaceUri() == ODS_TEXT &&
                    (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h"))) {
                    // Several paragraphs in one cell are joined by a line break, which _bereinigt
                    // later turns into a space.
                    if (absatz)
                        _haenge_an(text, u"\n");
                    absatz = true;
                    _ods_absatz(xml, text, datei);
                } else {
                    xml.skipCurrentElement();
                    _pruefe_xml(xml, datei);
                }
            }
            // For numbers the stored value is used, not the displayed text, so an ID shown as
            // "12.345" is still read as "12345".
            if (a.value(ODS_OFFICE, QLatin1String("value-type")) == QLatin1String("float") &&
                a.hasAttribute(ODS_OFFICE, QLatin1String("value")))
                text = _zahl_als_text(a.value(ODS_OFFICE, QLatin1String("value")).toString());
            if (!trimme(text).isEmpty())
                zeile.zellen.append({spalte, zellen, text.left(ZELLE_HOECHSTENS)});
            // Counts blank cells too: after an empty cell repeated three times, the next one is at
            // column 3.
            spalte += zellen;
        }
        _pruefe_xml(xml, datei);
        sammler.nimm(std::move(zeile), zeilen);
        // Moves on for empty rows as well, so numbers in messages match the sheet: row 1 followed
        // by four empty rows makes the next one row 6.
        nummer += zeilen;
    }
    _pruefe_xml(xml, datei);
    if (tiefe > 0)
        throw _beschaedigt(datei);
    return _aus_blatt(sammler.zeilen, datei);
}

// The second signature starts an archive without entries; with it such a file is treated as an
// archive and not as text.
bool _ist_zip(const QByteArray& bytes) {
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

// Limits the file as it arrives. The unpacked size is limited separately in Archiv::teil, since a
// small archive can hold very large parts.
void _pruefe_groesse(const QByteArray& bytes, const QString& datei) {
    if (bytes.size() > KLASSENLISTE_HOECHSTENS)
        throw _listenfehler(datei, zu_gross_text(KLASSENLISTE_HOECHSTENS));
}

} // namespace

// Keeps the order of the entries, so an index into this list is also the index of the entry.
QStringList Klassenliste::namen() const {
    QStringList ergebnis;
    ergebnis.reserve(eintraege.size());
    for (const KlassenlistenEintrag& e : eintraege)
        ergebnis.append(e.name);
    return ergebnis;
}

// Each class once, in the order of its first appearance; pupils without a class add nothing.
QStringList Klassenliste::klassen() const {
    QStringList ergebnis;
    for (const KlassenlistenEintrag& e : eintraege) {
        if (!e.klasse.isEmpty() && !ergebnis.contains(e.klasse))
            ergebnis.append(e.klasse);
    }
    return ergebnis;
}

// Compares exactly, including case. An empty argument returns the entries without a class, which
// klassen() does not list.
QList<KlassenlistenEintrag> Klassenliste::der_klasse(const QString& klasse) const {
    QList<KlassenlistenEintrag> ergebnis;
    for (const KlassenlistenEintrag& e : eintraege) {
        if (e.klasse == klasse)
            ergebnis.append(e);
    }
    return ergebnis;
}

// For callers that already know the format: the kind of archive is not tested, and a wrong one
// shows up as an error when an expected part is not found.
Klassenliste lies_xlsx_klassenliste(const QByteArray& bytes, const QString& datei) {
    _pruefe_groesse(bytes, datei);
    Archiv archiv(bytes, datei);
    return _lies_xlsx(archiv);
}

Klassenliste lies_ods_klassenliste(const QByteArray& bytes, const QString& datei) {
    _pruefe_groesse(bytes, datei);
    Archiv archiv(bytes, datei);
    return _lies_ods(archiv);
}

// Chooses the reader by the first bytes and the parts in the archive; datei is used only in
// messages. The text reader comes last because its decoding accepts almost any bytes, so known
// binary formats have to be recognized first.
Klassenliste lies_klassenliste_eintraege(const QByteArray& bytes, const QString& datei) {
    _pruefe_groesse(bytes, datei);
    if (_ist_zip(bytes)) {
        Archiv archiv(bytes, datei);
        if (archiv.hat(QStringLiteral("content.xml")))
            return _lies_ods(archiv);
        if (archiv.hat(QStringLiteral("[Content_Types].xml")) ||
            archiv.hat(QStringLiteral("xl/workbook.xml")))
            return _lies_xlsx(archiv);
        throw _listenfehler(datei, QStringLiteral("Sie ist ein ZIP-Archiv, aber keine Excel- oder "
                                                  "LibreOffice-Tabelle (.xlsx, .ods)."));
    }
    // Old Excel files and password-protected .xlsx are compound documents.
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        throw _listenfehler(datei,
                            QStringLiteral("Sie ist eine alte Excel-Datei (.xls) oder mit einem "
                                           "Kennwort geschützt. Speichern Sie sie ohne Kennwort "
                                           "als .xlsx, .ods oder „CSV UTF-8“."));
    return _lies_text(bytes, datei);
}

QStringList lies_klassenliste(const QByteArray& bytes, const QString& datei) {
    return lies_klassenliste_eintraege(bytes, datei).namen();
}

// The size limit applies already while reading the file; a failure is reported with the reason the
// reading function gives.
Klassenliste lade_klassenliste_eintraege(const QString& pfad) {
    const BegrenztGelesen gelesen = lies_begrenzte_datei(pfad, KLASSENLISTE_HOECHSTENS);
    if (!gelesen)
        throw _listenfehler(pfad, gelesen.grund);
    return lies_klassenliste_eintraege(gelesen.bytes, pfad);
}

QStringList lade_klassenliste(const QString& pfad) {
    return lade_klassenliste_eintraege(pfad).namen();
}

// Cells copied from a spreadsheet arrive as text separated by tabs, with quotes around cells that
// contain line breaks. Only the splitting happens here: headers are not interpreted and _fertig's
// checks do not run.
QList<QStringList> zerlege_einfuegen(const QString& text) {
    return zerlege_tabelle(text, QLatin1Char('\t'));
}

} // namespace zw
