#include "storage/gesamt_pdf_text.h"

#include "storage/gesamt_daten.h"

#include <QLocale>
#include <QTextLayout>
#include <QTextOption>

namespace zw::pdf {

namespace {

const QString SCHRIFT = QStringLiteral("DejaVu Sans");

QFont _schrift(int pixel, bool fett = false) {
    QFont f(SCHRIFT);
    f.setPixelSize(pixel);
    f.setBold(fett);
    f.setKerning(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

} // namespace

Schriften::Schriften()
    : titel(_schrift(260, true)), untertitel(_schrift(100)), kennzahl(_schrift(95)),
      kennzahl_fett(_schrift(95, true)), ueberschrift(_schrift(135, true)),
      fortsetzung(_schrift(95, true)), kopf(_schrift(75, true)), zelle(_schrift(80)),
      zusammenfassung(_schrift(75)), fuss(_schrift(70)), balken(_schrift(75)) {}

QString zahl_text(qsizetype n) {
    return QLocale(QLocale::German, QLocale::Germany).toString(qlonglong(n));
}

QString schnitt_text(const Statistik& s) {
    if (s.count == 0)
        return QStringLiteral("–");
    return QLocale(QLocale::German, QLocale::Germany).toString(s.avg, 'f', 2);
}

bool braucht_reinigung(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

QStringList umbrechen(const QString& text, const QFont& schrift, qreal breite) {
    QStringList zeilen;
    QString sauber = text;
    sauber.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : sauber) {
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
        else if ((c.unicode() < 0x20 && c != u'\n') || c.unicode() == 0x7f)
            c = u' ';
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& absatz : sauber.split(u'\n')) {
        if (absatz.isEmpty()) {
            zeilen.append(QString());
            continue;
        }
        QTextLayout layout(absatz, schrift);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine zeile = layout.createLine();
            if (!zeile.isValid())
                break;
            zeile.setLineWidth(breite);
            QString stueck = absatz.mid(zeile.textStart(), zeile.textLength());
            while (stueck.endsWith(u' ') && stueck.size() > 1)
                stueck.chop(1);
            zeilen.append(stueck);
        }
        layout.endLayout();
    }
    return zeilen;
}

} // namespace zw::pdf
