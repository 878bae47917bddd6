/*
 * Reads, checks, changes and writes the settings file. A read goes through _lade and
 * einstellungen_aus_json to _lies, which throws the local Schaden at the first flaw; this is
 * caught and becomes empty settings with a reason in schaden. A change goes through
 * aendere_einstellungen, which takes the path's lock before its fresh read and turns a reason in
 * schaden into a Fehler. The small getters and setters at the end are calls on these two paths and
 * cache nothing, so each getter reads the file again.
 */
#include "common/einstellungsdatei.h"

#include "common/datei.h"
#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "plattform/plattform.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

namespace zw {

namespace {

const QString FORMAT = QStringLiteral("zensurwerk-einstellungen");
// _lies compares this number exactly: once it is raised, files with the old number count as
// damaged unless _lies learns to accept them.
constexpr int VERSION_DER_DATEI = 1;

QString _pfad() {
    return datenpfad(EINSTELLUNGEN_FILE);
}

// Thrown by _lies and _texte and caught in einstellungen_aus_json. The reason is a clause without
// a full stop, because _schaden_text puts it in brackets.
struct Schaden {
    QString grund;
};

// A JSON string in quotes.
QByteArray _json_text(const QString& text) {
    // Wrapping the text in a document lets Qt do the escaping. Five bytes before the value and one
    // brace after it are then cut off: for ab, the 10 bytes {"x":"ab"} give mid(5, 4), which is
    // "ab" with its quotes.
    QByteArray zeile =
        QJsonDocument(QJsonObject{{QStringLiteral("x"), text}}).toJson(QJsonDocument::Compact);
    // {"x":"..."} -> "..."
    return zeile.mid(5, zeile.size() - 6);
}

// The indents of eight and four spaces fit the place where einstellungen_json inserts the object.
// The last entry gets no comma, which JSON would not allow.
QByteArray _json_objekt(const QMap<QString, QString>& werte) {
    if (werte.isEmpty())
        return "{}";
    QByteArray text = "{\n";
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        text += "        " + _json_text(it.key()) + ": " + _json_text(it.value());
        text += std::next(it) == werte.cend() ? "\n" : ",\n";
    }
    return text + "    }";
}

// A missing member arrives here as an undefined value, which is no object either, so "ordner" and
// "werte" must both be present, even if empty.
QMap<QString, QString> _texte(const QJsonValue& wert, const QString& name) {
    if (!wert.isObject())
        throw Schaden{QStringLiteral("„%1“ ist kein Objekt").arg(name)};
    QMap<QString, QString> texte;
    const QJsonObject o = wert.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            throw Schaden{QStringLiteral("„%1“ in „%2“ ist kein Text").arg(it.key(), name)};
        texte.insert(it.key(), it.value().toString());
    }
    return texte;
}

Einstellungen _lies(const QByteArray& inhalt) {
    if (!QByteArrayView(inhalt).isValidUtf8())
        throw Schaden{QStringLiteral("sie ist nicht als UTF-8 kodiert")};
    QJsonParseError fehler{};
    const QJsonDocument dok = QJsonDocument::fromJson(inhalt, &fehler);
    if (fehler.error != QJsonParseError::NoError || !dok.isObject())
        throw Schaden{QStringLiteral("sie ist kein gültiges JSON-Objekt")};
    const QJsonObject o = dok.object();
    static const QSet<QString> MITGLIEDER{QStringLiteral("format"), QStringLiteral("version"),
                                          QStringLiteral("ordner"), QStringLiteral("werte")};
    // A change writes back only the four members known here, so an unknown one that was accepted
    // would be lost at the next save.
    for (const QString& schluessel : o.keys())
        if (!MITGLIEDER.contains(schluessel))
            throw Schaden{QStringLiteral("sie enthält das unbekannte Feld „%1“").arg(schluessel)};
    // A missing member is undefined and a version given as the text "1" has another type; both
    // compare unequal and are refused.
    if (o.value(QStringLiteral("format")) != QJsonValue(FORMAT) ||
        o.value(QStringLiteral("version")) != QJsonValue(VERSION_DER_DATEI))
        throw Schaden{QStringLiteral("Format oder Version sind nicht „%1“, %2")
                          .arg(FORMAT)
                          .arg(VERSION_DER_DATEI)};
    Einstellungen e;
    e.ordner = _texte(o.value(QStringLiteral("ordner")), QStringLiteral("ordner"));
    e.werte = _texte(o.value(QStringLiteral("werte")), QStringLiteral("werte"));
    return e;
}

QString _schaden_text(const QString& pfad, const QString& grund) {
    return QStringLiteral("Die Einstellungsdatei „%1“ ist unbrauchbar (%2). Zensurwerk nimmt die "
                          "Vorgaben und überschreibt die Datei nicht; bitte sie umbenennen oder "
                          "löschen.")
        .arg(QDir::toNativeSeparators(pfad), grund);
}

// Reads the file at `pfad` (see lade_einstellungen).
Einstellungen _lade(const QString& pfad) {
    QByteArray inhalt;
    const plattform::Ergebnis e =
        plattform::lies_gewoehnliche_datei(pfad, EINSTELLUNGEN_HOECHSTENS, inhalt);
    // No file is no damage: schaden stays empty, so a later change may create the file.
    if (e.art == plattform::Ergebnis::Art::Fehlt)
        return {};
    if (!e) {
        Einstellungen leer;
        QString grund = e.art == plattform::Ergebnis::Art::ZuGross
                            ? QStringLiteral("sie ist größer als %1")
                                  .arg(groesse_text(EINSTELLUNGEN_HOECHSTENS))
                            : grund_text(e);
        // The reason lands in brackets in the middle of a sentence, so its closing full stop is
        // cut off.
        if (grund.endsWith(QLatin1Char('.')))
            grund.chop(1);
        leer.schaden = _schaden_text(pfad, grund);
        return leer;
    }
    return einstellungen_aus_json(inhalt, pfad);
}

} // namespace

// Writes exactly the members _lies demands; schaden is not stored. A new member must be added here
// and to MITGLIEDER together, or the file just written would count as damaged.
QByteArray einstellungen_json(const Einstellungen& e) {
    return "{\n    \"format\": " + _json_text(FORMAT) +
           ",\n    \"version\": " + QByteArray::number(VERSION_DER_DATEI) +
           ",\n    \"ordner\": " + _json_objekt(e.ordner) +
           ",\n    \"werte\": " + _json_objekt(e.werte) + "\n}\n";
}

Einstellungen einstellungen_aus_json(const QByteArray& inhalt, const QString& pfad) {
    try {
        return _lies(inhalt);
    } catch (const Schaden& s) {
        Einstellungen leer;
        leer.schaden = _schaden_text(pfad, s.grund);
        return leer;
    }
}

Einstellungen lade_einstellungen() {
    return _lade(_pfad());
}

void aendere_einstellungen(const std::function<void(Einstellungen&)>& aenderung) {
    // The folder comes first because the lock is a file beside the settings file.
    erstelle_datenverzeichnis();
    const QString pfad = _pfad();
    plattform::PfadSperre sperre;
    if (const plattform::Ergebnis e = sperre.nimm(pfad); !e)
        throw Fehler(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                         .arg(QDir::toNativeSeparators(pfad), grund_text(e)));
    // Read only once the lock is held: with an earlier copy, a change another instance saved in
    // between would be overwritten.
    Einstellungen e = _lade(pfad);
    // Files that are too large or unreadable end here as well, since _lade reports them the same
    // way; aenderung is then not called.
    if (!e.schaden.isEmpty())
        throw Fehler(e.schaden);
    aenderung(e);
    e.schaden.clear();
    schreibe_datei(pfad, einstellungen_json(e));
}

// A damaged file yields vorgabe just as a missing key does; a caller who must tell them apart
// needs lade_einstellungen and its schaden.
QString einstellung(const QString& schluessel, const QString& vorgabe) {
    return lade_einstellungen().werte.value(schluessel, vorgabe);
}

void setze_einstellung(const QString& schluessel, const QString& wert) {
    aendere_einstellungen([&](Einstellungen& e) {
        // Removing the key, rather than storing an empty text, lets einstellung return the
        // caller's vorgabe again.
        if (wert.isEmpty())
            e.werte.remove(schluessel);
        else
            e.werte.insert(schluessel, wert);
    });
}

QString gemerkter_ordner(const QString& zweck) {
    return lade_einstellungen().ordner.value(zweck);
}

void merke_ordner(const QString& zweck, const QString& ordner) {
    // A relative path would mean another folder when the next run starts elsewhere. An empty
    // ordner becomes the current directory and does not forget the entry.
    const QString absolut = QDir(ordner).absolutePath();
    aendere_einstellungen([&](Einstellungen& e) { e.ordner.insert(zweck, absolut); });
}

} // namespace zw
