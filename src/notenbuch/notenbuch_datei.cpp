/*
 * Turns a learning group into the JSON text of its gradebook file and back, and saves, locks,
 * loads and lists these files in one folder. Reading is strict: small typed readers throw the
 * internal Schaden with a bare reason, _lies puts the group together and has it checked as a
 * whole, and the outer functions turn the reason into a Fehler that names the file. Writing runs
 * the same check first and chooses the version from what the group contains. Reader and writer
 * share the constants and enum word lists below, so a field added or renamed on one side must
 * change on the other as well.
 */
#include "notenbuch/notenbuch_datei.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/json_datei.h"
#include "common/pfade.h"
#include "plattform/plattform.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zw {

namespace {

// Compared before the version and the fields, so a foreign JSON file is reported as not being a
// gradebook instead of by some missing field.
const QString FORMAT = QStringLiteral("Zensurwerk-Notenbuch");
// Version 2 adds the grades' sources ("herkunft"); a group without any is
// still written as version 1, so files stay readable by the earlier program
// as long as nothing was taken from the logs. Version 3 adds the class
// sheet a column is linked to ("klassenarbeit"), written only when a column
// is linked.
constexpr int FORMAT_VERSION = 3;

// The file's names of the enums, in the enums' order.
const QStringList TENDENZEN = {QStringLiteral("keine"), QStringLiteral("viertel"),
                               QStringLiteral("drei_zehntel"), QStringLiteral("drittel")};
// The position in the list is the enum's number, in both directions: "lehrkraft_entscheidet" at
// index 2 stands for Rundung::LehrkraftEntscheidet. Reordering the enum or the list alone would
// silently change the meaning of files already saved.
const QStringList RUNDUNGEN = {QStringLiteral("schlechtere_note"), QStringLiteral("bessere_note"),
                               QStringLiteral("lehrkraft_entscheidet")};
const QStringList JAHRESMODI = {QStringLiteral("1:2"), QStringLiteral("3:7"), QStringLiteral("1:1"),
                                QStringLiteral("alle_noten")};
// The index here also picks the slot in a pupil's pair of decisions: 0 for the half-year, 1 for
// the year.
const QStringList ZEITPUNKTE = {QStringLiteral("halbjahr"), QStringLiteral("schuljahr")};
const QStringList PROTOKOLLE = {QStringLiteral("punkte"), QStringLiteral("diktat")};

QString _datum_text(const QDate& d) {
    return d.toString(Qt::ISODate);
}

// A date not set is written as null and not left out, because _objekt insists on every field when
// the file is read again.
QJsonValue _datum_oder_null(const std::optional<QDate>& d) {
    return d ? QJsonValue(_datum_text(*d)) : QJsonValue();
}

// A damaged file: the reason, which the caller wraps with the file's name.
struct Schaden {
    // A German clause without a full stop at its end: _lesefehler sets it in the middle of its
    // message and adds the stop itself.
    QString grund;
};

// Being [[noreturn]], it lets the readers below go straight on after a failed check. They don't
// know the file's path, so they throw only the reason, and notenbuch_aus_json adds the path.
[[noreturn]] void _schaden(const QString& grund) {
    throw Schaden{grund};
}

// An object of the file with exactly the members `namen`.
QJsonObject _objekt(const QJsonValue& v, const QString& was, const QStringList& namen) {
    if (!v.isObject())
        _schaden(QStringLiteral("%1 ist kein Objekt").arg(was));
    const QJsonObject o = v.toObject();
    // An unknown field is refused and not skipped: the group has no place for it, so the next save
    // would drop it from the file. The key is cut to 40 characters to keep the message short.
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        if (!namen.contains(it.key()))
            _schaden(QStringLiteral("%1 hat das unbekannte Feld „%2“").arg(was, it.key().left(40)));
    }
    // After both loops the object's fields are exactly `namen`, so the readers that follow may
    // take each value without asking whether it exists.
    for (const QString& name : namen) {
        if (!o.contains(name))
            _schaden(QStringLiteral("%1: das Feld „%2“ fehlt").arg(was, name));
    }
    return o;
}

QString _text(const QJsonObject& o, const QString& name) {
    const QJsonValue v = o.value(name);
    if (!v.isString())
        _schaden(QStringLiteral("das Feld „%1“ ist kein Text").arg(name));
    return v.toString();
}

bool _wahr(const QJsonObject& o, const QString& name) {
    const QJsonValue v = o.value(name);
    if (!v.isBool())
        _schaden(QStringLiteral("das Feld „%1“ ist kein Wahrheitswert").arg(name));
    return v.toBool();
}

// JSON numbers arrive as double, so whole numbers are told by comparing with floor: 3.0 passes as
// 3, 2.5 is refused. The range is tested before the cast, since converting a double outside int's
// range is undefined. Both bounds are allowed values.
int _zahl(const QJsonValue& v, const QString& name, int von, int bis) {
    const double d = v.toDouble(-1e300);
    if (!v.isDouble() || d != std::floor(d) || d < von || d > bis)
        _schaden(QStringLiteral("das Feld „%1“ ist keine ganze Zahl von %2 bis %3")
                     .arg(name)
                     .arg(von)
                     .arg(bis));
    return int(d);
}

int _zahl(const QJsonObject& o, const QString& name, int von, int bis) {
    return _zahl(o.value(name), name, von, bis);
}

// The length is tested before the caller reads an entry, so an overlong list is refused as a
// whole. The limit itself is allowed: with 200, a list of 200 entries passes and one of 201 does
// not.
QJsonArray _liste(const QJsonObject& o, const QString& name, qsizetype hoechstens) {
    const QJsonValue v = o.value(name);
    if (!v.isArray())
        _schaden(QStringLiteral("das Feld „%1“ ist keine Liste").arg(name));
    if (v.toArray().size() > hoechstens)
        _schaden(QStringLiteral("das Feld „%1“ hat zu viele Einträge").arg(name));
    return v.toArray();
}

// Two tests that complete each other: the pattern demands the padded form, so "2027-2-3" fails,
// and isValid demands a real day, so "2027-02-30" fails although it fits the pattern.
QDate _datum(const QJsonValue& v, const QString& name) {
    static const QRegularExpression muster(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
    if (!v.isString() || !muster.match(v.toString()).hasMatch() || !d.isValid())
        _schaden(QStringLiteral("das Feld „%1“ ist kein Datum").arg(name));
    return d;
}

// Only null means "no date". An empty text or any other value goes to _datum and is refused there
// as damage.
std::optional<QDate> _datum_oder_nichts(const QJsonObject& o, const QString& name) {
    const QJsonValue v = o.value(name);
    if (v.isNull())
        return std::nullopt;
    return _datum(v, name);
}

// The inverse of the writer's at(): the word's index becomes the enum value, so "3:7" at index 1
// of JAHRESMODI gives Jahresmodus::DreiZuSieben. The comparison is exact, including upper and
// lower case. Each list must have one word per enum value, in the enum's order.
template <typename E>
E _auswahl(const QJsonObject& o, const QString& name, const QStringList& namen) {
    const qsizetype i = namen.indexOf(_text(o, name));
    if (i < 0)
        _schaden(QStringLiteral("das Feld „%1“ hat einen unbekannten Wert").arg(name));
    return E(i);
}

// Tests every field by itself, for its type and its own range. What depends on several fields
// together is left to pruefe_lerngruppe at the end of _lies.
Regeln _regeln(const QJsonValue& v) {
    const QJsonObject o =
        _objekt(v, QStringLiteral("Die Regeln"),
                {QStringLiteral("vorlage"), QStringLiteral("geaendert"), QStringLiteral("bereiche"),
                 QStringLiteral("bayern_gso"), QStringLiteral("tendenz"), QStringLiteral("rundung"),
                 QStringLiteral("grenzfall_von"), QStringLiteral("grenzfall_bis"),
                 QStringLiteral("jahr"), QStringLiteral("mindestnoten"), QStringLiteral("arten")});
    Regeln r;
    r.vorlage = _text(o, QStringLiteral("vorlage"));
    r.geaendert = _wahr(o, QStringLiteral("geaendert"));
    for (const QJsonValue& e :
         _liste(o, QStringLiteral("bereiche"), NOTENBUCH_HOECHSTENS_BEREICHE)) {
        const QJsonObject b = _objekt(e, QStringLiteral("Ein Bereich"),
                                      {QStringLiteral("name"), QStringLiteral("gewicht")});
        r.bereiche.push_back(
            {_text(b, QStringLiteral("name")),
             _zahl(b, QStringLiteral("gewicht"), 1, NOTENBUCH_HOECHSTES_BEREICHSGEWICHT)});
    }
    r.bayern_gso = _wahr(o, QStringLiteral("bayern_gso"));
    r.tendenz = _auswahl<Tendenz>(o, QStringLiteral("tendenz"), TENDENZEN);
    r.rundung = _auswahl<Rundung>(o, QStringLiteral("rundung"), RUNDUNGEN);
    // Hundredths of a shown total, hence 0 to 99: with the defaults 41 and 59 a total of 2,45 lies
    // in the band.
    r.grenzfall_von = _zahl(o, QStringLiteral("grenzfall_von"), 0, 99);
    r.grenzfall_bis = _zahl(o, QStringLiteral("grenzfall_bis"), 0, 99);
    r.jahr = _auswahl<Jahresmodus>(o, QStringLiteral("jahr"), JAHRESMODI);
    r.mindestnoten = _zahl(o, QStringLiteral("mindestnoten"), 0, NOTENBUCH_HOECHSTENS_LEISTUNGEN);
    for (const QJsonValue& e :
         _liste(o, QStringLiteral("arten"), NOTENBUCH_HOECHSTENS_LEISTUNGEN)) {
        const QJsonObject a =
            _objekt(e, QStringLiteral("Eine Art"),
                    {QStringLiteral("art"), QStringLiteral("bereich"), QStringLiteral("gewicht")});
        r.arten.push_back(
            {_text(a, QStringLiteral("art")),
             _zahl(a, QStringLiteral("bereich"), 0, NOTENBUCH_HOECHSTENS_BEREICHE - 1),
             _zahl(a, QStringLiteral("gewicht"), 0, NOTENBUCH_HOECHSTES_GEWICHT)});
    }
    return r;
}

// Works from the outside in: a JSON object, the format, the version, the exact fields, then the
// parts. The order decides which reason is reported: a file of a higher version is named as such
// before its new fields could be called unknown. The group is returned only after the check at the
// end, so no caller gets a half-read one.
Lerngruppe _lies(const QByteArray& inhalt) {
    const std::variant<QJsonObject, QString> gelesen = json_objekt_der_datei(inhalt);
    if (const QString* grund = std::get_if<QString>(&gelesen))
        _schaden(*grund);
    const QJsonObject& kopf = std::get<QJsonObject>(gelesen);
    if (kopf.value(QStringLiteral("format")) != QJsonValue(FORMAT))
        _schaden(QStringLiteral("sie ist kein Notenbuch dieses Programms"));
    const QJsonValue version = kopf.value(QStringLiteral("version"));
    // The version is compared as a number without rounding: 2.5 and the text "2" are both refused.
    if (!version.isDouble() || (version.toDouble() != 1 && version.toDouble() != 2 &&
                                version.toDouble() != FORMAT_VERSION))
        _schaden(
            QStringLiteral("sie hat eine andere Version (erwartet: 1 bis %1)").arg(FORMAT_VERSION));
    const bool mit_herkunft = version.toDouble() >= 2;
    const bool mit_verknuepfung = version.toDouble() >= 3;
    // The top level has the same fields in all three versions; they differ only inside the
    // columns.
    const QJsonObject o =
        _objekt(kopf, QStringLiteral("Das Notenbuch"),
                {QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("id"),
                 QStringLiteral("schuljahr"), QStringLiteral("klasse"), QStringLiteral("fach"),
                 QStringLiteral("kurs"), QStringLiteral("halbjahr_ende"), QStringLiteral("regeln"),
                 QStringLiteral("schueler"), QStringLiteral("leistungen"),
                 QStringLiteral("entscheidungen")});

    Lerngruppe g;
    g.id = _text(o, QStringLiteral("id"));
    g.schuljahr = _text(o, QStringLiteral("schuljahr"));
    g.klasse = _text(o, QStringLiteral("klasse"));
    g.fach = _text(o, QStringLiteral("fach"));
    g.kurs = _text(o, QStringLiteral("kurs"));
    g.halbjahr_ende =
        _datum(o.value(QStringLiteral("halbjahr_ende")), QStringLiteral("halbjahr_ende"));
    g.regeln = _regeln(o.value(QStringLiteral("regeln")));

    for (const QJsonValue& e :
         _liste(o, QStringLiteral("schueler"), NOTENBUCH_HOECHSTENS_SCHUELER)) {
        const QJsonObject s = _objekt(
            e, QStringLiteral("Ein Schüler"),
            {QStringLiteral("id"), QStringLiteral("anzeigename"), QStringLiteral("nachname"),
             QStringLiteral("vorname"), QStringLiteral("schul_id"), QStringLiteral("bemerkung"),
             QStringLiteral("ausgetreten"), QStringLiteral("mitteilung_halbjahr"),
             QStringLiteral("mitteilung_schuljahr")});
        NotenbuchSchueler p;
        p.id = _text(s, QStringLiteral("id"));
        p.anzeigename = _text(s, QStringLiteral("anzeigename"));
        p.nachname = _text(s, QStringLiteral("nachname"));
        p.vorname = _text(s, QStringLiteral("vorname"));
        p.schul_id = _text(s, QStringLiteral("schul_id"));
        p.bemerkung = _text(s, QStringLiteral("bemerkung"));
        p.ausgetreten = _wahr(s, QStringLiteral("ausgetreten"));
        // Slot 0 is the half-year and slot 1 the year, in the order of Zeitpunkt; the writer uses
        // the same two indices.
        p.mitteilung[0] = _datum_oder_nichts(s, QStringLiteral("mitteilung_halbjahr"));
        p.mitteilung[1] = _datum_oder_nichts(s, QStringLiteral("mitteilung_schuljahr"));
        g.schueler.push_back(std::move(p));
    }

    for (const QJsonValue& e :
         _liste(o, QStringLiteral("leistungen"), NOTENBUCH_HOECHSTENS_LEISTUNGEN)) {
        QStringList felder{QStringLiteral("id"),      QStringLiteral("datum"),
                           QStringLiteral("bereich"), QStringLiteral("art"),
                           QStringLiteral("titel"),   QStringLiteral("gewicht"),
                           QStringLiteral("noten")};
        // The version decides exactly which fields a column has: in version 1 "herkunft" counts as
        // unknown, in version 2 it is required, and version 3 requires "klassenarbeit" too, even
        // where it is empty.
        if (mit_herkunft)
            felder.append(QStringLiteral("herkunft"));
        if (mit_verknuepfung)
            felder.append(QStringLiteral("klassenarbeit"));
        const QJsonObject l = _objekt(e, QStringLiteral("Eine Leistung"), felder);
        Leistung s;
        s.id = _text(l, QStringLiteral("id"));
        s.datum = _datum(l.value(QStringLiteral("datum")), QStringLiteral("datum"));
        // Bounds the index by the largest possible number of areas, 0 to 2, not by the number of
        // areas this group has.
        s.bereich = _zahl(l, QStringLiteral("bereich"), 0, NOTENBUCH_HOECHSTENS_BEREICHE - 1);
        s.art = _text(l, QStringLiteral("art"));
        s.titel = _text(l, QStringLiteral("titel"));
        s.gewicht = _zahl(l, QStringLiteral("gewicht"), 0, NOTENBUCH_HOECHSTES_GEWICHT);
        const QJsonValue noten = l.value(QStringLiteral("noten"));
        if (!noten.isObject())
            _schaden(QStringLiteral("die Noten einer Leistung sind kein Objekt"));
        const QJsonObject n = noten.toObject();
        // The keys are pupil ids. The grade code is taken over as it stands, because a cell may
        // hold text that is no valid grade.
        for (auto it = n.constBegin(); it != n.constEnd(); ++it) {
            if (!it.value().isString())
                _schaden(QStringLiteral("eine Note ist kein Text"));
            s.noten.insert(it.key(), it.value().toString());
        }
        if (mit_herkunft) {
            const QJsonValue herkunft = l.value(QStringLiteral("herkunft"));
            if (!herkunft.isObject())
                _schaden(QStringLiteral("die Herkunft einer Leistung ist kein Objekt"));
            const QJsonObject h = herkunft.toObject();
            for (auto it = h.constBegin(); it != h.constEnd(); ++it) {
                const QJsonObject q =
                    _objekt(it.value(), QStringLiteral("Eine Herkunft"),
                            {QStringLiteral("protokoll"), QStringLiteral("stempel"),
                             QStringLiteral("name"), QStringLiteral("wert")});
                s.herkunft.insert(
                    it.key(),
                    Herkunft{_auswahl<Protokoll>(q, QStringLiteral("protokoll"), PROTOKOLLE),
                             _text(q, QStringLiteral("stempel")), _text(q, QStringLiteral("name")),
                             _text(q, QStringLiteral("wert"))});
            }
        }
        if (mit_verknuepfung) {
            s.klassenarbeit = _text(l, QStringLiteral("klassenarbeit"));
            // Either empty, for a column of typed grades, or exactly 8 hex digits in lower case:
            // "0a1b2c3d" passes, "0A1B2C3D" does not.
            static const QRegularExpression kennung(QStringLiteral("^([0-9a-f]{8})?$"));
            if (!kennung.match(s.klassenarbeit).hasMatch())
                _schaden(
                    QStringLiteral("die Kennung einer verknüpften Klassenarbeit ist ungültig"));
        }
        g.leistungen.push_back(std::move(s));
    }

    // At most one decision per pupil and moment, so twice the pupil limit: 400 entries.
    for (const QJsonValue& e :
         _liste(o, QStringLiteral("entscheidungen"), 2 * NOTENBUCH_HOECHSTENS_SCHUELER)) {
        const QJsonObject d = _objekt(e, QStringLiteral("Eine Zeugnisnote"),
                                      {QStringLiteral("schueler"), QStringLiteral("zeitpunkt"),
                                       QStringLiteral("note"), QStringLiteral("begruendung"),
                                       QStringLiteral("datum"), QStringLiteral("vorschlag")});
        const QString schueler = _text(d, QStringLiteral("schueler"));
        const auto zeitpunkt =
            std::size_t(_auswahl<Zeitpunkt>(d, QStringLiteral("zeitpunkt"), ZEITPUNKTE));
        Entscheidung z;
        z.note = _zahl(d, QStringLiteral("note"), 1, 6);
        z.begruendung = _text(d, QStringLiteral("begruendung"));
        z.datum = _datum(d.value(QStringLiteral("datum")), QStringLiteral("datum"));
        if (!d.value(QStringLiteral("vorschlag")).isNull())
            z.vorschlag = _zahl(d, QStringLiteral("vorschlag"), 1, 6);
        // operator[] creates the pupil's pair with both slots empty at the first mention. A filled
        // slot therefore means a second entry for the same pupil and moment, which is refused so
        // that the later one can't silently replace the earlier. One entry for the half-year and
        // one for the year are fine.
        std::optional<Entscheidung>& platz = g.entscheidungen[schueler][zeitpunkt];
        if (platz)
            _schaden(QStringLiteral("eine Zeugnisnote steht doppelt"));
        platz = z;
    }

    // The check speaks in Fehler, with whole sentences. It becomes a Schaden here so that it takes
    // the same way out as the other reasons, and its full stop is cut off because _lesefehler sets
    // its own.
    try {
        pruefe_lerngruppe(g);
    } catch (const Fehler& f) {
        QString grund = f.beschreibung();
        if (grund.endsWith(QLatin1Char('.')))
            grund.chop(1);
        _schaden(grund);
    }
    return g;
}

// Returned and not thrown, because liste_notenbuecher only needs its text while the other callers
// throw it.
Fehler _lesefehler(const QString& pfad, const QString& grund) {
    return Fehler(QStringLiteral("Das Notenbuch „%1“ kann nicht geöffnet werden: %2. Die Datei "
                                 "bleibt unverändert.")
                      .arg(QDir::toNativeSeparators(pfad), grund));
}

} // namespace

QString notenbuecher_ordner() {
    return datenpfad(NOTENBUECHER_ORDNER);
}

// The name comes from the id alone, so changing the class, subject or school year keeps the same
// file. The id must have been checked before it is used as part of a path.
QString notenbuch_pfad(const Lerngruppe& gruppe) {
    return notenbuecher_ordner() + QLatin1Char('/') + gruppe.id + QStringLiteral(".json");
}

// Throws Fehler for a group that fails the check, before anything is built. The field names must
// be exactly those _lies asks for, and a new field also needs a new version there, as files
// without it would otherwise be refused.
QByteArray notenbuch_json(const Lerngruppe& g) {
    pruefe_lerngruppe(g);
    const Regeln& r = g.regeln;
    QJsonArray bereiche;
    for (const Bereich& b : r.bereiche)
        bereiche.append(
            QJsonObject{{QStringLiteral("name"), b.name}, {QStringLiteral("gewicht"), b.gewicht}});
    QJsonArray arten;
    for (const ArtVorgabe& a : r.arten)
        arten.append(QJsonObject{{QStringLiteral("art"), a.art},
                                 {QStringLiteral("bereich"), a.bereich},
                                 {QStringLiteral("gewicht"), a.gewicht}});
    const QJsonObject regeln{{QStringLiteral("vorlage"), r.vorlage},
                             {QStringLiteral("geaendert"), r.geaendert},
                             {QStringLiteral("bereiche"), bereiche},
                             {QStringLiteral("bayern_gso"), r.bayern_gso},
                             {QStringLiteral("tendenz"), TENDENZEN.at(qsizetype(r.tendenz))},
                             {QStringLiteral("rundung"), RUNDUNGEN.at(qsizetype(r.rundung))},
                             {QStringLiteral("grenzfall_von"), r.grenzfall_von},
                             {QStringLiteral("grenzfall_bis"), r.grenzfall_bis},
                             {QStringLiteral("jahr"), JAHRESMODI.at(qsizetype(r.jahr))},
                             {QStringLiteral("mindestnoten"), r.mindestnoten},
                             {QStringLiteral("arten"), arten}};

    QJsonArray schueler;
    for (const NotenbuchSchueler& s : g.schueler)
        schueler.append(QJsonObject{
            {QStringLiteral("id"), s.id},
            {QStringLiteral("anzeigename"), s.anzeigename},
            {QStringLiteral("nachname"), s.nachname},
            {QStringLiteral("vorname"), s.vorname},
            {QStringLiteral("schul_id"), s.schul_id},
            {QStringLiteral("bemerkung"), s.bemerkung},
            {QStringLiteral("ausgetreten"), s.ausgetreten},
            {QStringLiteral("mitteilung_halbjahr"), _datum_oder_null(s.mitteilung[0])},
            {QStringLiteral("mitteilung_schuljahr"), _datum_oder_null(s.mitteilung[1])}});
    // One column is enough: if a single one has a source or a link, the field is written for all
    // columns, since the reader expects the same fields in each.
    bool mit_herkunft = false, mit_verknuepfung = false;
    for (const Leistung& l : g.leistungen) {
        mit_herkunft = mit_herkunft || !l.herkunft.isEmpty();
        mit_verknuepfung = mit_verknuepfung || !l.klassenarbeit.isEmpty();
    }
    // Version 3 includes version 2's field. A group with one linked column and no grade from the
    // logs is written as version 3, and its columns carry an empty "herkunft" object, without
    // which _lies would refuse the file.
    mit_herkunft = mit_herkunft || mit_verknuepfung;
    QJsonArray leistungen;
    for (const Leistung& l : g.leistungen) {
        // A linked column's grades are the sheet's: read from it, never kept.
        QJsonObject noten;
        // For a linked column the condition is false at once and the object stays empty. It is
        // written all the same, because the reader requires "noten" in every column.
        for (auto it = l.noten.cbegin(); l.klassenarbeit.isEmpty() && it != l.noten.cend(); ++it)
            noten.insert(it.key(), it.value());
        QJsonObject leistung{
            {QStringLiteral("id"), l.id},           {QStringLiteral("datum"), _datum_text(l.datum)},
            {QStringLiteral("bereich"), l.bereich}, {QStringLiteral("art"), l.art},
            {QStringLiteral("titel"), l.titel},     {QStringLiteral("gewicht"), l.gewicht},
            {QStringLiteral("noten"), noten}};
        if (mit_herkunft) {
            QJsonObject herkunft;
            // The hash's order does no harm here: QJsonObject keeps its keys sorted. Only arrays
            // need an order of their own, as with the decisions below.
            for (auto it = l.herkunft.cbegin(); it != l.herkunft.cend(); ++it)
                herkunft.insert(it.key(), QJsonObject{{QStringLiteral("protokoll"),
                                                       PROTOKOLLE.at(qsizetype(it->protokoll))},
                                                      {QStringLiteral("stempel"), it->stempel},
                                                      {QStringLiteral("name"), it->name},
                                                      {QStringLiteral("wert"), it->wert}});
            leistung.insert(QStringLiteral("herkunft"), herkunft);
        }
        if (mit_verknuepfung)
            leistung.insert(QStringLiteral("klassenarbeit"), l.klassenarbeit);
        leistungen.append(leistung);
    }
    // In the pupils' order, the half-year first, so the bytes don't depend
    // on a hash's order.
    QJsonArray entscheidungen;
    for (const NotenbuchSchueler& s : g.schueler) {
        const auto it = g.entscheidungen.constFind(s.id);
        if (it == g.entscheidungen.cend())
            continue;
        // The slot number is also the index into ZEITPUNKTE. Empty slots are skipped, so a pupil
        // adds at most two entries, which keeps the list within the reader's limit.
        for (std::size_t z = 0; z < 2; ++z) {
            const std::optional<Entscheidung>& e = (*it)[z];
            if (!e)
                continue;
            entscheidungen.append(
                QJsonObject{{QStringLiteral("schueler"), s.id},
                            {QStringLiteral("zeitpunkt"), ZEITPUNKTE.at(qsizetype(z))},
                            {QStringLiteral("note"), e->note},
                            {QStringLiteral("begruendung"), e->begruendung},
                            {QStringLiteral("datum"), _datum_text(e->datum)},
                            {QStringLiteral("vorschlag"),
                             e->vorschlag ? QJsonValue(*e->vorschlag) : QJsonValue()}});
        }
    }

    // The lowest version whose fields are enough. The link is asked first because mit_herkunft is
    // true for a linked group as well.
    const QJsonObject o{{QStringLiteral("format"), FORMAT},
                        {QStringLiteral("version"), mit_verknuepfung ? FORMAT_VERSION
                                                    : mit_herkunft   ? 2
                                                                     : 1},
                        {QStringLiteral("id"), g.id},
                        {QStringLiteral("schuljahr"), g.schuljahr},
                        {QStringLiteral("klasse"), g.klasse},
                        {QStringLiteral("fach"), g.fach},
                        {QStringLiteral("kurs"), g.kurs},
                        {QStringLiteral("halbjahr_ende"), _datum_text(g.halbjahr_ende)},
                        {QStringLiteral("regeln"), regeln},
                        {QStringLiteral("schueler"), schueler},
                        {QStringLiteral("leistungen"), leistungen},
                        {QStringLiteral("entscheidungen"), entscheidungen}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// The path serves only the message; nothing is opened here. Schaden doesn't get past this point,
// so callers have to deal with Fehler only.
Lerngruppe notenbuch_aus_json(const QByteArray& inhalt, const QString& pfad) {
    try {
        return _lies(inhalt);
    } catch (const Schaden& s) {
        throw _lesefehler(pfad, s.grund);
    }
}

namespace {

// The gradebooks' folder, made private to the user like the data folder.
void _lege_ordner_an() {
    const QString ordner = notenbuecher_ordner();
    if (!plattform::lege_eigenen_ordner_an(ordner))
        throw Fehler(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.")
                         .arg(QDir::toNativeSeparators(ordner)));
}

} // namespace

// Takes no lock itself; holding one through NotenbuchSperre is up to the caller.
void speichere_notenbuch(const Lerngruppe& gruppe) {
    // The bytes first: a group beyond the limits is refused before the
    // folder or a file is touched.
    const QByteArray inhalt = notenbuch_json(gruppe);
    erstelle_datenverzeichnis();
    _lege_ordner_an();
    schreibe_datei(notenbuch_pfad(gruppe), inhalt);
}

// Locks the path the group is saved under. The folder is created first, so a new group can be
// locked before its first save.
void NotenbuchSperre::nimm(const Lerngruppe& gruppe) {
    // The lock held so far is given up first. If any later step throws, the object holds no lock
    // at all, not the earlier one.
    m_sperre.reset();
    pruefe_lerngruppe(gruppe);
    erstelle_datenverzeichnis();
    _lege_ordner_an();
    auto sperre = std::make_unique<plattform::PfadSperre>();
    const plattform::Ergebnis e = sperre->nimm(notenbuch_pfad(gruppe));
    if (!e) {
        const QString name = QDir::toNativeSeparators(notenbuch_pfad(gruppe));
        // A lock held elsewhere gets its own message, since the user can solve that by closing the
        // other window; other failures are reported with the platform's reason.
        if (e.art == plattform::Ergebnis::Art::Gesperrt)
            throw Fehler(QStringLiteral("Das Notenbuch „%1“ ist schon geöffnet, in einem anderen "
                                        "Fenster oder einem zweiten Zensurwerk.")
                             .arg(name));
        throw Fehler(QStringLiteral("Das Notenbuch „%1“ kann nicht gesperrt werden: %2.")
                         .arg(name, grund_text(e)));
    }
    // Kept only once it has been taken; on the throws above the local object is destroyed and
    // m_sperre stays empty.
    m_sperre = std::move(sperre);
}

// The size limit is handed to the reading function, so a file that is too large is refused before
// any parsing. Failures in reading and in parsing both end in the message of _lesefehler.
Lerngruppe lade_notenbuch(const QString& pfad) {
    QByteArray inhalt;
    const plattform::Ergebnis e =
        plattform::lies_gewoehnliche_datei(pfad, NOTENBUCH_HOECHSTENS, inhalt);
    if (!e) {
        const QString grund =
            e.art == plattform::Ergebnis::Art::ZuGross
                ? QStringLiteral("sie ist größer als %1").arg(groesse_text(NOTENBUCH_HOECHSTENS))
                : grund_text(e);
        throw _lesefehler(pfad, grund);
    }
    return notenbuch_aus_json(inhalt, pfad);
}

// One damaged file doesn't stop the list: its Fehler is caught and it gets an entry with the error
// text and no group. A missing folder gives an empty list, as before the first save.
std::vector<GespeichertesNotenbuch> liste_notenbuecher() {
    const QString ordner = notenbuecher_ordner();
    const QDir dir(ordner);
    if (!dir.exists())
        return {};
    static const QRegularExpression name_muster(QString::fromLatin1(NOTENBUCH_DATEI_MUSTER));
    std::vector<GespeichertesNotenbuch> liste;
    // Hidden and system files are included so that a gradebook with such an attribute still shows
    // up. Sorting by name gives the stable sort below a fixed starting order.
    const QStringList namen = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : namen) {
        if (!name_muster.match(name).hasMatch())
            continue;
        GespeichertesNotenbuch n;
        n.pfad = dir.filePath(name);
        try {
            n.gruppe = lade_notenbuch(n.pfad);
            // A file renamed by hand would be saved under another name.
            if (n.gruppe->id + QStringLiteral(".json") != name) {
                // The group was read without error but is dropped, because the sort below takes an
                // entry with a group as a usable one. Example: a file "ffffffff.json" with the id
                // "0a1b2c3d" would be saved as "0a1b2c3d.json", leaving two files.
                n.gruppe.reset();
                n.fehler = _lesefehler(n.pfad, QStringLiteral("ihr Name passt nicht zur Kennung"))
                               .beschreibung();
            }
        } catch (const Fehler& f) {
            n.fehler = f.beschreibung();
        }
        liste.push_back(std::move(n));
    }
    // The filter accepts only targets named like a gradebook, so remains of other files in the
    // folder are left alone. The lambda needs no capture because name_muster is static.
    entferne_temporaere_reste(
        ordner, [](const QString& ziel) { return name_muster.match(ziel).hasMatch(); });
    // Readable gradebooks come first, then the latest school year, then class and subject. The
    // comparisons are by text: "2027/28" comes before "2026/27" since the years have equal length,
    // while class "10a" comes before "5b". Groups equal in all three keep the order of their file
    // names.
    std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) {
        if (a.gruppe.has_value() != b.gruppe.has_value())
            return a.gruppe.has_value();
        // Past the first test both entries have a group or neither has, so checking one is enough
        // before both are dereferenced below.
        if (!a.gruppe)
            return a.pfad < b.pfad;
        if (a.gruppe->schuljahr != b.gruppe->schuljahr)
            return a.gruppe->schuljahr > b.gruppe->schuljahr;
        if (a.gruppe->klasse != b.gruppe->klasse)
            return a.gruppe->klasse < b.gruppe->klasse;
        return a.gruppe->fach < b.gruppe->fach;
    });
    return liste;
}

} // namespace zw
