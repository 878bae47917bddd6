#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QWidget;

namespace zw {

// Where the check asks and whom it trusts. The program uses UPDATE_URL and
// the system's certificate authorities; tests use their own server and test
// authority.
struct UpdateZiel {
    QUrl url;
    QSslConfiguration ssl;
};

UpdateZiel standard_update_ziel();

// One asynchronous update check on the GUI thread's event loop: a GET of the
// update file, then the dialog when it offers another version. The window
// keeps responding while it runs, and every failure ends it silently. It
// belongs to the main window: destroying that ends the request.
class UpdatePruefung : public QObject {
    Q_OBJECT

public:
    static constexpr int VERZOEGERUNG_MS = 3000; // after the main window is shown
    static constexpr int WARTEZEIT_MS = 5000;    // each wait for data
    static constexpr int GESAMTZEIT_MS = 15000;  // the whole exchange
    static constexpr qint64 MAX_BYTES = 64 * 1024;
    static constexpr int MAX_UMLEITUNGEN = 10;

    UpdatePruefung(QWidget* root, UpdateZiel ziel);
    ~UpdatePruefung() override;

    // Sends the request and returns at once.
    void starte();

    // Bound on the whole exchange (GESAMTZEIT_MS unless a test shortens it).
    void setze_gesamtzeit(int ms);

    // Body bytes taken from the network so far (a cut-off body stops soon
    // after MAX_BYTES).
    qint64 gelesen() const { return m_daten.size(); }

Q_SIGNALS:
    // The check has ended; dialog is the update dialog it opened, or nullptr.
    // The check deletes itself afterwards.
    void beendet(QWidget* dialog);

private:
    void _lese();
    void _fortschritt(qint64 empfangen, qint64 angekuendigt);
    void _fertig();
    void _zu_gross();

    QPointer<QWidget> m_root;
    UpdateZiel m_ziel;
    QNetworkAccessManager* m_netz;
    QTimer* m_frist;
    QPointer<QNetworkReply> m_antwort;
    QByteArray m_daten;
    bool m_zu_gross = false;
};

// The program's check, started by start_app: asks UPDATE_URL (or the target
// set for tests) once; a second call while one runs does nothing.
void pruefe_update(QWidget* root);

// Tests point pruefe_update at their own server; nullopt restores UPDATE_URL.
void setze_update_ziel(std::optional<UpdateZiel> ziel);

} // namespace zw
