#include "klassenarbeit/klassenarbeit_datei.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "common/text.h"
#include "common/zahlen.h"
#include "plattform/plattform.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zw {

namespace {

const QString FORMAT = QStringLiteral("Zensurwerk-Klassenarbeit");
constexpr int FORMAT_VERSION = 1;
constexpr qsizetype HOECHSTENS_ZEILEN = 10000;
constexpr qsizetype HOECHSTENS_AUFGABEN = 100;

const QRegularExpression& _id_muster() {
    static const QRegularExpression muster(QStringLiteral("^[0-9a-f]{8}$"));
    return muster;
}

QString _modus_text(Modus m) {
    return m == Modus::Punkte ? QStringLiteral("punkte") : QStringLiteral("diktat");
}

QString _form_schluessel(DurchschnittsForm f) {
    return form_zeile(f).schluessel;
}

QString _zeit_text(const QDateTime& t) {
    return t.toString(Qt::ISODate);
}

// A damaged file: the reason, which the caller wraps with the file's name.
struct Schaden {
    QString grund;
};

[[noreturn]] void _schaden(const QString& grund) {
    throw Schaden{grund};
}

QJsonValue _feld(const QJsonObject& o, const QString& name) {
    const auto it = o.constFind(name);
    if (it == o.constEnd())
        _schaden(QStringLiteral("das Feld „%1“ fehlt").arg(name));
    return *it;
}

QString _text(const QJsonObject& o, const QString& name) {
    const QJsonValue v = _feld(o, name);
    if (!v.isString())
        _schaden(QStringLiteral("das Feld „%1“ ist kein Text").arg(name));
    return v.toString();
}

QJsonArray _liste(const QJsonObject& o, const QString& name) {
    const QJsonValue v = _feld(o, name);
    if (!v.isArray())
        _schaden(QStringLiteral("das Feld „%1“ ist keine Liste").arg(name));
    return v.toArray();
}

QDateTime _zeit(const QString& text, const QString& name) {
    const QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid())
        _schaden(QStringLiteral("das Feld „%1“ ist kein Zeitpunkt").arg(name));
    return t;
}

// A limit or bound stored as text (keeps infinity and NaN of edited tables).
double _grenze(const QJsonValue& v) {
    if (!v.isString())
        _schaden(QStringLiteral("eine Grenze des Schlüssels ist kein Text"));
    try {
        return lese_zahl_ohne_komma(v.toString());
    } catch (const Fehler&) {
        _schaden(QStringLiteral("eine Grenze des Schlüssels ist keine Zahl"));
    }
}

Klassenarbeit _lies(const QByteArray& inhalt) {
    if (!QByteArrayView(inhalt).isValidUtf8())
        _schaden(QStringLiteral("sie ist kein gültiger UTF-8-Text"));
    QJsonParseError fehler{};
    const QJsonDocument dok = QJsonDocument::fromJson(inhalt, &fehler);
    if (fehler.error != QJsonParseError::NoError)
        _schaden(QStringLiteral("sie ist kein gültiges JSON (Zeichen %1)").arg(fehler.offset));
    if (!dok.isObject())
        _schaden(QStringLiteral("sie enthält kein JSON-Objekt"));
    const QJsonObject o = dok.object();
    if (o.value(QStringLiteral("format")) != QJsonValue(FORMAT))
        _schaden(QStringLiteral("sie ist keine Klassenarbeit dieses Programms"));
    const QJsonValue version = o.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != FORMAT_VERSION)
        _schaden(QStringLiteral("sie hat eine andere Version (erwartet: %1)").arg(FORMAT_VERSION));

    Klassenarbeit b;
    b.id = _text(o, QStringLiteral("id"));
    if (!_id_muster().match(b.id).hasMatch())
        _schaden(QStringLiteral("die Kennung ist ungültig"));
    const QString modus = _text(o, QStringLiteral("modus"));
    if (modus == _modus_text(Modus::Punkte))
        b.modus = Modus::Punkte;
    else if (modus == _modus_text(Modus::Diktat))
        b.modus = Modus::Diktat;
    else
        _schaden(QStringLiteral("der Modus „%1“ ist unbekannt").arg(modus));
    b.titel = _text(o, QStringLiteral("titel"));
    b.fach = _text(o, QStringLiteral("fach"));
    b.thema = _text(o, QStringLiteral("thema"));
    b.art = _text(o, QStringLiteral("art"));
    b.klasse = _text(o, QStringLiteral("klasse"));
    b.datum = QDate::fromString(_text(o, QStringLiteral("datum")), Qt::ISODate);
    if (!b.datum.isValid())
        _schaden(QStringLiteral("das Datum ist ungültig"));
    b.maximalpunkte = _text(o, QStringLiteral("maximalpunkte"));
    b.angelegt = _zeit(_text(o, QStringLiteral("angelegt")), QStringLiteral("angelegt"));
    const QJsonValue eingetragen = _feld(o, QStringLiteral("eingetragen_am"));
    if (eingetragen.isString())
        b.eingetragen_am = _zeit(eingetragen.toString(), QStringLiteral("eingetragen_am"));
    else if (!eingetragen.isNull())
        _schaden(QStringLiteral("das Feld „eingetragen_am“ ist kein Zeitpunkt"));
    const QJsonValue geaendert = _feld(o, QStringLiteral("geaendert_nach_eintrag"));
    if (!geaendert.isBool())
        _schaden(QStringLiteral("das Feld „geaendert_nach_eintrag“ ist kein Wahrheitswert"));
    b.geaendert_nach_eintrag = geaendert.toBool();
    const QJsonValue namensliste = _feld(o, QStringLiteral("mit_namensliste"));
    if (!namensliste.isBool())
        _schaden(QStringLiteral("das Feld „mit_namensliste“ ist kein Wahrheitswert"));
    b.mit_namensliste = namensliste.toBool();
    const QString form = _text(o, QStringLiteral("durchschnitt"));
    bool form_bekannt = false;
    for (const FormZeile& f : durchschnitts_formen()) {
        if (form == f.schluessel) {
            b.form = f.form;
            form_bekannt = true;
        }
    }
    if (!form_bekannt)
        _schaden(QStringLiteral("die Form des Durchschnitts „%1“ ist unbekannt").arg(form));

    // The key: [[grade, "bound"], ...] or the limits: [["code", "limit"], ...].
    const QJsonArray schluessel = _liste(o, QStringLiteral("schluessel"));
    for (const QJsonValue& e : schluessel) {
        const QJsonArray paar = e.toArray();
        if (!e.isArray() || paar.size() != 2)
            _schaden(QStringLiteral("ein Eintrag des Schlüssels ist kein Paar"));
        if (b.modus == Modus::Punkte) {
            const double note = paar[0].toDouble(-1);
            if (!paar[0].isDouble() || note != std::floor(note) || note < 1 || note > 6 ||
                b.schluessel.count(int(note)))
                _schaden(QStringLiteral("eine Note des Schlüssels ist ungültig"));
            b.schluessel[int(note)] = _grenze(paar[1]);
        } else {
            if (!paar[0].isString() || b.grenzen.enthaelt(paar[0].toString()))
                _schaden(QStringLiteral("eine Note der Fehlergrenzen ist ungültig"));
            b.grenzen.setze(paar[0].toString(), _grenze(paar[1]));
        }
    }
    if (b.modus == Modus::Punkte && !ist_monoton_absteigend(b.schluessel))
        _schaden(QStringLiteral("der Notenschlüssel ist ungültig"));

    const QJsonArray aufgaben = _liste(o, QStringLiteral("aufgaben"));
    if (aufgaben.size() > HOECHSTENS_AUFGABEN)
        _schaden(QStringLiteral("sie hat zu viele Aufgaben"));
    for (const QJsonValue& e : aufgaben) {
        if (!e.isObject())
            _schaden(QStringLiteral("eine Aufgabe ist kein Objekt"));
        Aufgabe a;
        a.name = _text(e.toObject(), QStringLiteral("name"));
        const QJsonValue max = _feld(e.toObject(), QStringLiteral("max"));
        a.max = max.toDouble(-1);
        if (!max.isDouble() || !(a.max > 0) || !std::isfinite(a.max))
            _schaden(QStringLiteral("die Höchstpunktzahl einer Aufgabe ist ungültig"));
        b.aufgaben.push_back(a);
    }
    if (b.modus == Modus::Diktat && !b.aufgaben.empty())
        _schaden(QStringLiteral("ein Diktat hat keine Aufgaben"));

    const QJsonArray zeilen = _liste(o, QStringLiteral("zeilen"));
    if (zeilen.size() > HOECHSTENS_ZEILEN)
        _schaden(QStringLiteral("sie hat zu viele Zeilen"));
    b.zeilen.reserve(std::size_t(zeilen.size()));
    for (const QJsonValue& e : zeilen) {
        if (!e.isObject())
            _schaden(QStringLiteral("eine Zeile ist kein Objekt"));
        const QJsonObject z = e.toObject();
        Schueler s;
        s.name = _text(z, QStringLiteral("name"));
        s.wert = _text(z, QStringLiteral("wert"));
        const QJsonArray werte = _liste(z, QStringLiteral("aufgaben"));
        if (werte.size() != qsizetype(b.aufgaben.size()))
            _schaden(
                QStringLiteral("eine Zeile hat nicht so viele Aufgaben wie die Klassenarbeit"));
        for (const QJsonValue& w : werte) {
            if (!w.isString())
                _schaden(QStringLiteral("ein Aufgabenwert ist kein Text"));
            s.aufgaben.append(w.toString());
        }
        b.zeilen.push_back(s);
    }
    return b;
}

Fehler _lesefehler(const QString& pfad, const QString& grund) {
    return Fehler(QStringLiteral("Die Klassenarbeit „%1“ kann nicht geöffnet werden: %2. Die Datei "
                                 "bleibt unverändert.")
                      .arg(QDir::toNativeSeparators(pfad), grund));
}

QString _einstellungen_pfad() {
    return datenpfad(KLASSENARBEIT_EINSTELLUNGEN_FILE);
}

QString _grenze_schluessel(Genehmigungsgrenze g) {
    return grenz_zeile(g).schluessel;
}

} // namespace

QString klassenarbeiten_ordner() {
    return datenpfad(KLASSENARBEITEN_ORDNER);
}

QString klassenarbeit_pfad(const Klassenarbeit& blatt) {
    return klassenarbeiten_ordner() + QLatin1Char('/') +
           blatt.angelegt.date().toString(Qt::ISODate) + QLatin1Char('_') + blatt.id +
           QStringLiteral(".json");
}

QByteArray klassenarbeit_json(const Klassenarbeit& b) {
    QJsonObject o;
    o.insert(QStringLiteral("format"), FORMAT);
    o.insert(QStringLiteral("version"), FORMAT_VERSION);
    o.insert(QStringLiteral("id"), b.id);
    o.insert(QStringLiteral("modus"), _modus_text(b.modus));
    o.insert(QStringLiteral("titel"), b.titel);
    o.insert(QStringLiteral("fach"), b.fach);
    o.insert(QStringLiteral("thema"), b.thema);
    o.insert(QStringLiteral("art"), b.art);
    o.insert(QStringLiteral("klasse"), b.klasse);
    o.insert(QStringLiteral("datum"), b.datum.toString(Qt::ISODate));
    o.insert(QStringLiteral("maximalpunkte"), b.maximalpunkte);
    o.insert(QStringLiteral("angelegt"), _zeit_text(b.angelegt));
    o.insert(QStringLiteral("eingetragen_am"),
             b.eingetragen_am ? QJsonValue(_zeit_text(*b.eingetragen_am)) : QJsonValue());
    o.insert(QStringLiteral("geaendert_nach_eintrag"), b.geaendert_nach_eintrag);
    o.insert(QStringLiteral("mit_namensliste"), b.mit_namensliste);
    o.insert(QStringLiteral("durchschnitt"), _form_schluessel(b.form));
    QJsonArray schluessel;
    if (b.modus == Modus::Punkte) {
        for (const auto& [note, grenze] : b.schluessel)
            schluessel.append(QJsonArray{note, zahl_text(grenze)});
    } else {
        for (const auto& [code, grenze] : b.grenzen.eintraege())
            schluessel.append(QJsonArray{code, zahl_text(grenze)});
    }
    o.insert(QStringLiteral("schluessel"), schluessel);
    QJsonArray aufgaben;
    for (const Aufgabe& a : b.aufgaben)
        aufgaben.append(
            QJsonObject{{QStringLiteral("name"), a.name}, {QStringLiteral("max"), a.max}});
    o.insert(QStringLiteral("aufgaben"), aufgaben);
    QJsonArray zeilen;
    for (const Schueler& s : b.zeilen) {
        QStringList werte = s.aufgaben;
        werte.resize(qsizetype(b.aufgaben.size()));
        zeilen.append(QJsonObject{{QStringLiteral("name"), s.name},
                                  {QStringLiteral("wert"), s.wert},
                                  {QStringLiteral("aufgaben"), QJsonArray::fromStringList(werte)}});
    }
    o.insert(QStringLiteral("zeilen"), zeilen);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

Klassenarbeit klassenarbeit_aus_json(const QByteArray& inhalt, const QString& pfad) {
    try {
        return _lies(inhalt);
    } catch (const Schaden& s) {
        throw _lesefehler(pfad, s.grund);
    }
}

void speichere_klassenarbeit(const Klassenarbeit& blatt) {
    erstelle_datenverzeichnis();
    const QString ordner = klassenarbeiten_ordner();
    if (!plattform::lege_eigenen_ordner_an(ordner))
        throw Fehler(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.")
                         .arg(QDir::toNativeSeparators(ordner)));
    schreibe_datei(klassenarbeit_pfad(blatt), klassenarbeit_json(blatt));
}

Klassenarbeit lade_klassenarbeit(const QString& pfad) {
    const BegrenztGelesen gelesen = lies_begrenzte_datei(pfad, KLASSENARBEIT_HOECHSTENS);
    if (!gelesen)
        // Inside the sentence: "…: sie ist größer als 4 MB. Die Datei …".
        throw _lesefehler(pfad, gelesen.zu_gross() ? zu_gross_text(KLASSENARBEIT_HOECHSTENS,
                                                                   QStringLiteral("sie"), QString())
                                                   : gelesen.grund);
    return klassenarbeit_aus_json(gelesen.bytes, pfad);
}

std::vector<GespeicherteKlassenarbeit> liste_klassenarbeiten() {
    const QString ordner = klassenarbeiten_ordner();
    const QDir dir(ordner);
    if (!dir.exists())
        return {};
    static const QRegularExpression name_muster(QString::fromUtf8(KLASSENARBEIT_DATEI_MUSTER));
    std::vector<GespeicherteKlassenarbeit> liste;
    const QStringList namen = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : namen) {
        if (!name_muster.match(name).hasMatch())
            continue;
        GespeicherteKlassenarbeit g;
        g.pfad = dir.filePath(name);
        try {
            g.blatt = lade_klassenarbeit(g.pfad);
        } catch (const Fehler& f) {
            g.fehler = f.beschreibung();
        }
        liste.push_back(std::move(g));
    }
    // Only the program's temporary files of sheets: a copy such as
    // "<sheet>.json.backup" stays.
    entferne_temporaere_reste(
        ordner, [](const QString& ziel) { return name_muster.match(ziel).hasMatch(); });
    std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) {
        if (a.blatt.has_value() != b.blatt.has_value())
            return a.blatt.has_value();
        if (!a.blatt)
            return a.pfad < b.pfad;
        if (a.blatt->datum != b.blatt->datum)
            return a.blatt->datum > b.blatt->datum;
        return a.blatt->angelegt > b.blatt->angelegt;
    });
    return liste;
}

std::optional<Klassenarbeit> letzte_offene_klassenarbeit(Modus modus) {
    for (const GespeicherteKlassenarbeit& g : liste_klassenarbeiten()) {
        if (g.blatt && g.blatt->modus == modus && !g.blatt->eingetragen_am)
            return g.blatt;
    }
    return std::nullopt;
}

Genehmigungsgrenze lade_genehmigungsgrenze() {
    const BegrenztGelesen gelesen = lies_begrenzte_datei(_einstellungen_pfad(), 64 * 1024);
    if (!gelesen)
        return Genehmigungsgrenze::Keine;
    const QJsonDocument dok = QJsonDocument::fromJson(gelesen.bytes);
    const QJsonValue wert = dok.object().value(QStringLiteral("genehmigungsgrenze"));
    for (const GrenzZeile& g : genehmigungsgrenzen()) {
        if (wert == QJsonValue(g.schluessel))
            return g.grenze;
    }
    return Genehmigungsgrenze::Keine;
}

void speichere_genehmigungsgrenze(Genehmigungsgrenze grenze) {
    erstelle_datenverzeichnis();
    const QJsonObject o{{QStringLiteral("genehmigungsgrenze"), _grenze_schluessel(grenze)}};
    schreibe_datei(_einstellungen_pfad(), QJsonDocument(o).toJson(QJsonDocument::Indented));
}

} // namespace zw
