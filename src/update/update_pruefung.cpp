/*
 * Fetches the update file asynchronously and turns the outcome into one signal. Success, network
 * errors, timeouts and oversized bodies all meet in _fertig, because abort() also makes the reply
 * emit finished; only there is the body parsed. m_antwort marks a running exchange, and m_daten
 * gathers the body across reads. The target comes from a process-wide override or, without one,
 * the default.
 */
#include "update/update_pruefung.h"

#include "common/einstellungen.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace zw {

namespace {

std::optional<UpdateZiel>& _test_ziel() {
    static std::optional<UpdateZiel> ziel;
    return ziel;
}

} // namespace

UpdateZiel standard_update_ziel() {
    // The default configuration trusts the system's authorities.
    return {QUrl(UPDATE_URL), QSslConfiguration::defaultConfiguration()};
}

UpdateZiel update_ziel() {
    return _test_ziel().value_or(standard_update_ziel());
}

void setze_update_ziel(std::optional<UpdateZiel> ziel) {
    _test_ziel() = std::move(ziel);
}

UpdateAbfrage::UpdateAbfrage(UpdateZiel ziel, QObject* eltern)
    : QObject(eltern), m_ziel(std::move(ziel)), m_netz(new QNetworkAccessManager(this)),
      m_frist(new QTimer(this)) {
    m_frist->setSingleShot(true);
    m_frist->setInterval(GESAMTZEIT_MS);
    connect(m_frist, &QTimer::timeout, this, [this] {
        if (m_antwort)
            m_antwort->abort();
    });
}

UpdateAbfrage::~UpdateAbfrage() {
    // Destroyed during the request (with its owner): end it without running
    // any of our handlers.
    if (m_antwort) {
        m_antwort->disconnect(this);
        m_antwort->abort();
    }
}

void UpdateAbfrage::setze_gesamtzeit(int ms) {
    m_frist->setInterval(ms);
}

// Meant for one call per object: m_daten and m_zu_gross are not reset, so a second exchange would
// append to the first body.
void UpdateAbfrage::starte() {
    QNetworkRequest anfrage(m_ziel.url);
    // Only attributes: no request header of our own.
    anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    anfrage.setMaximumRedirectsAllowed(MAX_UMLEITUNGEN);
    // This limit restarts whenever data moves, so a slow trickle could go on for long; m_frist
    // bounds the total.
    anfrage.setTransferTimeout(WARTEZEIT_MS);
    QSslConfiguration ssl = m_ziel.ssl;
    // Set on a copy, so certificates are checked whatever mode the target's configuration carries.
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    anfrage.setSslConfiguration(ssl);

    m_antwort = m_netz->get(anfrage);
    // Bounds what the network layer buffers ahead of our reading.
    m_antwort->setReadBufferSize(MAX_BYTES);
    connect(m_antwort, &QNetworkReply::readyRead, this, &UpdateAbfrage::_lese);
    connect(m_antwort, &QNetworkReply::downloadProgress, this, &UpdateAbfrage::_fortschritt);
    connect(m_antwort, &QNetworkReply::finished, this, &UpdateAbfrage::_fertig);
    m_frist->start();
}

void UpdateAbfrage::_lese() {
    m_daten += m_antwort->readAll();
    // Exactly 65536 bytes still pass; one more ends the exchange.
    if (m_daten.size() > MAX_BYTES)
        _zu_gross();
}

// An announced size over the limit ends the exchange before the body is read. An unknown size
// arrives as -1 and passes.
void UpdateAbfrage::_fortschritt(qint64 empfangen, qint64 angekuendigt) {
    if (empfangen > MAX_BYTES || angekuendigt > MAX_BYTES)
        _zu_gross();
}

void UpdateAbfrage::_zu_gross() {
    // abort() emits finished at once; _fertig then ends the exchange.
    m_zu_gross = true;
    if (m_antwort)
        m_antwort->abort();
}

void UpdateAbfrage::_fertig() {
    QNetworkReply* antwort = m_antwort;
    if (!antwort)
        return;
    // Cleared before anything is emitted, so a repeated finished returns above and no second
    // report goes out.
    m_antwort = nullptr;
    antwort->deleteLater();
    m_frist->stop();

    std::optional<UpdateAngebot> angebot;
    if (!m_zu_gross && antwort->error() == QNetworkReply::NoError) {
        // Fetches what arrived after the last readyRead, which is why the size is tested again
        // below.
        m_daten += antwort->readAll();
        const int status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 200 && status <= 299 && m_daten.size() <= MAX_BYTES)
            angebot = lies_update_datei(m_daten);
    }
    Q_EMIT beendet(angebot);
}

} // namespace zw
