#include "storage/gesamt_pdf_text.h"

#include "common/zahlen.h"
#include "storage/gesamt_daten.h"

#include <QLocale>
#include <QTextLayout>
#include <QTextOption>

#include <charconv>
#include <utility>
#include <vector>

namespace zw::pdf {

namespace {

const QString SCHRIFT = QStringLiteral("DejaVu Sans");

QFont _schrift(int pixel, bool fett = false) {
    QFont f(SCHRIFT);
    f.setPixelSize(pixel);
    f.setBold(fett);
    f.setKerning(true);
    // Any letter spacing set explicitly, even the neutral 100 %, makes Qt
    // shape without ligatures; kerning is kept.
    f.setLetterSpacing(QFont::PercentageSpacing, 100);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

// A paragraph (no line breaks of its own) is laid out in pieces of about
// this many characters. The last line of a piece may still grow, so it is
// carried over to the front of the next piece: the lines come out as if the
// paragraph had been laid out whole.
constexpr qsizetype STUECK = 2048;

void _absatz(QStringView absatz, const QFont& schrift, qreal breite, const Takt& takt,
             QStringList& zeilen) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString stueck;
    std::vector<std::pair<qsizetype, qsizetype>> spannen;
    qsizetype pos = 0;
    while (pos < absatz.size()) {
        qsizetype ende = std::min(absatz.size(), pos + STUECK);
        if (ende < absatz.size()) {
            // End the piece after a space near its end; without one, never
            // inside a surrogate pair or before a combining mark.
            qsizetype nach_leer = ende;
            while (nach_leer > ende - 256 && absatz[nach_leer - 1] != u' ')
                --nach_leer;
            if (nach_leer > ende - 256)
                ende = nach_leer;
            else
                while (ende > pos + 1 && (absatz[ende].isLowSurrogate() || absatz[ende].isMark()))
                    --ende;
        }
        const bool letztes = ende == absatz.size();
        stueck.append(absatz.mid(pos, ende - pos));

        QTextLayout layout(stueck, schrift);
        layout.setTextOption(option);
        spannen.clear();
        layout.beginLayout();
        for (;;) {
            QTextLine zeile = layout.createLine();
            if (!zeile.isValid())
                break;
            zeile.setLineWidth(breite);
            spannen.emplace_back(zeile.textStart(), zeile.textLength());
        }
        layout.endLayout();

        std::size_t fertig = spannen.size();
        // A piece that made a single line (zero-width characters, say) is
        // carried whole, up to a bound that keeps the work linear.
        if (!letztes)
            fertig = fertig > 1 ? fertig - 1 : (stueck.size() < 8 * STUECK ? 0 : fertig);
        for (std::size_t i = 0; i < fertig; ++i) {
            QString text = stueck.mid(spannen[i].first, spannen[i].second);
            while (text.endsWith(u' ') && text.size() > 1)
                text.chop(1);
            zeilen.append(std::move(text));
        }
        stueck = fertig < spannen.size() ? stueck.mid(spannen[fertig].first) : QString();
        if (takt)
            takt(ende - pos);
        pos = ende;
    }
}

} // namespace

Schriften::Schriften()
    : titel(_schrift(260, true)), untertitel(_schrift(100)), kennzahl(_schrift(95)),
      kennzahl_fett(_schrift(95, true)), ueberschrift(_schrift(135, true)),
      fortsetzung(_schrift(100, true)), kopf(_schrift(90, true)), zelle(_schrift(90)),
      zusammenfassung(_schrift(90)), zusammenfassung_fett(_schrift(90, true)), fuss(_schrift(75)),
      balken(_schrift(85)) {}

QString anzahl_text(qsizetype n) {
    return QLocale(QLocale::German, QLocale::Germany).toString(qlonglong(n));
}

QString schnitt_text(const Statistik& s) {
    if (s.count == 0)
        return QStringLiteral("–");
    return QLocale(QLocale::German, QLocale::Germany).toString(s.avg, 'f', 2);
}

QString zahl_deutsch(const QString& geloggt) {
    // The program writes points and errors as the shortest text that reads
    // back to the value, with ".0" for whole numbers; only that plain form
    // (no exponent) is converted.
    const qsizetype n = geloggt.size();
    if (n == 0 || n > 40)
        return geloggt;
    char ascii[48];
    qsizetype punkt = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = geloggt[i].unicode();
        if (c == u'.' && punkt < 0 && i > 0)
            punkt = i;
        else if (!(c >= u'0' && c <= u'9') && !(c == u'-' && i == 0))
            return geloggt;
        ascii[i] = char(c);
    }
    if (punkt < 0 || punkt + 1 == n)
        return geloggt;
    double wert = 0;
    const auto [ende, ec] = std::from_chars(ascii, ascii + n, wert);
    if (ec != std::errc() || ende != ascii + n || zw::zahl_text(wert) != geloggt)
        return geloggt;
    if (geloggt.endsWith(QLatin1StringView(".0")))
        return geloggt.left(n - 2);
    QString deutsch = geloggt;
    deutsch[punkt] = u',';
    return deutsch;
}

bool braucht_reinigung(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

QString zellen_absaetze(const QString& text) {
    QString sauber = text;
    sauber.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : sauber) {
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
        else if ((c.unicode() < 0x20 && c != u'\n') || c.unicode() == 0x7f)
            c = u' ';
    }
    return sauber;
}

QStringList umbrechen(const QString& text, const QFont& schrift, qreal breite, const Takt& takt) {
    QStringList zeilen;
    if (!braucht_reinigung(text)) {
        if (text.isEmpty())
            zeilen.append(QString());
        else
            _absatz(text, schrift, breite, takt, zeilen);
        return zeilen;
    }
    const QString sauber = zellen_absaetze(text);
    for (const QStringView absatz : QStringView(sauber).tokenize(u'\n')) {
        if (absatz.isEmpty())
            zeilen.append(QString());
        else
            _absatz(absatz, schrift, breite, takt, zeilen);
    }
    return zeilen;
}

} // namespace zw::pdf
