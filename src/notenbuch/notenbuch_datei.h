#pragma once

#include "notenbuch/notenbuch.h"
#include "plattform/dateien.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace zw {

// The largest gradebook file that is read. The largest group the limits
// allow (200 pupils, 500 columns, every text at its longest, 20,000 grades
// taken from the logs with their sources) takes about 22 MB.
inline constexpr qint64 NOTENBUCH_HOECHSTENS = 32 * 1024 * 1024;

QString notenbuecher_ordner();
QString notenbuch_pfad(const Lerngruppe& gruppe);

// The file's bytes (JSON, UTF-8, no byte-order mark). Throws Fehler when the
// group is beyond the limits or holds values a file can't (pruefe_lerngruppe).
QByteArray notenbuch_json(const Lerngruppe& gruppe);

// Reads a gradebook strictly: damage, another format or version, an unknown
// or missing member, a value of the wrong kind or beyond the limits give
// Fehler with a German description naming `pfad` (used in the text only).
Lerngruppe notenbuch_aus_json(const QByteArray& inhalt, const QString& pfad);

// Checks the group, then writes it into the folder (creating it) through the
// atomic replace. Throws Fehler; a group beyond the limits is refused before
// anything is written.
void speichere_notenbuch(const Lerngruppe& gruppe);

// Reads the file at `pfad` (a regular file of at most NOTENBUCH_HOECHSTENS
// bytes). Throws Fehler naming it; never changes it.
Lerngruppe lade_notenbuch(const QString& pfad);

// The lock of a group while a window has it open, so a second instance on
// the same data folder can't open it as well and save over the first one's
// grades. The path lock of the group's file (plattform::PfadSperre: a lock
// file "<id>.json.sperrdatei" beside it, which stays), held until the object
// ends or nimm is called for another group.
class NotenbuchSperre {
public:
    // Takes the lock, creating the folder. Throws Fehler naming the group
    // when another instance holds it (after waiting at most
    // plattform::SPERRFRIST_MS); the lock held before is then given up.
    void nimm(const Lerngruppe& gruppe);
    void gib_frei() { m_sperre.reset(); }
    bool gehalten() const { return m_sperre != nullptr; }

private:
    std::unique_ptr<plattform::PfadSperre> m_sperre;
};

// One saved gradebook for the group choice.
struct GespeichertesNotenbuch {
    QString pfad;
    std::optional<Lerngruppe> gruppe; // empty when the file can't be read
    QString fehler;                   // why not
};

// Every gradebook file of the folder: readable ones by school year (newest
// first), class and subject; unreadable ones last, by name. Temporary files
// of saves that were killed are cleared away first. A missing folder is an
// empty list.
std::vector<GespeichertesNotenbuch> liste_notenbuecher();

} // namespace zw
