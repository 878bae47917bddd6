/*
 * Turns a class sheet into JSON bytes and back, and keeps each sheet as a file of its own in one
 * folder. Reading goes through _lies, which stops at the first damaged field with a Schaden;
 * klassenarbeit_aus_json turns that into a Fehler naming the file. Saving checks the limits, makes
 * the bytes, creates the folder and only then writes. A window opens a sheet with a
 * KlassenarbeitDatei that remembers the path and the bytes read; saving with it compares those
 * bytes with the disk first, so opening has to come before saving. The approval limit is also kept
 * as a setting, which fills in for sheets that lack their own.
 */
#include "klassenarbeit/klassenarbeit_datei.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/json_datei.h"
#include "common/pfade.h"
#include "common/text.h"
#include "common/uhr.h"
#include "common/zahlen.h"
#include "klassenarbeit/eintragen.h"
#include "klassenarbeit/klassenarbeit_uebersicht.h"
#include "plattform/plattform.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zw {

namespace {

// Written into each sheet file and compared on reading, so with another text here the files
// already saved would be refused.
const QString FORMAT = QStringLiteral("Zensurwerk-Klassenarbeit");
// Version 2 added the rows' ids, the records entered per row id and the
// pending entry; a file of version 1 is still read (see _lies). Version 3
// adds the gradebook group the sheet belongs to ("lerngruppe") and each
// row's pupil of it ("schueler_id"); a sheet without a group is still
// written as version 2, so the earlier program reads it.
constexpr int FORMAT_VERSION = 3;
// Version 1 has its own row limit for reading. Saving checks KLASSENARBEIT_HOECHSTENS_ZEILEN
// instead, so an old file with more rows than that opens but cannot be saved until rows are
// removed.
constexpr qsizetype HOECHSTENS_ZEILEN_VERSION_1 = 10000;

// Eight lower-case hex digits, used for sheet, group and pupil ids. The sheet's id becomes part of
// the file name in klassenarbeit_pfad, so this pattern also keeps slashes and dots from a file's
// content out of the path.
const QRegularExpression& _id_muster() {
    static const QRegularExpression muster(QStringLiteral("^[0-9a-f]{8}$"));
    return muster;
}

// Sixteen digits, for row ids and for the keys of the entry records. The different length means a
// sheet or pupil id is never accepted as a row id.
const QRegularExpression& _zeilen_id_muster() {
    static const QRegularExpression muster(QStringLiteral("^[0-9a-f]{16}$"));
    return muster;
}

// _lies compares the file's text with the results of this function, so writing and reading share
// one spelling.
QString _modus_text(Modus m) {
    return m == Modus::Punkte ? QStringLiteral("punkte") : QStringLiteral("diktat");
}

QString _form_schluessel(DurchschnittsForm f) {
    return form_zeile(f).schluessel;
}

// Qt::ISODate keeps whole seconds only: a time with milliseconds does not compare equal to itself
// after saving and loading.
QString _zeit_text(const QDateTime& t) {
    return t.toString(Qt::ISODate);
}

// A damaged file: the reason, which the caller wraps with the file's name.
struct Schaden {
    // A clause without a full stop, because _lesefehler puts it after a colon and ends the
    // sentence itself.
    QString grund;
};

// Being noreturn lets the callers go on without an else after a failed check, as _feld does when
// it dereferences its iterator.
[[noreturn]] void _schaden(const QString& grund) {
    throw Schaden{grund};
}

// Only an absent field is damage here. A null is returned like any other value, so a caller can
// give it a meaning, as _lies does for "eingetragen_am".
QJsonValue _feld(const QJsonObject& o, const QString& name) {
    const auto it = o.constFind(name);
    if (it == o.constEnd())
        _schaden(QStringLiteral("das Feld „%1“ fehlt").arg(name));
    return *it;
}

// Numbers are not converted to text, but an empty string passes; a field that must not be empty
// needs its own check afterwards.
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
        // A text that is no number makes this throw a Fehler. It is turned into a Schaden so that
        // the message gets the file's name like the other reasons.
        return lese_zahl_ohne_komma(v.toString());
    } catch (const Fehler&) {
        _schaden(QStringLiteral("eine Grenze des Schlüssels ist keine Zahl"));
    }
}

// The records per row id: {"<id>": {"name": …, …}, …}.
std::map<QString, EintragsDatensatz> _datensaetze(const QJsonObject& o, const QString& name) {
    const QJsonValue v = _feld(o, name);
    if (!v.isObject())
        _schaden(QStringLiteral("das Feld „%1“ ist kein Objekt").arg(name));
    const QJsonObject liste = v.toObject();
    // The size is checked before the loop, so an oversized object is refused without its records
    // being copied.
    if (liste.size() > KLASSENARBEIT_HOECHSTENS_ZEILEN)
        _schaden(QStringLiteral("das Feld „%1“ hat zu viele Einträge").arg(name));
    std::map<QString, EintragsDatensatz> ergebnis;
    for (auto it = liste.constBegin(); it != liste.constEnd(); ++it) {
        if (!_zeilen_id_muster().match(it.key()).hasMatch())
            _schaden(QStringLiteral("eine Kennung im Feld „%1“ ist ungültig").arg(name));
        if (!it.value().isObject())
            _schaden(QStringLiteral("ein Eintrag im Feld „%1“ ist kein Objekt").arg(name));
        const QJsonObject d = it.value().toObject();
        // The values are matched to the record by position and all of them are texts, so two
        // swapped lines would still compile and put, say, the grade into the value.
        ergebnis[it.key()] = {
            _text(d, QStringLiteral("name")),   _text(d, QStringLiteral("was")),
            _text(d, QStringLiteral("art")),    _text(d, QStringLiteral("wert")),
            _text(d, QStringLiteral("note")),   _text(d, QStringLiteral("beschreibung")),
            _text(d, QStringLiteral("stempel"))};
    }
    return ergebnis;
}

// The field names have to match those read in _datensaetze, which refuses a record that lacks one
// of them.
QJsonObject _datensaetze_json(const std::map<QString, EintragsDatensatz>& liste) {
    QJsonObject o;
    for (const auto& [id, d] : liste)
        o.insert(id, QJsonObject{{QStringLiteral("name"), d.name},
                                 {QStringLiteral("was"), d.was},
                                 {QStringLiteral("art"), d.art},
                                 {QStringLiteral("wert"), d.wert},
                                 {QStringLiteral("note"), d.note},
                                 {QStringLiteral("beschreibung"), d.beschreibung},
                                 {QStringLiteral("stempel"), d.stempel}});
    return o;
}

// The order of the steps matters: the mode is read before the key, whose entries look different in
// each mode, and the tasks before the rows, whose values are counted against them. Nothing is
// returned from a file that is damaged halfway, since each failed check throws.
Klassenarbeit _lies(const QByteArray& inhalt) {
    const std::variant<QJsonObject, QString> gelesen = json_objekt_der_datei(inhalt);
    if (const QString* grund = std::get_if<QString>(&gelesen))
        _schaden(*grund);
    const QJsonObject& o = std::get<QJsonObject>(gelesen);
    if (o.value(QStringLiteral("format")) != QJsonValue(FORMAT))
        _schaden(QStringLiteral("sie ist keine Klassenarbeit dieses Programms"));
    const QJsonValue version = o.value(QStringLiteral("version"));
    // The number is compared exactly as a double, so 2.5 is refused and not rounded to a known
    // version.
    if (!version.isDouble() || (version.toDouble() != 1 && version.toDouble() != 2 &&
                                version.toDouble() != FORMAT_VERSION))
        _schaden(
            QStringLiteral("sie hat eine andere Version (erwartet: bis %1)").arg(FORMAT_VERSION));
    const bool version_1 = version.toDouble() == 1;
    // Version 2 lies between the two flags: its rows have ids, but neither group nor pupil ids are
    // read from it.
    const bool mit_gruppe = version.toDouble() >= 3;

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
    // The text may look like a date and still name none, such as a 30 February; the parser then
    // returns an invalid date.
    if (!b.datum.isValid())
        _schaden(QStringLiteral("das Datum ist ungültig"));
    // In version 3 the field must be there but may be empty: klassenarbeit_json also chooses that
    // version when only a row is linked to a pupil.
    if (mit_gruppe) {
        b.lerngruppe = _text(o, QStringLiteral("lerngruppe"));
        if (!b.lerngruppe.isEmpty() && !_id_muster().match(b.lerngruppe).hasMatch())
            _schaden(QStringLiteral("die Kennung der Lerngruppe ist ungültig"));
    }
    b.maximalpunkte = _text(o, QStringLiteral("maximalpunkte"));
    b.angelegt = _zeit(_text(o, QStringLiteral("angelegt")), QStringLiteral("angelegt"));
    // Null means the sheet has not been entered yet. The field itself is required, so a file that
    // lost it is reported and not taken for an open sheet.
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
    // Read without _feld because this field may be absent; the sheet then takes the limit from the
    // settings. A value that is present but unknown is damage and does not fall back to the
    // setting.
    const QJsonValue grenze = o.value(QStringLiteral("genehmigungsgrenze"));
    if (grenze.isUndefined()) {
        b.grenze = lade_genehmigungsgrenze();
    } else {
        bool grenze_bekannt = false;
        for (const GrenzZeile& g : genehmigungsgrenzen()) {
            if (grenze == QJsonValue(g.schluessel)) {
                b.grenze = g.grenze;
                grenze_bekannt = true;
            }
        }
        if (!grenze_bekannt)
            _schaden(QStringLiteral("die Genehmigungsgrenze „%1“ ist unbekannt")
                         .arg(grenze.isString() ? grenze.toString() : QStringLiteral("?")));
    }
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
            // A value that is no number becomes -1 and fails the range check. A grade has to be
            // whole, from 1 to 6, and stand only once: 2.5 fails because its floor is 2, and a
            // second 2 fails because the key already holds one.
            const double note = paar[0].toDouble(-1);
            if (!paar[0].isDouble() || note != std::floor(note) || note < 1 || note > 6 ||
                b.schluessel.count(int(note)))
                _schaden(QStringLiteral("eine Note des Schlüssels ist ungültig"));
            b.schluessel[int(note)] = _grenze(paar[1]);
        } else {
            // The codes of a dictation are free text, so only the type and duplicates are checked.
            // Their length and number are limited on saving, by klassenarbeit_grenzen_fehler.
            if (!paar[0].isString() || b.grenzen.enthaelt(paar[0].toString()))
                _schaden(QStringLiteral("eine Note der Fehlergrenzen ist ungültig"));
            b.grenzen.setze(paar[0].toString(), _grenze(paar[1]));
        }
    }
    // Checked after the loop, as the bounds can only be judged together. The error limits of a
    // dictation get no such check of their order here.
    if (b.modus == Modus::Punkte && !ist_monoton_absteigend(b.schluessel))
        _schaden(QStringLiteral("der Notenschlüssel ist ungültig"));

    const QJsonArray aufgaben = _liste(o, QStringLiteral("aufgaben"));
    if (aufgaben.size() > KLASSENARBEIT_HOECHSTENS_AUFGABEN)
        _schaden(QStringLiteral("sie hat zu viele Aufgaben"));
    for (const QJsonValue& e : aufgaben) {
        if (!e.isObject())
            _schaden(QStringLiteral("eine Aufgabe ist kein Objekt"));
        Aufgabe a;
        a.name = _text(e.toObject(), QStringLiteral("name"));
        const QJsonValue max = _feld(e.toObject(), QStringLiteral("max"));
        a.max = max.toDouble(-1);
        // Written as !(max > 0) and not as max <= 0, because a comparison with NaN is false and
        // NaN would pass the second form.
        if (!max.isDouble() || !(a.max > 0) || !std::isfinite(a.max))
            _schaden(QStringLiteral("die Höchstpunktzahl einer Aufgabe ist ungültig"));
        b.aufgaben.push_back(a);
    }
    if (b.modus == Modus::Diktat && !b.aufgaben.empty())
        _schaden(QStringLiteral("ein Diktat hat keine Aufgaben"));

    const QJsonArray zeilen = _liste(o, QStringLiteral("zeilen"));
    if (zeilen.size() > (version_1 ? HOECHSTENS_ZEILEN_VERSION_1 : KLASSENARBEIT_HOECHSTENS_ZEILEN))
        _schaden(QStringLiteral("sie hat zu viele Zeilen"));
    QSet<QString> ids;
    b.zeilen.reserve(std::size_t(zeilen.size()));
    for (const QJsonValue& e : zeilen) {
        if (!e.isObject())
            _schaden(QStringLiteral("eine Zeile ist kein Objekt"));
        const QJsonObject z = e.toObject();
        Schueler s;
        // A file of version 1 has no ids: each row gets a fresh one.
        if (!version_1) {
            s.id = _text(z, QStringLiteral("id"));
            if (!_zeilen_id_muster().match(s.id).hasMatch())
                _schaden(QStringLiteral("die Kennung einer Zeile ist ungültig"));
        }
        // An id has to be unique within the sheet because the entry records are stored by it; with
        // two equal ids a record could not be assigned to one row.
        if (ids.contains(s.id))
            _schaden(QStringLiteral("zwei Zeilen haben dieselbe Kennung"));
        ids.insert(s.id);
        // Name and value are taken over as typed. Whether a value can be graded is not judged
        // here, so a sheet with an unusable value still opens.
        s.name = _text(z, QStringLiteral("name"));
        s.wert = _text(z, QStringLiteral("wert"));
        if (mit_gruppe) {
            s.schueler_id = _text(z, QStringLiteral("schueler_id"));
            if (!s.schueler_id.isEmpty() && !_id_muster().match(s.schueler_id).hasMatch())
                _schaden(QStringLiteral("die Schülerkennung einer Zeile ist ungültig"));
        }
        const QJsonArray werte = _liste(z, QStringLiteral("aufgaben"));
        // The values belong to the tasks by position, so a row with one too few or too many cannot
        // be assigned. The writer brings each row to the right length, so a saved sheet passes
        // this check.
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
    if (version_1) {
        // Entered by a version that kept no records: the rows as they are
        // now are taken for what was entered at that minute, and opening the
        // sheet settles that against the log like a pending entry (a row
        // changed since is then not found and counts as not entered).
        if (b.eingetragen_am)
            b.ausstehend = eintrags_datensaetze(b, zeitstempel(*b.eingetragen_am));
        // Returns before the record fields, which came with version 2 and which _feld would report
        // as missing.
        return b;
    }
    b.eingetragen = _datensaetze(o, QStringLiteral("eingetragen"));
    b.ausstehend = _datensaetze(o, QStringLiteral("ausstehend"));
    const QJsonValue ausstehend_am = _feld(o, QStringLiteral("ausstehend_am"));
    if (ausstehend_am.isString())
        b.ausstehend_am = _zeit(ausstehend_am.toString(), QStringLiteral("ausstehend_am"));
    else if (!ausstehend_am.isNull())
        _schaden(QStringLiteral("das Feld „ausstehend_am“ ist kein Zeitpunkt"));
    return b;
}

// The two-argument arg fills both places in one pass, so a "%2" that happens to stand in the path
// is not replaced by the reason.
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

// Built from the day of creation and the id, in the form yyyy-MM-dd_0a1b2c3d.json. Changing the
// title or the date of the test leaves the path alone, but a new id leads to another file; an
// opened sheet is therefore saved by the path in its KlassenarbeitDatei.
QString klassenarbeit_pfad(const Klassenarbeit& blatt) {
    return klassenarbeiten_ordner() + QLatin1Char('/') +
           blatt.angelegt.date().toString(Qt::ISODate) + QLatin1Char('_') + blatt.id +
           QStringLiteral(".json");
}

// Checks no limits itself: _bytes_zum_speichern does so before calling it. Its field names and
// types have to stay in step with _lies, which refuses a file that lacks a required one.
QByteArray klassenarbeit_json(const Klassenarbeit& b) {
    QJsonObject o;
    o.insert(QStringLiteral("format"), FORMAT);
    // A single row linked to a pupil is enough for version 3, even when the sheet names no group;
    // written as version 2 the link would be lost.
    bool mit_gruppe = !b.lerngruppe.isEmpty();
    for (const Schueler& s : b.zeilen)
        mit_gruppe = mit_gruppe || !s.schueler_id.isEmpty();
    const int version = mit_gruppe ? FORMAT_VERSION : 2;
    o.insert(QStringLiteral("version"), version);
    o.insert(QStringLiteral("id"), b.id);
    if (mit_gruppe)
        o.insert(QStringLiteral("lerngruppe"), b.lerngruppe);
    o.insert(QStringLiteral("modus"), _modus_text(b.modus));
    o.insert(QStringLiteral("titel"), b.titel);
    o.insert(QStringLiteral("fach"), b.fach);
    o.insert(QStringLiteral("thema"), b.thema);
    o.insert(QStringLiteral("art"), b.art);
    o.insert(QStringLiteral("klasse"), b.klasse);
    o.insert(QStringLiteral("datum"), b.datum.toString(Qt::ISODate));
    o.insert(QStringLiteral("maximalpunkte"), b.maximalpunkte);
    o.insert(QStringLiteral("angelegt"), _zeit_text(b.angelegt));
    // An unset time is written as null and not left out, because _lies requires the field.
    o.insert(QStringLiteral("eingetragen_am"),
             b.eingetragen_am ? QJsonValue(_zeit_text(*b.eingetragen_am)) : QJsonValue());
    o.insert(QStringLiteral("geaendert_nach_eintrag"), b.geaendert_nach_eintrag);
    o.insert(QStringLiteral("mit_namensliste"), b.mit_namensliste);
    o.insert(QStringLiteral("genehmigungsgrenze"), _grenze_schluessel(b.grenze));
    o.insert(QStringLiteral("durchschnitt"), _form_schluessel(b.form));
    // A list of pairs keeps the order in which the entries are given; a QJsonObject would sort the
    // codes by name.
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
        // Pads or cuts a copy of the row to the number of tasks, leaving the sheet as it is. With
        // three tasks, "4", "2" is written as "4", "2", "", and a fourth value is dropped. Without
        // this step _lies would refuse the file over the differing count.
        werte.resize(qsizetype(b.aufgaben.size()));
        QJsonObject zeile{{QStringLiteral("id"), s.id},
                          {QStringLiteral("name"), s.name},
                          {QStringLiteral("wert"), s.wert},
                          {QStringLiteral("aufgaben"), QJsonArray::fromStringList(werte)}};
        if (mit_gruppe)
            zeile.insert(QStringLiteral("schueler_id"), s.schueler_id);
        zeilen.append(zeile);
    }
    o.insert(QStringLiteral("zeilen"), zeilen);
    o.insert(QStringLiteral("eingetragen"), _datensaetze_json(b.eingetragen));
    o.insert(QStringLiteral("ausstehend"), _datensaetze_json(b.ausstehend));
    o.insert(QStringLiteral("ausstehend_am"),
             b.ausstehend_am ? QJsonValue(_zeit_text(*b.ausstehend_am)) : QJsonValue());
    // The list of earlier sheets reads only the summary at the file's head.
    return mit_uebersicht(b, version, QJsonDocument(o).toJson(QJsonDocument::Indented));
}

// `pfad` serves only the message; the content comes entirely from `inhalt`.
Klassenarbeit klassenarbeit_aus_json(const QByteArray& inhalt, const QString& pfad) {
    try {
        return _lies(inhalt);
    } catch (const Schaden& s) {
        throw _lesefehler(pfad, s.grund);
    }
}

// Returns the first limit exceeded as a finished sentence, or an empty text when the sheet can be
// saved. Lengths are counted in QString's UTF-16 units, so some characters, such as emoji, count
// as two. _lies does not check the lengths of texts: a file with a longer one opens, but is not
// saved until the text is shortened.
QString klassenarbeit_grenzen_fehler(const Klassenarbeit& b) {
    const QLocale de(QLocale::German);
    // The counts of rows and tasks use the same constants as _lies, so a sheet that passes here is
    // not refused for its size when it is read again.
    if (b.zeilen.size() > std::size_t(KLASSENARBEIT_HOECHSTENS_ZEILEN))
        return QStringLiteral("Eine Klassenarbeit hat höchstens %1 Zeilen.")
            .arg(de.toString(KLASSENARBEIT_HOECHSTENS_ZEILEN));
    if (b.aufgaben.size() > std::size_t(KLASSENARBEIT_HOECHSTENS_AUFGABEN))
        return QStringLiteral("Eine Klassenarbeit hat höchstens %1 Aufgaben.")
            .arg(KLASSENARBEIT_HOECHSTENS_AUFGABEN);
    // The key lives in a different container in each mode; the one of the other mode is not
    // counted.
    const std::size_t noten =
        b.modus == Modus::Punkte ? b.schluessel.size() : std::size_t(b.grenzen.groesse());
    if (noten > std::size_t(KLASSENARBEIT_HOECHSTENS_NOTEN))
        return QStringLiteral("Der Schlüssel einer Klassenarbeit hat höchstens %1 Noten.")
            .arg(KLASSENARBEIT_HOECHSTENS_NOTEN);
    if (b.modus == Modus::Diktat)
        for (const auto& [code, grenze] : b.grenzen.eintraege())
            if (code.size() > KLASSENARBEIT_HOECHSTENS_ZEICHEN_NOTE)
                return QStringLiteral("Eine Note der Fehlergrenzen hat höchstens %1 Zeichen.")
                    .arg(KLASSENARBEIT_HOECHSTENS_ZEICHEN_NOTE);
    // The limit itself is still allowed; only a longer text is reported.
    const auto zu_lang = [](const QString& text, int grenze) { return text.size() > grenze; };
    const int t = KLASSENARBEIT_HOECHSTENS_ZEICHEN;
    const int w = KLASSENARBEIT_HOECHSTENS_ZEICHEN_WERT;
    // Each label is the beginning of the message's sentence, hence the article. The pointers spare
    // copying the texts.
    const std::pair<QString, const QString*> kopf[] = {{QStringLiteral("Der Titel"), &b.titel},
                                                       {QStringLiteral("Das Fach"), &b.fach},
                                                       {QStringLiteral("Das Thema"), &b.thema},
                                                       {QStringLiteral("Die Art"), &b.art},
                                                       {QStringLiteral("Die Klasse"), &b.klasse}};
    for (const auto& [was, text] : kopf)
        if (zu_lang(*text, t))
            return QStringLiteral("%1 hat höchstens %2 Zeichen.").arg(was).arg(t);
    if (zu_lang(b.maximalpunkte, w))
        return QStringLiteral("Die Maximalpunkte haben höchstens %1 Zeichen.").arg(w);
    for (const Aufgabe& a : b.aufgaben)
        if (zu_lang(a.name, t))
            return QStringLiteral("Der Name einer Aufgabe hat höchstens %1 Zeichen.").arg(t);
    for (std::size_t i = 0; i < b.zeilen.size(); ++i) {
        const Schueler& s = b.zeilen[i];
        if (zu_lang(s.name, t))
            return QStringLiteral("Ein Name hat höchstens %1 Zeichen (Zeile %2).")
                .arg(t)
                .arg(i + 1);
        // The row's value and its task values share one limit and one message. The message counts
        // rows from 1, so index 0 is reported as "Zeile 1".
        bool wert_zu_lang = zu_lang(s.wert, w);
        for (const QString& a : s.aufgaben)
            wert_zu_lang = wert_zu_lang || zu_lang(a, w);
        if (wert_zu_lang)
            return QStringLiteral("Ein Wert hat höchstens %1 Zeichen (Zeile %2).")
                .arg(w)
                .arg(i + 1);
    }
    // _datensaetze refuses a larger set of records, so without this check a sheet could be saved
    // that does not open again.
    if (b.eingetragen.size() > std::size_t(KLASSENARBEIT_HOECHSTENS_ZEILEN) ||
        b.ausstehend.size() > std::size_t(KLASSENARBEIT_HOECHSTENS_ZEILEN))
        return QStringLiteral("Eine Klassenarbeit hat höchstens %1 eingetragene Zeilen.")
            .arg(de.toString(KLASSENARBEIT_HOECHSTENS_ZEILEN));
    return QString();
}

namespace {

// Runs before each save of a sheet, so a folder that already exists has to count as success. The
// data directory comes first because the sheets' folder takes its path from datenpfad.
void _lege_ordner_an() {
    erstelle_datenverzeichnis();
    const QString ordner = klassenarbeiten_ordner();
    if (!plattform::lege_eigenen_ordner_an(ordner))
        throw Fehler(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.")
                         .arg(QDir::toNativeSeparators(ordner)));
}

// Both ways of saving call this before they touch the disk, so a sheet over a limit leaves the
// folder and an existing file as they were.
QByteArray _bytes_zum_speichern(const Klassenarbeit& blatt, const QString& pfad) {
    const QString grenze = klassenarbeit_grenzen_fehler(blatt);
    if (!grenze.isEmpty())
        throw Fehler(QStringLiteral("Die Klassenarbeit „%1“ kann so nicht gespeichert werden: %2")
                         .arg(QDir::toNativeSeparators(pfad), grenze));
    return klassenarbeit_json(blatt);
}

} // namespace

// Takes the path from the sheet and does not compare with a file already there. A sheet opened in
// a window goes through the overload with a KlassenarbeitDatei, which does.
void speichere_klassenarbeit(const Klassenarbeit& blatt) {
    const QString pfad = klassenarbeit_pfad(blatt);
    const QByteArray bytes = _bytes_zum_speichern(blatt, pfad);
    _lege_ordner_an();
    schreibe_datei(pfad, bytes);
}

// Saves to the path the sheet was opened from, even if its id has changed since and
// klassenarbeit_pfad would give another name.
void speichere_klassenarbeit(const Klassenarbeit& blatt, KlassenarbeitDatei& datei) {
    const QByteArray bytes = _bytes_zum_speichern(blatt, datei.pfad);
    _lege_ordner_an();
    QByteArray jetzt_dort;
    const plattform::Ergebnis gelesen =
        plattform::lies_gewoehnliche_datei(datei.pfad, KLASSENARBEIT_HOECHSTENS, jetzt_dort);
    // A missing file is no obstacle: the sheet is then written anew. Any other failure stops the
    // save, since without the present bytes nobody can tell whether they were changed elsewhere.
    if (!gelesen && gelesen.art != plattform::Ergebnis::Art::Fehlt)
        throw Fehler(QStringLiteral("Die Klassenarbeit „%1“ wurde nicht gespeichert: %2")
                         .arg(QDir::toNativeSeparators(datei.pfad), grund_text(gelesen)));
    // The whole content is compared byte by byte, so even a change in spacing made by another
    // program counts as a change.
    if (gelesen && jetzt_dort != datei.zuletzt)
        throw Fehler(QStringLiteral("Die Datei „%1“ wurde inzwischen von einem anderen Fenster "
                                    "oder Programm geändert; sie wird nicht überschrieben. "
                                    "Bitte die Klassenarbeit neu öffnen.")
                         .arg(QDir::toNativeSeparators(datei.pfad)));
    schreibe_datei(datei.pfad, bytes);
    // Set only after writing, so that the next save compares with this one. If writing throws, the
    // bytes remembered before stay in place.
    datei.zuletzt = bytes;
}

// Reads a sheet without linking it to a window: no bytes are remembered for a later comparison,
// and an id shared with another file is left as it is.
Klassenarbeit lade_klassenarbeit(const QString& pfad) {
    const BegrenztGelesen gelesen = lies_begrenzte_datei(pfad, KLASSENARBEIT_HOECHSTENS);
    if (!gelesen)
        // Inside the sentence: "…: sie ist größer als 4 MB. Die Datei …".
        throw _lesefehler(pfad, gelesen.zu_gross() ? zu_gross_text(KLASSENARBEIT_HOECHSTENS,
                                                                   QStringLiteral("sie"), QString())
                                                   : gelesen.grund);
    return klassenarbeit_aus_json(gelesen.bytes, pfad);
}

// Reads each sheet whole. A file that cannot be read stays in the list with its error text and
// without a sheet, so one damaged file does not hide the others.
std::vector<GespeicherteKlassenarbeit> liste_klassenarbeiten() {
    std::vector<GespeicherteKlassenarbeit> liste;
    for (const QString& pfad : klassenarbeit_dateien(klassenarbeiten_ordner())) {
        GespeicherteKlassenarbeit g;
        g.pfad = pfad;
        try {
            g.blatt = lade_klassenarbeit(g.pfad);
        } catch (const Fehler& f) {
            g.fehler = f.beschreibung();
        }
        liste.push_back(std::move(g));
    }
    // Readable sheets come first, newest date at the top; of two on the same day the one created
    // later leads. Unreadable ones follow by path. After the first test both sides have a sheet or
    // neither has, so looking at `a` alone is enough before dereferencing both.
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

namespace {

// The bytes of the sheet file at `pfad` for a window to open.
QByteArray _lies_zum_oeffnen(const QString& pfad) {
    QByteArray inhalt;
    // The same reader as in the saving overload, so the bytes kept from here compare equal there
    // as long as the file is unchanged.
    const plattform::Ergebnis e =
        plattform::lies_gewoehnliche_datei(pfad, KLASSENARBEIT_HOECHSTENS, inhalt);
    if (!e) {
        // Worded to fit after the colon in _lesefehler's sentence, where "sie" stands for the
        // file.
        const QString grund = e.art == plattform::Ergebnis::Art::ZuGross
                                  ? QStringLiteral("sie ist größer als %1")
                                        .arg(groesse_text(KLASSENARBEIT_HOECHSTENS))
                                  : grund_text(e);
        throw _lesefehler(pfad, grund);
    }
    return inhalt;
}

// A new id for `blatt` from `pfad` when another file of `liste` (the
// folder's rows) holds its id.
void _eigene_id(Klassenarbeit& blatt, const QString& pfad,
                const std::vector<GelisteteKlassenarbeit>& liste) {
    // Both paths are made absolute, since the same file may be given in different spellings and
    // must not count as its own duplicate.
    const QString selbst = QFileInfo(pfad).absoluteFilePath();
    // The ids from the summaries at the files' heads: the others are not read whole.
    for (const GelisteteKlassenarbeit& g : liste) {
        if (g.uebersicht && g.uebersicht->id == blatt.id &&
            QFileInfo(g.pfad).absoluteFilePath() != selbst) {
            // A whole new sheet is created only to take its id. The change is in memory: the file
            // keeps the old id until the sheet is saved.
            blatt.id = neue_klassenarbeit(blatt.modus, blatt.angelegt).id;
            break;
        }
    }
}

} // namespace

// Takes the first fitting sheet in the order of liste_klassenarbeiten_kurz, so that order decides
// which one counts as the last. Without a match the result is empty and `datei` stays as it was.
std::optional<Klassenarbeit> oeffne_letzte_offene_klassenarbeit(Modus modus,
                                                                KlassenarbeitDatei& datei) {
    // From the summaries at the files' heads; only the one found is read whole.
    const std::vector<GelisteteKlassenarbeit> liste = liste_klassenarbeiten_kurz();
    for (const GelisteteKlassenarbeit& g : liste) {
        if (!g.uebersicht || g.uebersicht->modus != modus || g.uebersicht->eingetragen_am)
            continue;
        try {
            const QByteArray inhalt = _lies_zum_oeffnen(g.pfad);
            Klassenarbeit blatt = klassenarbeit_aus_json(inhalt, g.pfad);
            // Checked again on the full content, because the summary at the head may not agree
            // with the rest of the file.
            if (blatt.modus != modus || blatt.eingetragen_am)
                continue;
            _eigene_id(blatt, g.pfad, liste);
            datei.pfad = g.pfad;
            // The bytes as read, still with the old id if _eigene_id gave a new one; otherwise the
            // next save would take the file for changed. Path and bytes are set only once reading
            // has succeeded, so a damaged candidate leaves no trace in `datei`.
            datei.zuletzt = inhalt;
            return blatt;
        } catch (const Fehler&) {
            // Damaged past its head: the next one.
        }
    }
    return std::nullopt;
}

// Drops the remembered path and bytes, so the result cannot be saved with the check against
// changes from elsewhere.
std::optional<Klassenarbeit> letzte_offene_klassenarbeit(Modus modus) {
    KlassenarbeitDatei datei;
    return oeffne_letzte_offene_klassenarbeit(modus, datei);
}

// Throws a Fehler when the file cannot be read or is damaged. `datei` is filled last, so a failed
// opening leaves the caller's previous path and bytes in place.
Klassenarbeit oeffne_klassenarbeit_datei(const QString& pfad, KlassenarbeitDatei& datei) {
    const QByteArray inhalt = _lies_zum_oeffnen(pfad);
    Klassenarbeit blatt = klassenarbeit_aus_json(inhalt, pfad);
    _eigene_id(blatt, pfad, liste_klassenarbeiten_kurz());
    datei.pfad = pfad;
    datei.zuletzt = inhalt;
    return blatt;
}

// Never reports an error for the setting: a missing file, one above 64 * 1024 = 65536 bytes,
// broken JSON and an unknown key all give Keine. Broken JSON needs no branch, as the empty
// document yields an undefined value that matches no key.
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

// Writes the file with this one field as its whole content, so another setting stored in the same
// file would have to be added to the object here.
void speichere_genehmigungsgrenze(Genehmigungsgrenze grenze) {
    erstelle_datenverzeichnis();
    const QJsonObject o{{QStringLiteral("genehmigungsgrenze"), _grenze_schluessel(grenze)}};
    schreibe_datei(_einstellungen_pfad(), QJsonDocument(o).toJson(QJsonDocument::Indented));
}

} // namespace zw
