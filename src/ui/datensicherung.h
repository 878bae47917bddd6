#pragma once

// The menu commands "💾  Datensicherung erstellen…" and "♻️  Datensicherung
// einspielen…" and the footer's reminder line. The work itself (the key's
// derivation takes about a second, the encryption more for a large folder)
// runs off the GUI thread; the window stays responsive and shows that it
// works.

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zw {

inline const QString EINTRAG_SICHERUNG_ERSTELLEN =
    QStringLiteral("\U0001F4BE  Datensicherung erstellen\u2026");
inline const QString EINTRAG_SICHERUNG_EINSPIELEN =
    QStringLiteral("\u267B\uFE0F  Datensicherung einspielen\u2026");

// The settings file's key of the last backup's date (ISO).
inline const QString LETZTE_SICHERUNG = QStringLiteral("letzte_sicherung");
// Days after which the reminder asks for a new backup.
inline constexpr int SICHERUNG_ERINNERN_TAGE = 30;

// The reminder line: "Letzte Datensicherung: 04.01.2027" or "Noch keine
// Datensicherung", with " – Zeit für eine neue Datensicherung" 30 days after
// the last backup, or, without one, once there is a result.
QString erinnerung_text(const std::optional<QDate>& letzte, bool hat_ergebnisse,
                        const QDate& heute);
// The same for the data folder now (the settings file, the result logs, the clock).
QString erinnerung_jetzt();

// The commands. `danach` runs on the GUI thread when the command changed
// something (the reminder line, the current view after a restore).
void erstelle_datensicherung(QWidget* eltern, const std::function<void()>& danach);
void spiele_datensicherung_ein(QWidget* eltern, const std::function<void()>& danach);

// Whether a command's work runs now (tests wait for its end).
bool datensicherung_laeuft();

// The test hooks: the passphrase dialog (`neu`: asked twice for a new backup)
// and the file dialogs (`ordner`: the folder of a new backup, else the file
// to restore) answer with the hook's value instead of being shown; nullopt
// means "Abbrechen". The work factor of new backups (18; tests lower it).
void setze_passphrase_abfang(std::function<std::optional<QString>(bool neu)> abfang);
void setze_dateiwahl_abfang(std::function<std::optional<QString>(bool ordner)> abfang);
void setze_arbeitsfaktor(int faktor);

// The passphrase dialog itself (tests look at it): nullopt for "Abbrechen".
std::optional<QString> frage_passphrase(QWidget* eltern, bool neu);

// The instance lock of this run (plattform/instanz.h): taken at start,
// before anything reads the data folder, and the start's part of a restore
// a kill cut short. Returns a line for the console or an empty text.
QString nimm_instanz_und_vollende_einspielen();

} // namespace zw
