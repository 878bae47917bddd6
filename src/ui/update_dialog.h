#pragma once

#include "update/update_datei.h"
#include "update/update_pruefung.h"

#include <QPointer>
#include <QWidget>

namespace zw {

// "🆕 Update verfügbar": offers the download of another version. A window of
// the main window (a mode switch leaves it open), 420 by 280 (wider only when
// the button row needs it), not resizable,
// application-modal and not waited for; it deletes itself when closed. No
// answer is stored: the next start asks again.
class UpdateDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int BREITE = 420;
    static constexpr int HOEHE = 280;
    static constexpr int UMBRUCH = 380; // the notes wrap here

    UpdateDialog(QWidget* root, const UpdateAngebot& angebot);

    // "⬇️  Jetzt herunterladen": closes the dialog, then opens the download
    // page when its address is an absolute http or https URL with a host.
    void open_download();

private:
    QString m_download_url;
};

// The program's update check: asks the update file (UpdateAbfrage) and,
// when it offers another version and the main window is still open, opens
// the update dialog over it. It belongs to the main window: destroying that
// ends the request.
class UpdatePruefung : public QObject {
    Q_OBJECT

public:
    static constexpr int VERZOEGERUNG_MS = 3000; // after the main window is shown
    static constexpr qint64 MAX_BYTES = UpdateAbfrage::MAX_BYTES;

    UpdatePruefung(QWidget* root, UpdateZiel ziel);

    // Sends the request and returns at once.
    void starte() { m_abfrage->starte(); }
    void setze_gesamtzeit(int ms) { m_abfrage->setze_gesamtzeit(ms); }
    qint64 gelesen() const { return m_abfrage->gelesen(); }

Q_SIGNALS:
    // The check has ended; dialog is the update dialog it opened, or nullptr.
    // The check deletes itself afterwards.
    void beendet(QWidget* dialog);

private:
    void _zeige(const std::optional<UpdateAngebot>& angebot);

    QPointer<QWidget> m_root;
    UpdateAbfrage* m_abfrage;
};

// The program's check, started by start_app: asks the update target once; a
// second call while one runs does nothing, and a closed main window asks nothing.
void pruefe_update(QWidget* root);

} // namespace zw
