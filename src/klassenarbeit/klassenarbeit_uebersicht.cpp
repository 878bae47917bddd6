/*
 * Writes a short summary at the start of a sheet file and reads it back to fill the list of
 * sheets. When saving, mit_uebersicht puts the summary in front of the other members of the
 * finished JSON text. When listing, the start and end of each file are read; a summary that passes
 * every check is used if the end looks complete, and without one the whole sheet is parsed and
 * uebersicht_von computes the same fields. A failed read becomes an error text in that file's row,
 * so the remaining files are still listed.
 */
#include "klassenarbeit/klassenarbeit_uebersicht.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/json_datei.h"
#include "common/pfade.h"
#include "common/zahlen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "plattform/dateien.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace zw {

namespace {

const QString FORMAT = QStringLiteral("Zensurwerk-Klassenarbeit");
// Includes the quotes, because it is both written into the file and compared with the file's bytes
// as it stands.
const QByteArray MEMBER = QByteArrayLiteral("\"uebersicht\"");

// These words are stored in files and compared on reading; if one changes, summaries already
// written with it no longer match and their sheets are read whole.
QString _modus_text(Modus m) {
    return m == Modus::Punkte ? QStringLiteral("punkte") : QStringLiteral("diktat");
}

bool _hat_wert(const Schueler& s) {
    if (!trimme(s.wert).isEmpty())
        return true;
    return std::any_of(s.aufgaben.begin(), s.aufgaben.end(),
                       [](const QString& a) { return !trimme(a).isEmpty(); });
}

// Has to agree with _lies_uebersicht, which rejects the summary if a member is missing or of
// another kind. A version other than 2 or 3 is written without complaint, but then each listing
// falls back to the whole file.
QJsonObject _uebersicht_json(const Klassenarbeit& b, int version) {
    const KlassenarbeitUebersicht u = uebersicht_von(b);
    return QJsonObject{
        {QStringLiteral("format"), FORMAT},
        {QStringLiteral("version"), version},
        {QStringLiteral("id"), u.id},
        {QStringLiteral("modus"), _modus_text(u.modus)},
        {QStringLiteral("titel"), u.titel},
        {QStringLiteral("fach"), u.fach},
        {QStringLiteral("thema"), u.thema},
        {QStringLiteral("klasse"), u.klasse},
        {QStringLiteral("datum"), u.datum.toString(Qt::ISODate)},
        {QStringLiteral("angelegt"), u.angelegt.toString(Qt::ISODate)},
        {QStringLiteral("eingetragen_am"),
         u.eingetragen_am ? QJsonValue(u.eingetragen_am->toString(Qt::ISODate)) : QJsonValue()},
        {QStringLiteral("geaendert_nach_eintrag"), u.geaendert_nach_eintrag},
        {QStringLiteral("schueler"), u.schueler}};
}

bool _ist_leer(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The summary object's bytes when the file begins with it: "{", then
// "uebersicht" as the first member, whose object ends within `kopf`.
std::optional<QByteArray> _uebersicht_im_kopf(const QByteArray& kopf) {
    qsizetype i = 0;
    const auto ueberspringe = [&] {
        while (i < kopf.size() && _ist_leer(kopf[i]))
            ++i;
    };
    ueberspringe();
    if (i >= kopf.size() || kopf[i] != '{')
        return std::nullopt;
    ++i;
    ueberspringe();
    // The index is at most the size here, so sliced is valid even at the very end, where it gives
    // an empty view that doesn't match.
    if (!QByteArrayView(kopf).sliced(i).startsWith(MEMBER))
        return std::nullopt;
    i += MEMBER.size();
    ueberspringe();
    if (i >= kopf.size() || kopf[i] != ':')
        return std::nullopt;
    ++i;
    ueberspringe();
    if (i >= kopf.size() || kopf[i] != '{')
        return std::nullopt;
    const qsizetype beginn = i;
    // Both kinds of bracket share one depth count; a mismatched pair is left for the JSON parser
    // to refuse. Brackets inside strings don't count: in {"titel":"a}b"} the first } is skipped
    // and the last one brings the depth from 1 to 0.
    int tiefe = 0;
    bool im_text = false;
    for (; i < kopf.size(); ++i) {
        const char c = kopf[i];
        if (im_text) {
            if (c == '\\')
                ++i; // the escaped character
            else if (c == '"')
                im_text = false;
        } else if (c == '"') {
            im_text = true;
        } else if (c == '{' || c == '[') {
            ++tiefe;
        } else if (c == '}' || c == ']') {
            if (--tiefe == 0)
                return kopf.mid(beginn, i + 1 - beginn);
        }
    }
    // The object doesn't close within the head, so it can't be used.
    return std::nullopt;
}

// The summary read strictly; anything unexpected gives none (the whole
// file is then read and judged).
std::optional<KlassenarbeitUebersicht> _lies_uebersicht(const QByteArray& bytes) {
    // The reason for a failed parse is dropped, since the caller then reads the whole file and
    // reports from there.
    const std::variant<QJsonObject, QString> gelesen = json_objekt_der_datei(bytes);
    const QJsonObject* o = std::get_if<QJsonObject>(&gelesen);
    if (!o)
        return std::nullopt;
    const QJsonValue version = o->value(QStringLiteral("version"));
    if (o->value(QStringLiteral("format")) != QJsonValue(FORMAT) || !version.isDouble() ||
        (version.toDouble() != 2 && version.toDouble() != 3))
        return std::nullopt;
    // Collects the result of the checks: a wrong field yields an empty or default value and
    // reading goes on, but the summary is discarded at the end.
    bool gut = true;
    const auto text = [&](const char* name) {
        const QJsonValue v = o->value(QLatin1String(name));
        gut = gut && v.isString();
        return v.toString();
    };
    KlassenarbeitUebersicht u;
    u.id = text("id");
    static const QRegularExpression id_muster(QStringLiteral("^[0-9a-f]{8}$"));
    gut = gut && id_muster.match(u.id).hasMatch();
    const QString modus = text("modus");
    if (modus == _modus_text(Modus::Diktat))
        u.modus = Modus::Diktat;
    else
        gut = gut && modus == _modus_text(Modus::Punkte);
    u.titel = text("titel");
    u.fach = text("fach");
    u.thema = text("thema");
    u.klasse = text("klasse");
    u.datum = QDate::fromString(text("datum"), Qt::ISODate);
    u.angelegt = QDateTime::fromString(text("angelegt"), Qt::ISODate);
    gut = gut && u.datum.isValid() && u.angelegt.isValid();
    // The member must be present: null means not entered, while a missing member is undefined in
    // Qt, not null, and is rejected.
    const QJsonValue eingetragen = o->value(QStringLiteral("eingetragen_am"));
    if (eingetragen.isString()) {
        u.eingetragen_am = QDateTime::fromString(eingetragen.toString(), Qt::ISODate);
        gut = gut && u.eingetragen_am->isValid();
    } else {
        gut = gut && eingetragen.isNull();
    }
    const QJsonValue geaendert = o->value(QStringLiteral("geaendert_nach_eintrag"));
    gut = gut && geaendert.isBool();
    u.geaendert_nach_eintrag = geaendert.toBool();
    const QJsonValue schueler = o->value(QStringLiteral("schueler"));
    // The default of -1 makes a value that isn't a number fail the range check. A fraction fails
    // the last comparison: 24.5 becomes 24, which is not equal to 24.5.
    const double n = schueler.toDouble(-1);
    gut = gut && schueler.isDouble() && n >= 0 && n <= KLASSENARBEIT_HOECHSTENS_ZEILEN &&
          n == double(int(n));
    u.schueler = int(n);
    if (!gut)
        return std::nullopt;
    return u;
}

// A file the atomic save wrote ends with the top object's "}"; one cut short
// (copied half-way) does not.
bool _endet_vollstaendig(const QByteArray& ende) {
    // Trailing white space is skipped, so "}\n" counts as complete; an empty or blank end doesn't.
    qsizetype i = ende.size();
    while (i > 0 && _ist_leer(ende[i - 1]))
        --i;
    return i > 0 && ende[i - 1] == '}';
}

// Both values go into one arg call, so a path that itself contains "%2" isn't filled in with the
// reason.
QString _lesefehler(const QString& pfad, const QString& grund) {
    return QStringLiteral("Die Klassenarbeit „%1“ kann nicht geöffnet werden: %2. Die Datei "
                          "bleibt unverändert.")
        .arg(QDir::toNativeSeparators(pfad), grund);
}

// The summary of the sheet in `bytes`, the whole file.
void _aus_dem_ganzen(GelisteteKlassenarbeit& g, const QByteArray& bytes) {
    // Sets either the summary or the error text, so one damaged sheet doesn't stop the list.
    try {
        g.uebersicht = uebersicht_von(klassenarbeit_aus_json(bytes, g.pfad));
    } catch (const Fehler& f) {
        g.fehler = f.beschreibung();
    }
}

// Without a usable summary: the whole file, as lade_klassenarbeit reads it.
void _lies_ganz(GelisteteKlassenarbeit& g) {
    const BegrenztGelesen gelesen = lies_begrenzte_datei(g.pfad, KLASSENARBEIT_HOECHSTENS);
    // Added to the bytes already counted for the head and the end: a file of 40000 bytes with
    // 16384 and 64 read before comes to 56448.
    g.gelesen += gelesen.bytes.size();
    if (!gelesen) {
        g.fehler =
            _lesefehler(g.pfad, gelesen.zu_gross() ? zu_gross_text(KLASSENARBEIT_HOECHSTENS,
                                                                   QStringLiteral("sie"), QString())
                                                   : gelesen.grund);
        return;
    }
    _aus_dem_ganzen(g, gelesen.bytes);
}

} // namespace

KlassenarbeitUebersicht uebersicht_von(const Klassenarbeit& b) {
    KlassenarbeitUebersicht u;
    u.id = b.id;
    u.modus = b.modus;
    u.titel = b.titel;
    u.fach = b.fach;
    u.thema = b.thema;
    u.klasse = b.klasse;
    u.datum = b.datum;
    u.angelegt = b.angelegt;
    u.eingetragen_am = b.eingetragen_am;
    u.geaendert_nach_eintrag = b.geaendert_nach_eintrag;
    // Counts pupils rather than rows: of a named row, a row with just a value and a blank row, two
    // count.
    u.schueler = int(std::count_if(b.zeilen.begin(), b.zeilen.end(), [](const Schueler& s) {
        return !trimme(s.name).isEmpty() || _hat_wert(s);
    }));
    return u;
}

// The summary is inserted as text because QJsonObject orders its keys by name, which would put
// "aufgaben" before "uebersicht". "{\n    "aufgaben"…" becomes "{\n    "uebersicht": {…},\n
// "aufgaben"…". An empty object comes back unchanged, since the added comma would have no member
// after it; so does text that doesn't start with "{\n".
QByteArray mit_uebersicht(const Klassenarbeit& blatt, int version, const QByteArray& json) {
    const QByteArray anfang = QByteArrayLiteral("{\n");
    if (!json.startsWith(anfang) || json.startsWith("{\n}"))
        return json;
    return anfang + "    " + MEMBER + ": " +
           QJsonDocument(_uebersicht_json(blatt, version)).toJson(QJsonDocument::Compact) + ",\n" +
           json.mid(anfang.size());
}

std::optional<KlassenarbeitUebersicht> uebersicht_aus_kopf(const QByteArray& kopf) {
    const std::optional<QByteArray> objekt = _uebersicht_im_kopf(kopf);
    return objekt ? _lies_uebersicht(*objekt) : std::nullopt;
}

GelisteteKlassenarbeit lies_gelistete_klassenarbeit(const QString& pfad) {
    GelisteteKlassenarbeit g;
    g.pfad = pfad;
    plattform::AnfangUndEnde teile;
    const plattform::Ergebnis e = plattform::lies_anfang_und_ende(
        pfad, KLASSENARBEIT_KOPF_HOECHSTENS, KLASSENARBEIT_ENDE_LESEN, teile);
    if (!e) {
        g.fehler = _lesefehler(pfad, grund_text(e));
        return g;
    }
    g.gelesen = teile.anfang.size() + teile.ende.size();
    // Larger than a sheet may be: the whole read refuses it by its size.
    std::optional<KlassenarbeitUebersicht> u;
    if (teile.groesse <= KLASSENARBEIT_HOECHSTENS)
        u = uebersicht_aus_kopf(teile.anfang);
    // Comes before the check of the file's end, because parsing the whole file finds a missing end
    // by itself.
    if (!u) {
        // A file no longer than the head is in hand whole already.
        if (teile.anfang.size() == teile.groesse)
            _aus_dem_ganzen(g, teile.anfang);
        else
            _lies_ganz(g);
        return g;
    }
    // With a summary from the head the rest of the file is never parsed, so its last bytes are the
    // only sign here that it was cut short.
    if (!_endet_vollstaendig(teile.ende)) {
        g.fehler = _lesefehler(pfad, QStringLiteral("sie ist unvollständig (ihr Ende fehlt)"));
        return g;
    }
    g.uebersicht = std::move(u);
    g.aus_dem_kopf = true;
    return g;
}

QStringList klassenarbeit_dateien(const QString& ordner) {
    const QDir dir(ordner);
    if (!dir.exists())
        return {};
    // Also decides which leftovers may be deleted: the callback tests the name of the file a
    // temporary one was meant to become. The cleanup runs before the folder is listed.
    static const QRegularExpression name_muster(QString::fromUtf8(KLASSENARBEIT_DATEI_MUSTER));
    // Only the program's temporary files of sheets: a copy such as
    // "<sheet>.json.backup" stays.
    entferne_temporaere_reste(
        ordner, [](const QString& ziel) { return name_muster.match(ziel).hasMatch(); });
    QStringList pfade;
    // Hidden and system files are included, so a sheet with such an attribute still appears.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (name_muster.match(name).hasMatch())
            pfade << dir.filePath(name);
    return pfade;
}

bool steht_vor(const GelisteteKlassenarbeit& a, const GelisteteKlassenarbeit& b) {
    // Once this has passed, both rows have a summary or neither has, which the dereferences below
    // rely on.
    if (a.uebersicht.has_value() != b.uebersicht.has_value())
        return a.uebersicht.has_value();
    if (!a.uebersicht)
        return a.pfad < b.pfad;
    // The later date comes first: 2026-12-16 stands before 2026-12-09. On equal dates the later
    // creation time wins, and the path settles what is left, so the order doesn't change between
    // calls.
    if (a.uebersicht->datum != b.uebersicht->datum)
        return a.uebersicht->datum > b.uebersicht->datum;
    if (a.uebersicht->angelegt != b.uebersicht->angelegt)
        return a.uebersicht->angelegt > b.uebersicht->angelegt;
    return a.pfad < b.pfad;
}

std::vector<GelisteteKlassenarbeit> liste_klassenarbeiten_kurz() {
    std::vector<GelisteteKlassenarbeit> liste;
    // An unreadable file still gets its row, with the reason in fehler, and steht_vor moves it to
    // the end.
    for (const QString& pfad : klassenarbeit_dateien(klassenarbeiten_ordner()))
        liste.push_back(lies_gelistete_klassenarbeit(pfad));
    std::stable_sort(liste.begin(), liste.end(), steht_vor);
    return liste;
}

} // namespace zw
