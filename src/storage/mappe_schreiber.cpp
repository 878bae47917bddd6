/*
 * Turns descriptions of sheets into an .xlsx file through libxlsxwriter in its constant-memory
 * mode, which takes the rows of a sheet only from top to bottom. schreibe_arbeitsmappe opens the
 * workbook, sets up one BlattSchreiber per sheet, lets them write one after another and closes the
 * workbook, which is the step that produces the file; speichere_arbeitsmappe wraps this in a file
 * replace. The sheet writers share one cache of formats and one list of cut texts, and that list
 * becomes the return value. Cells go through _zeile, which chooses the library call by the cell's
 * type and falls back to a text where the value has no spreadsheet form. Error codes from the
 * library end as a MappenFehler with a German reason.
 */
#include "storage/mappe_schreiber.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/pfade.h"
#include "common/zahlen.h"

#include <QFile>
#include <QHash>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#include <xlsxwriter.h>

namespace zw::mappe {

namespace {
Zelle _zelle(Zelle::Art art, QString text) {
    Zelle c;
    c.art = art;
    c.text = std::move(text);
    return c;
}
} // namespace

Zelle Zelle::als_text(QString t) {
    return _zelle(Art::Text, std::move(t));
}

// `sonst` lands in the cell's text: _zeile writes it when the number is not finite, and otherwise
// uses its length for the column width.
Zelle Zelle::als_zahl(double z, QString sonst, QString format) {
    Zelle c = _zelle(Art::Zahl, std::move(sonst));
    c.zahl = z;
    c.format = std::move(format);
    return c;
}

Zelle Zelle::als_zeitpunkt(const QDateTime& zeit, QString sonst) {
    Zelle c = _zelle(Art::Zeitpunkt, std::move(sonst));
    c.zeit = zeit;
    return c;
}

// Leaves `ergebnis` null, which is how _zeile tells a numeric result from a text result.
Zelle Zelle::als_formel(QString formel, double ergebnis) {
    Zelle c = _zelle(Art::Formel, std::move(formel));
    c.zahl = ergebnis;
    return c;
}

Zelle Zelle::als_textformel(QString formel, QString ergebnis) {
    Zelle c = _zelle(Art::Formel, std::move(formel));
    // A null string would mark the formula as numeric, so a null result becomes an empty string
    // that is not null.
    c.ergebnis = ergebnis.isNull() ? QStringLiteral("") : std::move(ergebnis);
    return c;
}

QString gekuerzt(const QString& text, qsizetype hoechstens) {
    if (text.size() <= hoechstens)
        return text;
    // The cut falls on the boundary of a character as the reader sees it
    // (a letter with its accents, an emoji with its modifiers).
    QTextBoundaryFinder grenzen(QTextBoundaryFinder::Grapheme, text);
    // One unit is kept free for the "…". With a limit of 10 and a text of 12 units the cut is
    // tried at 9; if an accent belonging to the letter at 8 stands there, it moves back to 8 and
    // the result has 9 units.
    grenzen.setPosition(int(hoechstens - 1));
    qsizetype bis = grenzen.isAtBoundary() ? hoechstens - 1 : grenzen.toPreviousBoundary();
    // _text can pass a limit of zero or less when escapes use up the whole cell; then just the "…"
    // remains.
    if (bis < 0)
        bis = 0;
    return text.left(bis) + QChar(0x2026);
}

// An empty list gives an empty text. With five cuts the first three are named and "und 2 weitere"
// follows.
QString kuerzungen_text(const std::vector<Kuerzung>& kuerzungen) {
    constexpr std::size_t GENANNT = 3;
    QStringList teile;
    for (std::size_t i = 0; i < kuerzungen.size() && i < GENANNT; ++i) {
        const Kuerzung& k = kuerzungen[i];
        // The arg call with several strings fills the places in one pass, so a sheet name that
        // contains "%2" is not expanded again.
        teile << QStringLiteral("Blatt „%1“, Zeile %2, „%3“")
                     .arg(k.blatt, QString::number(k.zeile), k.spalte);
    }
    QString text = teile.join(QStringLiteral("; "));
    if (kuerzungen.size() > GENANNT)
        text += QStringLiteral(" und %1 weitere").arg(kuerzungen.size() - GENANNT);
    return text;
}

namespace {

// Why libxlsxwriter stopped, in German. A failure of the file itself (full
// disk, I/O error) carries errno, which is the better description.
QString _grund(lxw_error fehler, int errno_wert) {
    // errno is consulted only for the errors around files and the zip container; for the others
    // its value says nothing about the cause. An errno of 0 there means the system gave no reason,
    // so a general sentence is used.
    switch (fehler) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("Nicht genügend Arbeitsspeicher.");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (errno_wert == ENOMEM)
            return QStringLiteral("Nicht genügend Arbeitsspeicher.");
        if (errno_wert != 0)
            return systemfehler_text(errno_wert);
        return QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden.");
    default:
        return QStringLiteral("Die Arbeitsmappe ist fehlerhaft (%1).")
            .arg(QString::fromUtf8(lxw_strerror(fehler)));
    }
}

[[noreturn]] void _wirf(lxw_error fehler, int errno_wert = 0) {
    throw MappenFehler(_grund(fehler, errno_wert));
}

// Reads errno right after the failed call, so the call has to stand directly in the argument, with
// nothing in between that could change errno.
void _pruefe(lxw_error fehler) {
    if (fehler != LXW_NO_ERROR)
        _wirf(fehler, errno);
}

// Spreadsheet programs read "_xHHHH_" in a text as the character with that
// code; a text that holds such a run literally gets its "_" written as
// "_x005F_", so it arrives unchanged.
bool _sieht_wie_kode_aus(const QString& t, qsizetype i) {
    // The run takes seven units, "_", "x", four hex digits and "_". The caller has already checked
    // the "_" at `i`; the length test comes first because at() must not reach past the end.
    if (i + 7 > t.size() || t.at(i + 1) != QLatin1Char('x') || t.at(i + 6) != QLatin1Char('_'))
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const char16_t c = t.at(k).unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// "_x0041_" becomes "_x005F_x0041_", six units longer. The closing "_" of one run may open the
// next, as in "_x0041_x0042_"; because the loop advances by single units, both are escaped.
QString _geschuetzt(const QString& t) {
    if (!t.contains(QLatin1String("_x")))
        return t;
    QString ergebnis;
    ergebnis.reserve(t.size() + 14);
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('_') && _sieht_wie_kode_aus(t, i))
            ergebnis += QLatin1String("_x005F");
        ergebnis += t.at(i);
    }
    return ergebnis;
}

// Characters an XML file can't hold at all (U+FFFE, U+FFFF and their kind
// in other planes are no characters): written as the replacement character.
// Control characters are escaped by libxlsxwriter itself.
QString _ohne_nichtzeichen(QString t) {
    // One unit is replaced by one unit, so the length stays the same. _text relies on this when it
    // takes the growth of a text as the cost of its escapes.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c == 0xFFFE || c == 0xFFFF)
            t[i] = QChar::ReplacementCharacter;
    }
    return t;
}

// Hands out one library format per combination of properties, so that cells that look alike share
// it instead of adding a format each. The formats belong to the workbook and are valid only as
// long as it is.
struct Formate {
    lxw_workbook* mappe;
    QHash<QString, lxw_format*> nach_code; // "<fett><text><zentriert><code>"

    lxw_format* format(const QString& code, bool text, bool fett, bool zentriert = false) {
        // nullptr is the library's way of saying "no format", so plain cells need no entry.
        if (code.isEmpty() && !text && !fett && !zentriert)
            return nullptr;
        // The three flags come first with a fixed width, so no format code can make two different
        // combinations share a key.
        const QString schluessel = QString(QLatin1Char(fett ? '1' : '0')) +
                                   QLatin1Char(text ? '1' : '0') +
                                   QLatin1Char(zentriert ? '1' : '0') + code;
        if (lxw_format* f = nach_code.value(schluessel))
            return f;
        lxw_format* f = workbook_add_format(mappe);
        if (!f)
            _wirf(LXW_ERROR_MEMORY_MALLOC_FAILED);
        // Text wins over a number format: with both given, the code is ignored.
        if (text)
            format_set_num_format(f, "@");
        else if (!code.isEmpty())
            format_set_num_format(f, code.toUtf8().constData());
        if (fett)
            format_set_bold(f);
        if (zentriert)
            format_set_align(f, LXW_ALIGN_CENTER);
        nach_code.insert(schluessel, f);
        return f;
    }
};

// Writes one sheet. The constructor creates it in the workbook and schreibe fills it, once; the
// sheet description, the format cache and the list of cuts are held by reference and must outlive
// the object.
class BlattSchreiber {
public:
    BlattSchreiber(lxw_workbook* mappe, Formate& formate, const Blatt& blatt,
                   std::vector<Kuerzung>& kuerzungen)
        : m_formate(formate), m_blatt(blatt), m_kuerzungen(kuerzungen),
          m_breite(blatt.spalten.size(), 0) {
        const QByteArray name = blatt.name.toUtf8();
        // Checked here, before any sheet has rows, so a bad or duplicate name stops the run early.
        _pruefe(workbook_validate_sheet_name(mappe, name.constData()));
        // In constant memory each sheet gets its temporary file here.
        errno = 0;
        m_ws = workbook_add_worksheet(mappe, name.constData());
        if (!m_ws)
            _wirf(LXW_ERROR_CREATING_TMPFILE, errno);
        for (const Spalte& s : blatt.spalten)
            m_spaltenformat.push_back(formate.format(s.format, s.text, false, s.zentriert));
    }

    void schreibe(const std::function<void()>& zwischendurch) {
        const Blatt& b = m_blatt;
        const qsizetype n = qsizetype(b.spalten.size());
        const qsizetype oben = qsizetype(b.darueber.size());
        // The rows below the table cost one more for the empty row before them: 2 rows above, 100
        // in the table and 1 below give 2 + 1 + 100 + 1 + 1 = 105.
        const qsizetype alle =
            oben + 1 + b.zeilen + (b.darunter.empty() ? 0 : 1 + qsizetype(b.darunter.size()));
        if (alle > HOECHSTE_ZEILEN)
            throw MappenFehler(
                QStringLiteral("Ein Blatt einer Arbeitsmappe fasst höchstens %1 Zeilen; „%2“ "
                               "bräuchte %3.")
                    .arg(anzahl_text(HOECHSTE_ZEILEN), b.name, anzahl_text(alle)));

        // Before the first row: in constant memory a range may not reach
        // back to rows already written.
        const auto kopf = lxw_row_t(oben);
        worksheet_freeze_panes(m_ws, kopf + 1, 0);
        if (n > 0 && !b.nur_lesen)
            _pruefe(
                worksheet_autofilter(m_ws, kopf, 0, lxw_row_t(oben + b.zeilen), lxw_col_t(n - 1)));
        if (b.nur_lesen)
            worksheet_protect(m_ws, nullptr, nullptr);
        _pruefe(worksheet_repeat_rows(m_ws, kopf, kopf));
        worksheet_set_landscape(m_ws);
        worksheet_set_paper(m_ws, 9); // A4
        // One page wide; the 0 leaves the number of pages in height open.
        worksheet_fit_to_pages(m_ws, 1, 0);
        _pruefe(worksheet_set_footer(m_ws, "&C&A – Seite &P von &N"));

        // From here on the order is fixed: rows above, header, table, rows below. A row written
        // out of turn would be refused in constant memory.
        for (qsizetype k = 0; k < oben; ++k)
            _zeile(k, b.darueber[std::size_t(k)]);
        for (qsizetype c = 0; c < n; ++c) {
            const QString& titel = b.spalten[std::size_t(c)].titel;
            _pruefe(worksheet_write_string(m_ws, kopf, lxw_col_t(c), titel.toUtf8().constData(),
                                           m_formate.format({}, false, true)));
            // Room for the filter button beside the title.
            m_breite[std::size_t(c)] = std::max(m_breite[std::size_t(c)], double(titel.size()) + 3);
        }

        std::vector<Zelle> zellen(static_cast<std::size_t>(n));
        for (qsizetype i = 0; i < b.zeilen; ++i) {
            // First called before row index 4095, so a shorter table never calls it; the count
            // starts anew for each sheet. An exception from it passes through to
            // schreibe_arbeitsmappe, whose unique_ptr frees the workbook.
            if (zwischendurch && i % 4096 == 4095)
                zwischendurch();
            // The vector is reused for all rows; without the reset, a cell the callback leaves
            // alone would repeat the value of the row before.
            std::fill(zellen.begin(), zellen.end(), Zelle{});
            b.zeile(i, zellen);
            _zeile(oben + 1 + i, zellen);
        }
        for (std::size_t k = 0; k < b.darunter.size(); ++k)
            _zeile(oben + 1 + b.zeilen + 1 + qsizetype(k), b.darunter[k]);

        // Widths come last because every written row, also those above and below the table, may
        // widen a column. A longest content of 30 gives 31; one of 80 is held at the column's
        // limit, 50 by default.
        for (qsizetype c = 0; c < n; ++c) {
            const Spalte& s = b.spalten[std::size_t(c)];
            lxw_row_col_options optionen{};
            optionen.hidden = s.versteckt ? 1 : 0;
            const double breite = std::min(m_breite[std::size_t(c)] + 1, s.hoechstbreite);
            _pruefe(worksheet_set_column_opt(m_ws, lxw_col_t(c), lxw_col_t(c), breite,
                                             m_spaltenformat[std::size_t(c)], &optionen));
        }
    }

private:
    lxw_format* _format(const Zelle& z, qsizetype spalte) {
        const Spalte& s = m_blatt.spalten[std::size_t(spalte)];
        // A text in a column of numbers (a date the overview can't read)
        // is marked as text, so the spreadsheet does not turn it into one.
        if (z.art == Zelle::Art::Text && !s.text)
            return m_formate.format({}, true, z.fett, s.zentriert);
        // The usual case takes the format prepared in the constructor and spares building a cache
        // key for the cell.
        if (z.format.isEmpty() && !z.fett)
            return m_spaltenformat[std::size_t(spalte)];
        return m_formate.format(z.format.isEmpty() ? s.format : z.format, s.text, z.fett,
                                s.zentriert);
    }

    void _breite(qsizetype spalte, qsizetype zeichen) {
        double& b = m_breite[std::size_t(spalte)];
        b = std::max(b, double(zeichen));
    }

    void _text(lxw_row_t r, qsizetype c, const QString& roh, lxw_format* f) {
        // No cell is written for an empty text, so the place keeps the column's format.
        if (roh.isEmpty())
            return;
        QString text = _geschuetzt(_ohne_nichtzeichen(roh));
        if (text.size() > HOECHSTE_TEXTLAENGE) {
            // Escapes count in the file, so the text is cut further for each.
            text = gekuerzt(roh, HOECHSTE_TEXTLAENGE - (text.size() - roh.size()));
            text = _geschuetzt(_ohne_nichtzeichen(text));
            m_kuerzungen.push_back(
                {m_blatt.name, qsizetype(r) + 1, m_blatt.spalten[std::size_t(c)].titel});
        }
        // The longest line decides the width.
        qsizetype laengste = 0, anfang = 0;
        for (;;) {
            const qsizetype ende = text.indexOf(QLatin1Char('\n'), anfang);
            laengste = std::max(laengste, (ende < 0 ? text.size() : ende) - anfang);
            // Once a line is longer than 200 the remaining lines are not measured, which saves
            // searching through a very long text.
            if (ende < 0 || laengste > 200)
                break;
            anfang = ende + 1;
        }
        _breite(c, laengste);
        _pruefe(worksheet_write_string(m_ws, r, lxw_col_t(c), text.toUtf8().constData(), f));
    }

    void _zeile(qsizetype zeile, const std::vector<Zelle>& zellen) {
        const auto r = lxw_row_t(zeile);
        // Cells beyond the sheet's columns are ignored; a shorter row leaves the rest empty.
        for (qsizetype c = 0; c < qsizetype(zellen.size()) && c < qsizetype(m_breite.size()); ++c) {
            const Zelle& z = zellen[std::size_t(c)];
            lxw_format* f = _format(z, c);
            switch (z.art) {
            case Zelle::Art::Leer:
                break;
            case Zelle::Art::Text:
                _text(r, c, z.text, f);
                break;
            case Zelle::Art::Zahl:
                // A cell can't store infinity or NaN. The fallback is formatted as text, so that
                // it is not taken for a number; if it is empty, the cell stays empty.
                if (!std::isfinite(z.zahl)) {
                    _text(r, c, z.text,
                          m_formate.format({}, true, z.fett,
                                           m_blatt.spalten[std::size_t(c)].zentriert));
                    break;
                }
                _breite(c, z.text.isEmpty() ? QString::number(z.zahl).size() : z.text.size());
                _pruefe(worksheet_write_number(m_ws, r, lxw_col_t(c), z.zahl, f));
                break;
            case Zelle::Art::Zeitpunkt: {
                // Before 1 March 1900 the spreadsheet programs count the days
                // differently (one of them knows a 29 February 1900).
                const QDate d = z.zeit.date();
                if (!z.zeit.isValid() || d < QDate(1900, 3, 1) || d.year() > 9999) {
                    _text(r, c, z.text,
                          m_formate.format({}, true, z.fett,
                                           m_blatt.spalten[std::size_t(c)].zentriert));
                    break;
                }
                const QTime t = z.zeit.time();
                // Milliseconds become a fraction of the seconds: 30 s and 250 ms give 30.25.
                lxw_datetime wert{d.year(), d.month(),  d.day(),
                                  t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
                _breite(c, 16);
                _pruefe(worksheet_write_datetime(m_ws, r, lxw_col_t(c), &wert, f));
                break;
            }
            case Zelle::Art::Formel: {
                const QByteArray formel = z.text.toUtf8();
                // The computed result is stored beside the formula, so a program that does not
                // recalculate can still show it. The test is for null, not for empty, because an
                // empty text is a valid result.
                if (z.ergebnis.isNull()) {
                    _breite(c, 8);
                    _pruefe(worksheet_write_formula_num(m_ws, r, lxw_col_t(c), formel.constData(),
                                                        f, z.zahl));
                } else {
                    _breite(c, z.ergebnis.size());
                    _pruefe(worksheet_write_formula_str(m_ws, r, lxw_col_t(c), formel.constData(),
                                                        f, z.ergebnis.toUtf8().constData()));
                }
                break;
            }
            }
        }
    }

    Formate& m_formate;
    const Blatt& m_blatt;
    std::vector<Kuerzung>& m_kuerzungen;
    lxw_worksheet* m_ws = nullptr;
    std::vector<lxw_format*> m_spaltenformat;
    std::vector<double> m_breite;
};

// Frees a workbook that was never closed, which is the way out when an exception ends the writing;
// no workbook file is assembled then.
struct MappeFreigeben {
    void operator()(lxw_workbook* m) const { lxw_workbook_free(m); }
};

} // namespace

std::vector<Kuerzung> schreibe_arbeitsmappe(const QString& pfad, const std::vector<Blatt>& blaetter,
                                            const std::function<void()>& zwischendurch) {
    // Constant memory: each sheet's rows go to a temporary file as they are
    // written, instead of being held until the end.
    lxw_workbook_options optionen{};
    optionen.constant_memory = LXW_TRUE;
    // The library's temporary files hold the pupils' rows too: they go into
    // the data folder (0700), not into /tmp.
    erstelle_datenverzeichnis();
    // Kept in a named variable because the options hold only a pointer into it.
    QByteArray tmpdir = QFile::encodeName(config_dir());
    optionen.tmpdir = tmpdir.data();
    const QByteArray name = QFile::encodeName(pfad);
    std::unique_ptr<lxw_workbook, MappeFreigeben> mappe(
        workbook_new_opt(name.constData(), &optionen));
    if (!mappe)
        _wirf(LXW_ERROR_MEMORY_MALLOC_FAILED);

    std::vector<Kuerzung> kuerzungen;
    Formate formate{mappe.get(), {}};
    std::vector<std::unique_ptr<BlattSchreiber>> schreiber;
    // All sheets are created before the first row is written, in the order of `blaetter`, which is
    // also the order of the tabs.
    for (const Blatt& b : blaetter)
        schreiber.push_back(std::make_unique<BlattSchreiber>(mappe.get(), formate, b, kuerzungen));
    for (auto& s : schreiber)
        s->schreibe(zwischendurch);

    // workbook_close writes the file and frees the workbook, whatever it reports.
    errno = 0;
    // release() gives up ownership before the call, since the deleter would otherwise free the
    // workbook a second time.
    const lxw_error fehler = workbook_close(mappe.release());
    // Saved at once, before another call can overwrite it.
    const int errno_wert = errno;
    if (fehler != LXW_NO_ERROR)
        _wirf(fehler, errno_wert);
    return kuerzungen;
}

std::vector<Kuerzung> speichere_arbeitsmappe(const QString& ziel,
                                             const std::vector<Blatt>& blaetter) {
    std::vector<Kuerzung> kuerzungen;
    schreibe_datei_ueber_pfad(
        ziel, [&](const QString& pfad) { kuerzungen = schreibe_arbeitsmappe(pfad, blaetter); });
    return kuerzungen;
}

} // namespace zw::mappe
