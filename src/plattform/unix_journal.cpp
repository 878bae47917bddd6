// Replacing a set of files as one, with a journal that the next start
// completes, on Linux and other Unix systems (see ersetzen.h).

#include "plattform/unix_intern.h"

#include <cstddef>
#include <fcntl.h>
#include <optional>
#include <stdio.h>
#include <sys/file.h>
#include <vector>

namespace zw::plattform {

using namespace unix_intern;

namespace {

// One line of a journal: the temporary file, its target (both names in the
// journal's folder) and the identity of the new file; `alt` when the
// temporary name has the pattern of earlier versions ("<target>.XXXXXX").
struct SatzEintrag {
    QByteArray temp, ziel;
    quint64 geraet = 0, knoten = 0;
    bool alt = false;
};

constexpr char JOURNAL_KOPF[] = "zensurwerk-satz 1\n";
constexpr char JOURNAL_ENDE[] = "ende\n";

QByteArray _dateiname(const QByteArray& pfad) {
    return pfad.mid(pfad.lastIndexOf('/') + 1);
}

// What a journal's content is.
struct GelesenesJournal {
    enum class Stand {
        Satz,        // a whole journal of the program's: `eintraege`
        Abgebrochen, // cut short by a crash: none of its set was put in place
        Fremd,       // whole, but it names what the program may not touch
    } stand = Stand::Abgebrochen;
    std::vector<SatzEintrag> eintraege;
};

// Reads a journal. Each line must name a target among `ziele` (file names
// in the journal's folder; nullptr: any name without a folder) and as its
// source the program's temporary name for that target, or the pattern of
// earlier versions (see namen.h); anything else makes the journal Fremd.
GelesenesJournal _lies_journal(const QByteArray& inhalt, const QByteArray& ordner,
                               const QList<QByteArray>* ziele) {
    using Stand = GelesenesJournal::Stand;
    if (!inhalt.endsWith(JOURNAL_ENDE))
        return {Stand::Abgebrochen, {}};
    if (!inhalt.startsWith(JOURNAL_KOPF))
        return {Stand::Fremd, {}};
    const QByteArray mitte =
        inhalt.mid(qsizetype(sizeof JOURNAL_KOPF) - 1,
                   inhalt.size() - qsizetype(sizeof JOURNAL_KOPF - 1 + sizeof JOURNAL_ENDE - 1));
    GelesenesJournal journal{Stand::Satz, {}};
    for (const QByteArray& zeile : mitte.split('\n')) {
        if (zeile.isEmpty())
            continue;
        const QList<QByteArray> teile = zeile.split('\t');
        if (teile.size() != 4)
            return {Stand::Fremd, {}};
        const QByteArray& temp = teile[0];
        const QByteArray& ziel = teile[1];
        // Only the program's own targets, beside the journal, nothing in another folder.
        if (ziel.isEmpty() || ziel.contains('/') || (ziele && !ziele->contains(ziel)))
            return {Stand::Fremd, {}};
        const bool neu = ziel_des_temporaeren_namens(temp) == ziel;
        const bool alt = !neu && ist_alter_temporaerer_name(temp, ziel);
        if (!neu && !alt)
            return {Stand::Fremd, {}};
        bool ok1 = false, ok2 = false;
        SatzEintrag e{ordner + '/' + temp, ordner + '/' + ziel, teile[2].toULongLong(&ok1),
                      teile[3].toULongLong(&ok2), alt};
        if (!ok1 || !ok2)
            return {Stand::Fremd, {}};
        journal.eintraege.push_back(std::move(e));
    }
    return journal;
}

bool _ist_datei(const QByteArray& name, const SatzEintrag& e) {
    struct stat info {};
    return ::lstat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           quint64(info.st_dev) == e.geraet && quint64(info.st_ino) == e.knoten;
}

// Puts one entry's new file in place unless it is there already. The old
// file that an exchange of names left under a temporary name of the
// program's goes when no save holds it; under the pattern of earlier
// versions it stays (a teacher's copy may look alike).
void _vollende(const SatzEintrag& e) {
    if (_ist_datei(e.ziel, e)) {
        if (!e.alt && !_ist_datei(e.temp, e))
            entferne_wenn_unbenutzt(QFile::decodeName(e.temp));
        return;
    }
    if (_ist_datei(e.temp, e))
        ::rename(e.temp.constData(), e.ziel.constData());
}

// Completes the journal open (and locked) at `d` when it names only what
// it may (see _lies_journal), then removes it. False when it was Fremd.
bool _vollende_offenes_journal(const Deskriptor& d, const QByteArray& name,
                               const QList<QByteArray>& ziele) {
    QByteArray inhalt;
    char puffer[4096];
    for (;;) {
        const ssize_t n = ::pread(d.fd(), puffer, sizeof puffer, off_t(inhalt.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || inhalt.size() > (1 << 20))
            break;
        inhalt.append(puffer, n);
    }
    const GelesenesJournal journal = _lies_journal(inhalt, _ordner_von(name), &ziele);
    if (journal.stand == GelesenesJournal::Stand::Satz) {
        for (const SatzEintrag& e : journal.eintraege)
            _vollende(e);
        synchronisiere_ordner(QFile::decodeName(name));
    }
    ::unlink(name.constData());
    return journal.stand != GelesenesJournal::Stand::Fremd;
}

QList<QByteArray> _dateinamen(const QStringList& ziele) {
    QList<QByteArray> namen;
    for (const QString& ziel : ziele)
        namen << _name(ziel);
    return namen;
}

// Opens the journal at `name` and locks it, waiting at most `frist_ms`; the
// name still refers to the locked file (its owner may have removed it
// meanwhile: then it is opened anew).
Ergebnis _oeffne_journal(const QByteArray& name, bool anlegen, int frist_ms, Deskriptor& d) {
    for (int versuch = 0; versuch < 100; ++versuch) {
        d.setze(::open(name.constData(),
                       O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (anlegen ? O_CREAT : 0),
                       0600));
        if (!d.offen())
            return errno == ENOENT ? Ergebnis{Art::Fehlt} : Ergebnis::fehler(errno);
        struct stat info {};
        if (::fstat(d.fd(), &info) != 0)
            return Ergebnis::fehler(errno);
        if (!S_ISREG(info.st_mode))
            return {Art::KeineGewoehnlicheDatei};
        if (!_sperre_halten(d.fd(), frist_ms))
            return {Art::Gesperrt};
        if (_heisst_so(name, info))
            return {};
    }
    return {Art::Gesperrt};
}

} // namespace

Ergebnis setze_als_satz_ein(std::span<Ersatzdatei* const> dateien, const QString& journal,
                            int& fehlgeschlagen) {
    fehlgeschlagen = 0;
    for (Ersatzdatei* datei : dateien) {
        if (!datei->m_d->bereit)
            return Ergebnis::fehler(EINVAL);
    }
    // Until the journal is written, a failure is the journal's.
    fehlgeschlagen = -1;
    const QByteArray journal_name = _name(journal);
    Deskriptor j;
    if (Ergebnis e = _oeffne_journal(journal_name, true, SPERRFRIST_MS, j); !e)
        return e;
    // A set of an earlier run that a crash cut short goes first.
    struct stat info {};
    if (::fstat(j.fd(), &info) == 0 && info.st_size > 0) {
        QList<QByteArray> ziele;
        for (Ersatzdatei* datei : dateien)
            ziele << _dateiname(datei->m_d->temp.ziel());
        _vollende_offenes_journal(j, journal_name, ziele);
        if (Ergebnis e = _oeffne_journal(journal_name, true, SPERRFRIST_MS, j); !e)
            return e;
    }

    QByteArray inhalt = JOURNAL_KOPF;
    for (Ersatzdatei* datei : dateien) {
        const TemporaereDatei& t = datei->m_d->temp;
        if (::fstat(t.fd(), &info) != 0)
            return Ergebnis::fehler(errno);
        inhalt += _dateiname(t.name()) + '\t' + _dateiname(t.ziel()) + '\t' +
                  QByteArray::number(quint64(info.st_dev)) + '\t' +
                  QByteArray::number(quint64(info.st_ino)) + '\n';
    }
    inhalt += JOURNAL_ENDE;
    const auto weg_mit_journal = [&] { ::unlink(journal_name.constData()); };
    if (::ftruncate(j.fd(), 0) != 0) {
        const int fehler = errno;
        weg_mit_journal();
        return Ergebnis::fehler(fehler);
    }
    if (const int fehler = _schreibe_alles(j.fd(), inhalt).second) {
        weg_mit_journal();
        return Ergebnis::fehler(fehler);
    }
    if (::fsync(j.fd()) != 0) {
        const int fehler = errno;
        weg_mit_journal();
        return Ergebnis::fehler(fehler);
    }
    synchronisiere_ordner(journal);

    fehlgeschlagen = 0;
    // The renames. Each old file is locked while it stands under a
    // temporary name, so no clean-up takes it before it is swapped back.
    const std::size_t n = dateien.size();
    std::vector<bool> getauscht(n, false), alt_da(n, false);
    std::vector<std::unique_ptr<Deskriptor>> alte;
    for (std::size_t i = 0; i < n; ++i) {
        TemporaereDatei& t = dateien[i]->m_d->temp;
        auto alt = std::make_unique<Deskriptor>(
            ::open(t.ziel().constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        alt_da[i] = alt->offen() && ::fstat(alt->fd(), &info) == 0 && S_ISREG(info.st_mode);
        if (alt_da[i])
            ::flock(alt->fd(), LOCK_EX | LOCK_NB);
        alte.push_back(std::move(alt));
        int fehler = 0;
#ifdef RENAME_EXCHANGE
        // The last needs no way back: nothing after it can fail.
        if (alt_da[i] && i + 1 < n) {
            getauscht[i] = ::renameat2(AT_FDCWD, t.name().constData(), AT_FDCWD,
                                       t.ziel().constData(), RENAME_EXCHANGE) == 0;
            if (!getauscht[i] && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
                errno != ENOENT)
                fehler = errno;
        }
#endif
        if (fehler == 0 && !getauscht[i] &&
            ::rename(t.name().constData(), t.ziel().constData()) != 0)
            fehler = errno;
        if (fehler == 0)
            continue;

        // Back to the old set, last first.
        fehlgeschlagen = int(i);
        bool zurueck = true;
        for (std::size_t k = i; k-- > 0;) {
            TemporaereDatei& f = dateien[k]->m_d->temp;
#ifdef RENAME_EXCHANGE
            if (getauscht[k]) {
                zurueck = zurueck && ::renameat2(AT_FDCWD, f.name().constData(), AT_FDCWD,
                                                 f.ziel().constData(), RENAME_EXCHANGE) == 0;
                continue;
            }
#endif
            if (!alt_da[k])
                zurueck = zurueck && ::rename(f.ziel().constData(), f.name().constData()) == 0;
            else
                zurueck = false; // replaced without a way back
        }
        if (zurueck) {
            weg_mit_journal();
        } else {
            // The next start completes the set: every new file stays where
            // the journal finds it.
            for (std::size_t k = 0; k < n; ++k)
                dateien[k]->m_d->temp.vergiss_namen();
        }
        return Ergebnis::fehler(fehler);
    }

    for (std::size_t i = 0; i < n; ++i) {
        if (!getauscht[i])
            dateien[i]->m_d->temp.vergiss_namen();
    }
    QList<QByteArray> ordner;
    for (Ersatzdatei* datei : dateien) {
        const QByteArray o = _ordner_von(datei->m_d->temp.ziel());
        if (!ordner.contains(o)) {
            ordner.append(o);
            synchronisiere_ordner(QFile::decodeName(datei->m_d->temp.ziel()));
        }
    }
    // The old files under the temporary names go with the Ersatzdatei
    // objects; the journal goes now, still locked.
    weg_mit_journal();
    return {};
}

Ergebnis vollende_journal(const QString& journal, const QStringList& ziele, bool& verworfen) {
    verworfen = false;
    const QByteArray name = _name(journal);
    Deskriptor d;
    // Not waited for: a journal that is locked belongs to a running save.
    if (Ergebnis e = _oeffne_journal(name, false, 0, d); !e)
        return e.art == Art::Fehlt ? Ergebnis{} : e;
    verworfen = !_vollende_offenes_journal(d, name, _dateinamen(ziele));
    return {};
}

QStringList vom_journal_genannt(const QString& journal) {
    QByteArray inhalt;
    if (!lies_gewoehnliche_datei(journal, 1 << 20, inhalt))
        return {};
    QStringList namen;
    const GelesenesJournal gelesen = _lies_journal(inhalt, _ordner_von(_name(journal)), nullptr);
    for (const SatzEintrag& e : gelesen.eintraege)
        namen << QFile::decodeName(e.temp);
    return namen;
}

} // namespace zw::plattform
