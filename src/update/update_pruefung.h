#pragma once

#include "update/update_datei.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace zw {

// Where the check asks and whom it trusts. The program uses UPDATE_URL and
// the system's certificate authorities; tests use their own server and test
// authority.
struct UpdateZiel {
    QUrl url;
    QSslConfiguration ssl;
};

UpdateZiel standard_update_ziel();

// The target of the program's check: the one set for tests, else UPDATE_URL.
UpdateZiel update_ziel();

// Tests point the program's check at their own server; nullopt restores UPDATE_URL.
void setze_update_ziel(std::optional<UpdateZiel> ziel);

// One asynchronous GET of the update file on the event loop of the thread it
// lives in. It knows no window: it reports the offer it read, or nothing, and
// whoever started it decides what to show. Every failure ends it silently
// with no offer. Destroying it ends the request without a report.
class UpdateAbfrage : public QObject {
    Q_OBJECT

public:
    static constexpr int WARTEZEIT_MS = 5000;   // each wait for data
    static constexpr int GESAMTZEIT_MS = 15000; // the whole exchange
    static constexpr qint64 MAX_BYTES = 64 * 1024;
    static constexpr int MAX_UMLEITUNGEN = 10;

    UpdateAbfrage(UpdateZiel ziel, QObject* eltern = nullptr);
    ~UpdateAbfrage() override;

    // Sends the request and returns at once.
    void starte();

    // Bound on the whole exchange (GESAMTZEIT_MS unless a test shortens it).
    void setze_gesamtzeit(int ms);

    // Body bytes taken from the network so far (a cut-off body stops soon
    // after MAX_BYTES).
    qint64 gelesen() const { return m_daten.size(); }

Q_SIGNALS:
    // The exchange has ended: the offer of a valid update file that names
    // another version, else nullopt. Emitted once.
    void beendet(const std::optional<zw::UpdateAngebot>& angebot);

private:
    void _lese();
    void _fortschritt(qint64 empfangen, qint64 angekuendigt);
    void _fertig();
    void _zu_gross();

    UpdateZiel m_ziel;
    QNetworkAccessManager* m_netz;
    QTimer* m_frist;
    QPointer<QNetworkReply> m_antwort;
    QByteArray m_daten;
    bool m_zu_gross = false;
};

} // namespace zw
