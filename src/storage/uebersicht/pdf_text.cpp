#include "storage/uebersicht/pdf_text.h"

#include "common/zahlen.h"
#include "storage/dokument.h"
#include "storage/gesamtuebersicht.h"

#include <QTextLayout>
#include <QTextOption>

#include <utility>
#include <vector>

namespace zw::pdf {

namespace {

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
    : titel(dokument::schrift(260, true)), untertitel(dokument::schrift(100)),
      kennzahl(dokument::schrift(95)), kennzahl_fett(dokument::schrift(95, true)),
      ueberschrift(dokument::schrift(135, true)), fortsetzung(dokument::schrift(100, true)),
      kopf(dokument::schrift(90, true)), zelle(dokument::schrift(90)),
      zusammenfassung(dokument::schrift(90)), zusammenfassung_fett(dokument::schrift(90, true)),
      fuss(dokument::schrift(75)), balken(dokument::schrift(85)) {}

QString schnitt_text(const Statistik& s) {
    if (s.count == 0)
        return QStringLiteral("–");
    return fest_deutsch(s.avg, 2);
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
