/*
 * Reads files up to a size bound, replaces them by way of temporary files and clears away
 * leftovers, with failed platform results turned into German messages. The single-file saves and
 * the set save share _bereite_vor, which opens the temporary file, fills it from a piece source or
 * a path writer and makes it ready; einsetzen or setze_als_satz_ein then puts it in place. A throw
 * before that last step leaves the target as it was. Reading reports a failure in its return
 * value, saving throws Fehler.
 */
#include "common/datei.h"

#include "common/dateifehler.h"
#include "common/fehler.h"
#include "common/pfade.h"
#include "plattform/plattform.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zw {

BegrenztGelesen lies_begrenzte_datei(const QString& pfad, qint64 hoechstens) {
    BegrenztGelesen g;
    g.ergebnis = plattform::lies_gewoehnliche_datei(pfad, hoechstens, g.bytes);
    // Asked first because grund_text has only a general sentence for this case, while
    // zu_gross_text names the limit.
    if (g.zu_gross())
        g.grund = zu_gross_text(hoechstens);
    else if (!g.ergebnis)
        g.grund = grund_text(g.ergebnis);
    // A failed read may have filled part of the buffer; clearing it keeps a partial content from
    // passing for the file.
    if (!g.ergebnis)
        g.bytes.clear();
    return g;
}

namespace {

// Path and reason go in with one arg call, so a path that itself contains "%2" is not filled in a
// second time.
Fehler _speicherfehler(const QString& pfad, const QString& grund) {
    return Fehler(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: %2")
                      .arg(QDir::toNativeSeparators(pfad), grund));
}

// Why the journal of a set could not be made, naming it: what stands at its
// path instead of a file, or the system's reason.
Fehler _journalfehler(const QString& journal, const plattform::Ergebnis& ergebnis) {
    const QString name = QDir::toNativeSeparators(journal);
    // Looked up after the failure, only to explain it; with a regular file or nothing at the path,
    // the system's reason is told instead.
    if (const std::optional<Hindernis> h = hindernis_an(journal))
        return Fehler(QStringLiteral("Das Journal „%1“ konnte nicht angelegt werden: An seiner "
                                     "Stelle steht %2, und Zensurwerk rührt %3 nicht an. Bitte "
                                     "%3 entfernen oder umbenennen; die bisherigen Dateien "
                                     "bleiben unverändert.")
                          .arg(name, h->was, h->akkusativ));
    return Fehler(QStringLiteral("Das Journal „%1“ konnte nicht geschrieben werden: %2 Die "
                                 "bisherigen Dateien bleiben unverändert.")
                      .arg(name, grund_text(ergebnis)));
}

} // namespace

std::function<QByteArrayView()> einmal(const QByteArray& inhalt) {
    // The flag lives in the lambda, hence mutable. For "abc" the first call returns three bytes
    // and the second an empty view, which ends the loop in _bereite_vor; an empty content ends it
    // at the first call.
    return [&inhalt, geschrieben = false]() mutable -> QByteArrayView {
        if (std::exchange(geschrieben, true) || inhalt.isEmpty())
            return {};
        return inhalt;
    };
}

void schreibe_datei(const QString& pfad, const QByteArray& inhalt) {
    schreibe_datei(pfad, einmal(inhalt));
}

namespace {

// Throws the save's failure for `pfad` unless `ergebnis` is Erledigt.
void _pruefe(const QString& pfad, const plattform::Ergebnis& ergebnis) {
    if (!ergebnis)
        throw _speicherfehler(pfad, grund_text(ergebnis));
}

// Writes the new content into `datei` and makes it ready to take its place.
void _bereite_vor(plattform::Ersatzdatei& datei, const NeuerInhalt& neu) {
    _pruefe(neu.pfad, datei.oeffne());
    if (neu.schreibe_ueber_pfad) {
        try {
            neu.schreibe_ueber_pfad(datei.schreibpfad());
        } catch (const Fehler& f) {
            // The writer's reason lacks a file name, so it is thrown anew with the target's path,
            // not the temporary one. Exceptions of other types pass through unchanged.
            throw _speicherfehler(neu.pfad, f.beschreibung());
        }
        _pruefe(neu.pfad, datei.bereitstellen());
        return;
    }
    for (;;) {
        const QByteArrayView stueck = neu.naechstes_stueck();
        if (stueck.isEmpty())
            break;
        _pruefe(neu.pfad, datei.schreibe(stueck));
    }
    _pruefe(neu.pfad, datei.bereitstellen());
}

} // namespace

void schreibe_datei(const QString& pfad, const std::function<QByteArrayView()>& naechstes_stueck) {
    plattform::Ersatzdatei datei(pfad);
    _bereite_vor(datei, {pfad, naechstes_stueck});
    _pruefe(pfad, datei.einsetzen());
}

void schreibe_datei_ueber_pfad(const QString& pfad,
                               const std::function<void(const QString&)>& schreiber) {
    plattform::Ersatzdatei datei(pfad);
    // The empty piece source is not called while `schreiber` is set, since _bereite_vor returns
    // from the writer's branch before its loop. An empty `schreiber` would reach that loop and end
    // in std::bad_function_call.
    NeuerInhalt neu{pfad, {}};
    neu.schreibe_ueber_pfad = schreiber;
    _bereite_vor(datei, neu);
    _pruefe(pfad, datei.einsetzen());
}

void schreibe_dateisatz(std::span<const NeuerInhalt> dateien, const QString& journal) {
    // Held by pointer so that the addresses in `zeiger` stay valid when this vector grows.
    std::vector<std::unique_ptr<plattform::Ersatzdatei>> ersatz;
    std::vector<plattform::Ersatzdatei*> zeiger;
    for (const NeuerInhalt& neu : dateien) {
        ersatz.push_back(std::make_unique<plattform::Ersatzdatei>(neu.pfad));
        zeiger.push_back(ersatz.back().get());
        // Every file is prepared before the first takes its place, so a full disk at the third
        // still leaves the first two targets alone.
        _bereite_vor(*ersatz.back(), neu);
    }
    // Set by the platform call: negative means the journal failed, otherwise it is the index of
    // the file that did.
    int fehlgeschlagen = 0;
    const plattform::Ergebnis ergebnis =
        plattform::setze_als_satz_ein(zeiger, journal, fehlgeschlagen);
    if (!ergebnis && fehlgeschlagen < 0)
        throw _journalfehler(journal, ergebnis);
    // The element is looked up on success too, so `dateien` must hold at least one file.
    _pruefe(dateien[std::size_t(fehlgeschlagen)].pfad, ergebnis);
}

int entferne_temporaere_reste(const QString& ordner,
                              const std::function<bool(const QString& ziel)>& ziel_passt,
                              const QStringList& journale) {
    // What a journal names stays: its set may still need it.
    QStringList genannt;
    for (const QString& journal : journale)
        genannt += plattform::vom_journal_genannt(journal);
    int entfernt = 0;
    // Hidden is needed because the temporary names begin with a dot.
    const QStringList namen = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : namen) {
        // For ".noten.csv.zw-tmp-AbC123" the target is "noten.csv"; a name of another form gives
        // no value and is skipped.
        const std::optional<QByteArray> ziel =
            plattform::ziel_des_temporaeren_namens(QFile::encodeName(name));
        if (!ziel || (ziel_passt && !ziel_passt(QFile::decodeName(*ziel))))
            continue;
        const QString pfad = ordner + QLatin1Char('/') + name;
        // Compared as plain strings, so `ordner` must be spelled as in the journal's paths. The
        // journal is asked first because the second call already deletes; a file it leaves is not
        // counted.
        if (!genannt.contains(pfad) && plattform::entferne_wenn_unbenutzt(pfad))
            ++entfernt;
    }
    return entfernt;
}

} // namespace zw
