#include "update/update_pruefung.h"

#include "common/einstellungen.h"
#include "ui/update_dialog.h"
#include "update/update_datei.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QWidget>

#include <exception>

namespace zw {

namespace {

std::optional<UpdateZiel>& _test_ziel() {
    static std::optional<UpdateZiel> ziel;
    return ziel;
}

QPointer<UpdatePruefung>& _laufende_pruefung() {
    static QPointer<UpdatePruefung> pruefung;
    return pruefung;
}

} // namespace

UpdateZiel standard_update_ziel() {
    // The default configuration trusts the system's authorities.
    return {QUrl(UPDATE_URL), QSslConfiguration::defaultConfiguration()};
}

UpdatePruefung::UpdatePruefung(QWidget* root, UpdateZiel ziel)
    : QObject(root), m_root(root), m_ziel(std::move(ziel)), m_netz(new QNetworkAccessManager(this)),
      m_frist(new QTimer(this)) {
    m_frist->setSingleShot(true);
    m_frist->setInterval(GESAMTZEIT_MS);
    connect(m_frist, &QTimer::timeout, this, [this] {
        if (m_antwort)
            m_antwort->abort();
    });
}

UpdatePruefung::~UpdatePruefung() {
    // Destroyed with the main window during the request: end it without
    // running any of our handlers.
    if (m_antwort) {
        m_antwort->disconnect(this);
        m_antwort->abort();
    }
}

void UpdatePruefung::setze_gesamtzeit(int ms) {
    m_frist->setInterval(ms);
}

void UpdatePruefung::starte() {
    QNetworkRequest anfrage(m_ziel.url);
    // Only attributes: no request header of our own.
    anfrage.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    anfrage.setMaximumRedirectsAllowed(MAX_UMLEITUNGEN);
    anfrage.setTransferTimeout(WARTEZEIT_MS);
    QSslConfiguration ssl = m_ziel.ssl;
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    anfrage.setSslConfiguration(ssl);

    m_antwort = m_netz->get(anfrage);
    // Bounds what the network layer buffers ahead of our reading.
    m_antwort->setReadBufferSize(MAX_BYTES);
    connect(m_antwort, &QNetworkReply::readyRead, this, &UpdatePruefung::_lese);
    connect(m_antwort, &QNetworkReply::downloadProgress, this, &UpdatePruefung::_fortschritt);
    connect(m_antwort, &QNetworkReply::finished, this, &UpdatePruefung::_fertig);
    m_frist->start();
}

void UpdatePruefung::_lese() {
    m_daten += m_antwort->readAll();
    if (m_daten.size() > MAX_BYTES)
        _zu_gross();
}

void UpdatePruefung::_fortschritt(qint64 empfangen, qint64 angekuendigt) {
    if (empfangen > MAX_BYTES || angekuendigt > MAX_BYTES)
        _zu_gross();
}

void UpdatePruefung::_zu_gross() {
    // abort() emits finished at once; _fertig then ends the check.
    m_zu_gross = true;
    if (m_antwort)
        m_antwort->abort();
}

void UpdatePruefung::_fertig() {
    QNetworkReply* antwort = m_antwort;
    if (!antwort)
        return;
    m_antwort = nullptr;
    antwort->deleteLater();
    m_frist->stop();

    QWidget* dialog = nullptr;
    if (!m_zu_gross && antwort->error() == QNetworkReply::NoError) {
        m_daten += antwort->readAll();
        const int status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool offen = !m_root || m_root->isVisible(); // a closed main window gets no dialog
        if (status >= 200 && status <= 299 && m_daten.size() <= MAX_BYTES && offen) {
            if (const auto angebot = lies_update_datei(m_daten)) {
                try {
                    dialog = new UpdateDialog(m_root, *angebot);
                } catch (const std::exception&) {
                    dialog = nullptr; // silent, like every failure of the check
                }
            }
        }
    }
    Q_EMIT beendet(dialog);
    deleteLater();
}

void pruefe_update(QWidget* root) {
    if (_laufende_pruefung() || (root && !root->isVisible()))
        return; // one check at a time; a closed main window asks nothing
    auto* pruefung = new UpdatePruefung(root, _test_ziel().value_or(standard_update_ziel()));
    _laufende_pruefung() = pruefung;
    pruefung->starte();
}

void setze_update_ziel(std::optional<UpdateZiel> ziel) {
    _test_ziel() = std::move(ziel);
}

} // namespace zw
