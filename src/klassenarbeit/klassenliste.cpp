#include "klassenarbeit/klassenliste.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/text.h"
#include "common/zahlen.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>

#include <array>

namespace zw {

namespace {

// Windows-1252 differs from Latin-1 only at 0x80 to 0x9F; its five unused
// bytes there are kept as their C1 control characters.
constexpr std::array<char16_t, 32> CP1252_80_9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString _cp1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b >= 0x80 && b <= 0x9F ? CP1252_80_9F[b - 0x80] : char16_t(b));
    }
    return text;
}

QString _schluessel(const QString& feld) {
    return trimme(feld).toCaseFolded();
}

// A name as it goes into the sheet: control characters (line breaks inside
// quotes, tabs) become spaces, surrounding white space goes.
QString _bereinigt(const QString& name) {
    QString ergebnis = name;
    for (QChar& c : ergebnis) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return trimme(ergebnis);
}

Fehler _listenfehler(const QString& datei, const QString& grund) {
    return Fehler(QStringLiteral("Die Klassenliste „%1“ kann nicht gelesen werden: %2")
                      .arg(QDir::toNativeSeparators(datei), grund));
}

} // namespace

QString text_aus_bytes(const QByteArray& bytes) {
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    else if (rest.startsWith("\xFF\xFE") || rest.startsWith("\xFE\xFF")) {
        QStringDecoder dekoder(rest.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        const QString text = dekoder(rest.sliced(2));
        if (!dekoder.hasError())
            return text;
    }
    if (const std::optional<QString> text = utf8_text(rest))
        return *text;
    return _cp1252(bytes);
}

QList<QStringList> zerlege_tabelle(const QString& text, QChar trenner) {
    QList<QStringList> zeilen;
    QStringList zeile;
    QString feld;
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
        if (c == QLatin1Char('"') && !feld_begonnen && feld.isEmpty()) {
            in_anfuehrung = feld_begonnen = true;
        } else if (c == trenner) {
            feld_ende();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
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
    if (feld_begonnen || !feld.isEmpty() || !zeile.isEmpty())
        feld_ende();
    if (!zeile.isEmpty())
        zeilen.append(zeile);
    return zeilen;
}

QStringList lies_klassenliste(const QByteArray& bytes, const QString& datei) {
    if (bytes.size() > KLASSENLISTE_HOECHSTENS)
        throw _listenfehler(datei, zu_gross_text(KLASSENLISTE_HOECHSTENS));
    const QString text = text_aus_bytes(bytes);
    if (text.contains(QChar(0)))
        throw _listenfehler(datei, QStringLiteral("Sie ist keine Textdatei."));

    // The separator and the column come from a header line, if there is one.
    static const QRegularExpression zeilenende(QStringLiteral("\r\n|\r|\n"));
    const QStringList zeilen_roh = text.split(zeilenende);
    qsizetype kopf = 0;
    while (kopf < zeilen_roh.size() && trimme(zeilen_roh[kopf]).isEmpty())
        ++kopf;
    if (kopf == zeilen_roh.size())
        throw _listenfehler(datei, QStringLiteral("Sie enthält keine Namen."));
    const QString erste = zeilen_roh[kopf];

    static const QStringList NAMEN = {QStringLiteral("name"), QStringLiteral("schüler"),
                                      QStringLiteral("schülerin"), QStringLiteral("schüler/in"),
                                      QStringLiteral("schülerinnen und schüler")};
    QStringList namen;
    for (const QChar trenner : {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')}) {
        if (!erste.contains(trenner))
            continue;
        const QList<QStringList> zeilen = zerlege_tabelle(text, trenner);
        qsizetype kopf_t = 0;
        while (kopf_t < zeilen.size() && trimme(zeilen[kopf_t].join(QString())).isEmpty())
            ++kopf_t;
        const QStringList kopfzeile = zeilen.value(kopf_t);
        qsizetype spalte = -1, vorname = -1, nachname = -1;
        for (qsizetype i = 0; i < kopfzeile.size(); ++i) {
            const QString s = _schluessel(kopfzeile[i]);
            if (spalte < 0 && NAMEN.contains(s))
                spalte = i;
            if (vorname < 0 && s == QStringLiteral("vorname"))
                vorname = i;
            if (nachname < 0 && s == QStringLiteral("nachname"))
                nachname = i;
        }
        if (spalte < 0 && (vorname < 0 || nachname < 0)) {
            // A comma may just be part of "Richter, Anton" in a plain list.
            if (trenner == QLatin1Char(','))
                continue;
            throw _listenfehler(datei,
                                QStringLiteral("Sie hat mehrere Spalten, aber keine Spalte „Name“, "
                                               "„Schüler“ oder „Schülerin“."));
        }
        for (qsizetype z = kopf_t + 1; z < zeilen.size(); ++z) {
            const QString name =
                spalte >= 0 ? _bereinigt(zeilen[z].value(spalte))
                            : _bereinigt(trimme(zeilen[z].value(vorname)) + QLatin1Char(' ') +
                                         trimme(zeilen[z].value(nachname)));
            if (!name.isEmpty())
                namen.append(name);
        }
        if (namen.isEmpty())
            throw _listenfehler(datei, QStringLiteral("Sie enthält keine Namen."));
        return namen;
    }
    // One name per line (quotes around it dropped); a first line that only
    // says "Name" is a header.
    for (qsizetype z = kopf; z < zeilen_roh.size(); ++z) {
        QString name = trimme(zeilen_roh[z]);
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) &&
            name.endsWith(QLatin1Char('"')))
            name = trimme(QStringView(name).sliced(1, name.size() - 2));
        name = _bereinigt(name);
        if (name.isEmpty() || (z == kopf && NAMEN.contains(_schluessel(name))))
            continue;
        namen.append(name);
    }
    if (namen.isEmpty())
        throw _listenfehler(datei, QStringLiteral("Sie enthält keine Namen."));
    return namen;
}

QStringList lade_klassenliste(const QString& pfad) {
    const BegrenztGelesen gelesen = lies_begrenzte_datei(pfad, KLASSENLISTE_HOECHSTENS);
    if (!gelesen)
        throw _listenfehler(pfad, gelesen.grund);
    return lies_klassenliste(gelesen.bytes, pfad);
}

QList<QStringList> zerlege_einfuegen(const QString& text) {
    return zerlege_tabelle(text, QLatin1Char('\t'));
}

} // namespace zw
