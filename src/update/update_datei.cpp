/*
 * Decodes the raw update file as UTF-8, cuts it into lines and gathers them in a map, from which
 * the offer's three values are looked up. No state is kept between calls. An offer may carry an
 * address of any form; ist_download_url is a separate test for the moment before opening it.
 */
#include "update/update_datei.h"

#include "common/text.h"
#include "common/zahlen.h"

#include <QUrl>

namespace zw {

namespace {

// The line breaks of the update file. CR LF counts once (handled by the caller).
bool _ist_zeilenende(QChar c) {
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// A line without "=" is dropped. "url=a?b=c" gives the key "url" and the value "a?b=c".
void _trage_ein(std::map<QString, QString>& eintraege, QStringView zeile) {
    const qsizetype gleich = zeile.indexOf(QLatin1Char('='));
    if (gleich < 0)
        return;
    eintraege[zeile.left(gleich).toString()] = zeile.mid(gleich + 1).toString();
}

// A missing key gives a null string, which isEmpty() treats like a blank value.
QString _wert(const std::map<QString, QString>& eintraege, const QString& schluessel) {
    const auto it = eintraege.find(schluessel);
    return it == eintraege.end() ? QString() : trimme(it->second);
}

} // namespace

std::map<QString, QString> update_eintraege(QStringView roh) {
    const QString text = trimme(roh);
    std::map<QString, QString> eintraege;
    qsizetype anfang = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!_ist_zeilenende(text[i]))
            continue;
        _trage_ein(eintraege, QStringView(text).mid(anfang, i - anfang));
        // In "a=1\r\nb=2" the break is found at 3, i moves on to 4 and the next line starts at 5.
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        anfang = i + 1;
    }
    _trage_ein(eintraege, QStringView(text).mid(anfang));
    return eintraege;
}

std::optional<UpdateAngebot> lies_update_datei(QByteArrayView bytes, QStringView laufende_version) {
    const std::optional<QString> text = utf8_text(bytes);
    if (!text)
        return std::nullopt;
    const auto eintraege = update_eintraege(*text);
    UpdateAngebot angebot{_wert(eintraege, QStringLiteral("version")),
                          _wert(eintraege, QStringLiteral("notes")),
                          _wert(eintraege, QStringLiteral("url"))};
    // Compared for equality only, without ordering, so a lower version number is offered as well.
    if (angebot.neue_version.isEmpty() || angebot.neue_version == laufende_version)
        return std::nullopt;
    return angebot;
}

bool ist_download_url(const QString& url) {
    const QUrl adresse(url, QUrl::StrictMode);
    if (!adresse.isValid() || adresse.isRelative() || adresse.host().isEmpty())
        return false;
    const QString schema = adresse.scheme();
    return schema == QLatin1String("https") || schema == QLatin1String("http");
}

} // namespace zw
