/*
 * Runs the update check against small local servers and tests both the dialog it brings up and the
 * cases in which it has to end without one. The servers are started once in initTestCase, choose
 * their answer by the requested path and note what reached them. A test starts a check, lets the
 * event loop run until the check reports its end, then compares the result with the servers'
 * notes. Addresses handed to the desktop land in m_starter, not in a browser. init and cleanup
 * reset the notes, the update target and leftover dialogs between tests, because servers and
 * starter are shared by the whole run.
 */
#include "test_umgebung.h"
#include "ui/anwendung.h"
#include "ui/update_dialog.h"
#include "update/update_pruefung.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <memory>

using namespace zw;

namespace {

// Body length of "/10mb": 10485760 bytes, which strome() sends as 160 pieces of 64 KiB.
constexpr qint64 ZEHN_MB = 10 * 1024 * 1024;

// ZW_TESTDATEN has to be a string literal, since it is joined with "/update/" at compile time.
QString testdatei(const QString& name) {
    return QStringLiteral(ZW_TESTDATEN "/update/") + name;
}

// The maker's example: six lines, CR LF between them.
const QByteArray BEISPIEL = "[update]\r\nversion=1.6.0\r\nnotes=Fehler behoben.\r\n"
                            "version = 1.7.0\r\nnotes=Neue Diktatarten, schnellerer Export.\r\n"
                            "url= https://zensurwerk.example/download";

// A small HTTP/1.1 server on 127.0.0.1, over TLS with one of the test
// certificates or plain. Without an answer function it accepts connections
// and never says a word.
class TestServer : public QObject {
public:
    using Antwort = std::function<void(QTcpSocket*, const QByteArray& pfad)>;

    // An empty name gives a plain TCP server. Any other name selects both the certificate and its
    // key, so "server" reads server.pem and server.key.
    TestServer(const QString& zertifikat, Antwort antwort) : m_antwort(std::move(antwort)) {
        if (zertifikat.isEmpty()) {
            m_server = new QTcpServer(this);
        } else {
            auto* tls = new QSslServer(this);
            QSslConfiguration konf = QSslConfiguration::defaultConfiguration();
            // value(0) yields a null certificate when the file holds none, so a missing file shows
            // up as failed handshakes and not in lauscht().
            konf.setLocalCertificate(
                QSslCertificate::fromPath(testdatei(zertifikat + QStringLiteral(".pem"))).value(0));
            QFile schluessel(testdatei(zertifikat + QStringLiteral(".key")));
            // The key is parsed as an EC key. A new test certificate needs a key of that kind, or
            // this argument has to change with it.
            if (schluessel.open(QIODevice::ReadOnly))
                konf.setPrivateKey(QSslKey(&schluessel, QSsl::Ec));
            // The server asks the client for no certificate. The checking under test happens on
            // the client's side, against m_vertrauen.
            konf.setPeerVerifyMode(QSslSocket::VerifyNone);
            tls->setSslConfiguration(konf);
            m_server = tls;
        }
        // QSslServer queues a connection only once its handshake is done, and this signal marks
        // that moment. newConnection would come earlier, when there is no socket to fetch yet.
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &TestServer::_annehmen);
        // Port 0 lets the system pick a free port, so nothing can collide with a fixed number.
        // url() asks the server for the port it got.
        m_server->listen(QHostAddress::LocalHost, 0);
    }

    bool lauscht() const { return m_server->isListening(); }
    QUrl url(const QString& pfad) const {
        const QString schema =
            qobject_cast<QSslServer*>(m_server) ? QStringLiteral("https") : QStringLiteral("http");
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(schema)
                        .arg(m_server->serverPort())
                        .arg(pfad));
    }
    // Clears the notes only. The server keeps listening on the same port, so its URLs stay valid
    // for the whole run.
    void zuruecksetzen() {
        anfragen.clear();
        zeitpunkte.clear();
        verbindungen = 0;
        getrennt = 0;
        gestreamt = 0;
    }

    QList<QByteArray> anfragen; // paths, in order
    QList<qint64> zeitpunkte;   // when they came, on the monotonic clock
    // Counted on acceptance, even if no request follows. On a TLS server that means after the
    // handshake.
    int verbindungen = 0;
    int getrennt = 0;
    qint64 gestreamt = 0; // body bytes queued by strome()

private:
    // Empties the queue, and gives each socket its own cleanup and, unless the server is mute, its
    // own request buffer.
    void _annehmen() {
        while (QTcpSocket* s = m_server->nextPendingConnection()) {
            ++verbindungen;
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                ++getrennt;
                // The socket itself is emitting this signal, so it must not be deleted before
                // control is back in the event loop.
                s->deleteLater();
            });
            // A mute server leaves the socket open and counted but never reads it, so nothing gets
            // into anfragen.
            if (!m_antwort)
                continue;
            // A request may arrive in several parts. The handler shares ownership of the buffer,
            // which therefore lasts as long as the connection and belongs to this one socket.
            auto puffer = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, this, [this, s, puffer] {
                *puffer += s->readAll();
                // The blank line ends the request head. Until it has come, the handler returns and
                // waits for the next readyRead.
                const qsizetype ende = puffer->indexOf("\r\n\r\n");
                if (ende < 0)
                    return;
                // "GET /404 HTTP/1.1" splits into three words, and word 1 is "/404". value(1)
                // gives an empty path for a malformed line instead of reading past the list.
                const QByteArray pfad = puffer->left(puffer->indexOf("\r\n")).split(' ').value(1);
                // The 4 covers the blank line's own characters, so a later request on this
                // connection starts with its first line.
                puffer->remove(0, ende + 4);
                anfragen.append(pfad);
                // The stored value counts from the clock's fixed reference and not from this
                // timer's start, so a test can subtract the reference of its own timer from it.
                QElapsedTimer jetzt;
                jetzt.start();
                zeitpunkte.append(jetzt.msecsSinceReference());
                m_antwort(s, pfad);
            });
        }
    }

    QTcpServer* m_server;
    Antwort m_antwort;
};

// Sends a complete answer and closes. Header lines in `kopf` must each end in CR LF, because
// Content-Length is appended directly behind them.
void antworte(QTcpSocket* s, const QByteArray& status, const QByteArray& koerper,
              const QByteArray& kopf = {}) {
    s->write("HTTP/1.1 " + status + "\r\n" + kopf + "Content-Length: " +
             QByteArray::number(koerper.size()) + "\r\nConnection: close\r\n\r\n" + koerper);
    // disconnectFromHost() first sends what is still queued. abort() would drop the body.
    s->disconnectFromHost();
}

// Sends a body of `laenge` bytes (-1: without end and without Content-Length)
// in 64 KiB pieces, each only when the one before has left (a TLS socket
// would otherwise take the whole body into memory at once).
void strome(TestServer* server, QTcpSocket* s, qint64 laenge) {
    // Without Content-Length the client can recognise the end of the body only by the connection
    // closing.
    s->write(
        "HTTP/1.1 200 OK\r\n" +
        (laenge >= 0 ? "Content-Length: " + QByteArray::number(laenge) + "\r\n" : QByteArray()) +
        "Connection: close\r\n\r\n");
    // The lambda below is copied into the signal connection. The shared counter keeps the copies
    // at the same position and outlives this function.
    auto gesendet = std::make_shared<qint64>(0);
    auto* tls = qobject_cast<QSslSocket*>(s);
    // Refills the queue until 64 KiB are waiting. It runs once directly and then each time the
    // socket reports that bytes have left.
    auto nachlegen = [server, s, tls, laenge, gesendet] {
        // A TLS socket encrypts at once; what waits for the network is in
        // encryptedBytesToWrite.
        const auto wartend = [s, tls] {
            return s->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
        };
        // The state check is what ends an endless body: once the client has hung up, nothing more
        // is queued. It also stops the loop when the socket can no longer drain.
        while (s->state() == QAbstractSocket::ConnectedState && wartend() < 64 * 1024 &&
               (laenge < 0 || *gesendet < laenge)) {
            // The last piece is cut to fit: 100000 bytes go out as 65536 and then 34464.
            const qint64 stueck =
                laenge < 0 ? 64 * 1024 : qMin<qint64>(64 * 1024, laenge - *gesendet);
            s->write(QByteArray(stueck, 'x'));
            *gesendet += stueck;
            // Counts what was queued, not what the client received. The server object has to
            // outlive the socket for this.
            server->gestreamt += stueck;
        }
    };
    if (tls)
        QObject::connect(tls, &QSslSocket::encryptedBytesWritten, s, nachlegen);
    else
        QObject::connect(s, &QTcpSocket::bytesWritten, s, nachlegen);
    nachlegen();
}

// Receives the URLs that the program hands to the desktop.
class Starter : public QObject {
    Q_OBJECT
public:
    QList<QUrl> geoeffnet;
public Q_SLOTS:
    // Qt calls this by its name, given as text in initTestCase. It must remain a slot with a
    // single QUrl, and a new name has to be changed there too.
    void oeffne(const QUrl& url) { geoeffnet.append(url); }
};

// A 50 ms timer that records the longest time between two of its ticks: a
// blocked event loop shows up as a long gap.
class Takt {
public:
    // The clock starts together with the timer, so the initial m_letzter of 0 stands for the start
    // and the first gap is measured from there.
    Takt() {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { _tick(); });
        m_uhr.start();
        m_timer.start();
    }
    // The longest gap so far, the time since the last tick included.
    qint64 laengste_luecke() const { return qMax(m_luecke, m_uhr.elapsed() - m_letzter); }
    int ticks() const { return m_ticks; }

private:
    // Ticks at 50, 100 and 1400 ms give gaps of 50, 50 and 1300, and 1300 stays the maximum.
    void _tick() {
        const qint64 jetzt = m_uhr.elapsed();
        m_luecke = qMax(m_luecke, jetzt - m_letzter);
        m_letzter = jetzt;
        ++m_ticks;
    }
    QTimer m_timer;
    QElapsedTimer m_uhr;
    qint64 m_letzter = 0;
    qint64 m_luecke = 0;
    int m_ticks = 0;
};

// Every scheme a test hands to the dialog goes to the test's own starter.
const char* const SCHEMATA[] = {"http", "https", "file", "javascript", "data", "ftp", "mailto"};

// Looks for the object name and for visibility, because a closed dialog can still exist until its
// deferred deletion has run.
QWidget* offener_update_dialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("UpdateDialog") && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name without that ending, so the two names have to change together.
class TestUpdatePruefung : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dialog_aufbau();
    void dialog_langer_hinweis();
    void herunterladen_data();
    void herunterladen();
    void knoepfe_schliessen_nur();

    void anfrage_data();
    void anfrage();

    void gesamtfrist();
    void abfrage_ohne_fenster_data();
    void abfrage_ohne_fenster();
    void start_app_fragt_nach_3_s();
    void vorher_geschlossen_fragt_nicht();
    void waehrend_der_anfrage_zerstoert();
    void waehrend_der_anfrage_geschlossen();

private:
    // Filled by the beendet handler, which holds a plain pointer to it, so it must live until the
    // check has ended. The QPointer turns null by itself when the dialog is deleted.
    struct Ergebnis {
        bool fertig = false;
        qint64 gelesen = 0;
        QPointer<QWidget> dialog;
    };
    // Runs one check against `url` with the test authority as the only trusted one.
    std::unique_ptr<Ergebnis> pruefe(QWidget* root, const QUrl& url);
    // Usable only after initTestCase has filled m_vertrauen.
    UpdateZiel ziel(const QUrl& url) const { return {url, m_vertrauen}; }

    QSslConfiguration m_vertrauen;
    Starter m_starter;
    std::unique_ptr<TestServer> m_haupt, m_http, m_fremd, m_falscher_name, m_still;
};

void TestUpdatePruefung::initTestCase() {
    // Without TLS support the rows that expect no dialog would pass for the wrong reason.
    QVERIFY(QSslSocket::supportsSsl());
    const auto ca = QSslCertificate::fromPath(testdatei(QStringLiteral("test_ca.pem")));
    // fromPath() returns an empty list for a missing file. With no authority at all, the good
    // certificate would be refused like the bad ones.
    QCOMPARE(ca.size(), 1);
    m_vertrauen = QSslConfiguration::defaultConfiguration();
    m_vertrauen.setCaCertificates(ca); // only the test authority, not the system's

    m_http = std::make_unique<TestServer>(
        QString(), [](QTcpSocket* s, const QByteArray&) { antworte(s, "200 OK", BEISPIEL); });
    // The answer function looks up m_http and m_haupt when a request arrives, and by then both are
    // set.
    m_haupt = std::make_unique<TestServer>(
        QStringLiteral("server"), [this](QTcpSocket* s, const QByteArray& pfad) {
            if (pfad == "/update.txt") {
                antworte(s, "200 OK", BEISPIEL);
            } else if (pfad == "/404") {
                antworte(s, "404 Not Found", BEISPIEL);
            } else if (pfad == "/300") {
                antworte(s, "300 Multiple Choices", BEISPIEL);
            } else if (pfad == "/latin1") {
                // FC and DF are Latin-1 letters and do not form valid UTF-8. The literal is split
                // before "e" because a hex escape would take that letter as another digit.
                antworte(s, "200 OK",
                         BEISPIEL + "\r\nnotes=Gr\xFC\xDF"
                                    "e");
            } else if (pfad.startsWith("/umleitung/")) {
                // "/umleitung/" has 11 characters, so mid(11) leaves the number. "/umleitung/10"
                // leads to 9, then 8 and so on down to 0: ten redirects, and the eleventh request
                // gets the text.
                const int n = pfad.mid(11).toInt();
                if (n == 0)
                    antworte(s, "200 OK", BEISPIEL);
                else
                    antworte(s, "302 Found", {},
                             "Location: /umleitung/" + QByteArray::number(n - 1) + "\r\n");
            } else if (pfad == "/zu_http") {
                // The plain server would answer with the complete example, so following this
                // redirect would bring up a dialog and leave an entry in m_http->anfragen.
                antworte(s, "302 Found", {},
                         "Location: " + m_http->url(QStringLiteral("/update.txt")).toEncoded() +
                             "\r\n");
            } else if (pfad == "/64k" || pfad == "/64k+1") {
                // The line break keeps the padding off the last line, which holds the address.
                QByteArray koerper = BEISPIEL + "\n";
                // Fills up with spaces to exactly MAX_BYTES. The comparison adds 1 for "/64k+1",
                // so the two bodies differ by a single byte around the limit.
                koerper.append(UpdatePruefung::MAX_BYTES - koerper.size() + (pfad == "/64k+1"),
                               ' ');
                antworte(s, "200 OK", koerper);
            } else if (pfad == "/10mb") {
                strome(m_haupt.get(), s, ZEHN_MB);
            } else if (pfad == "/endlos") {
                strome(m_haupt.get(), s, -1);
            } else if (pfad == "/tropfen") {
                // One byte every 200 ms: each wait is short, the whole never ends.
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 60000\r\n\r\n");
                // The timer is a child of the socket and stops with it. The promised 60000 bytes
                // would take 12000 seconds at this pace.
                auto* tropfen = new QTimer(s);
                connect(tropfen, &QTimer::timeout, s, [s] { s->write("v"); });
                tropfen->start(200);
            } else if (pfad == "/langsam") {
                // The 300 ms give a test time to close the window between request and answer. With
                // the socket as context, the answer is dropped if the client has gone.
                QTimer::singleShot(300, s, [s] { antworte(s, "200 OK", BEISPIEL); });
            } else {
                antworte(s, "404 Not Found", {});
            }
        });
    // Both servers with an unsuitable certificate would give a perfect answer, so only the
    // certificate can be the reason when no dialog comes.
    const auto ganzes_beispiel = [](QTcpSocket* s, const QByteArray&) {
        antworte(s, "200 OK", BEISPIEL);
    };
    m_fremd = std::make_unique<TestServer>(QStringLiteral("fremd"), ganzes_beispiel);
    m_falscher_name =
        std::make_unique<TestServer>(QStringLiteral("falscher_name"), ganzes_beispiel);
    // Plain and without an answer function: a TLS client sends its greeting and waits for a reply
    // that never comes.
    m_still = std::make_unique<TestServer>(QString(), TestServer::Antwort());
    for (auto* server :
         {m_haupt.get(), m_http.get(), m_fremd.get(), m_falscher_name.get(), m_still.get()})
        QVERIFY(server->lauscht());

    // The schemes that must not be opened are caught as well, so a wrong call is recorded in
    // m_starter and starts no real program.
    for (const char* schema : SCHEMATA)
        QDesktopServices::setUrlHandler(QLatin1String(schema), &m_starter, "oeffne");
}

void TestUpdatePruefung::cleanupTestCase() {
    for (const char* schema : SCHEMATA)
        QDesktopServices::unsetUrlHandler(QLatin1String(schema));
}

// Runs before every test and every data row, so counts such as "one connection" hold for the
// current row alone.
void TestUpdatePruefung::init() {
    for (auto* server :
         {m_haupt.get(), m_http.get(), m_fremd.get(), m_falscher_name.get(), m_still.get()})
        server->zuruecksetzen();
    m_starter.geoeffnet.clear();
    setze_update_ziel(std::nullopt);
}

// Also runs after a failed test, which returns early and may leave its dialog open. A leftover
// would be found by offener_update_dialog() in the next test.
void TestUpdatePruefung::cleanup() {
    setze_update_ziel(std::nullopt);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("UpdateDialog"))
            delete w;
}

std::unique_ptr<TestUpdatePruefung::Ergebnis> TestUpdatePruefung::pruefe(QWidget* root,
                                                                         const QUrl& url) {
    // On the heap, so that the address held by the handler stays the same when the result is
    // handed to the caller.
    auto ergebnis = std::make_unique<Ergebnis>();
    auto* pruefung = new UpdatePruefung(root, ziel(url));
    Ergebnis* e = ergebnis.get();
    // The byte count is copied inside the handler, while the sender is certainly still alive.
    // Connecting before starte() makes sure that an early end is not missed.
    connect(pruefung, &UpdatePruefung::beendet, this, [e, pruefung](QWidget* dialog) {
        e->fertig = true;
        e->gelesen = pruefung->gelesen();
        e->dialog = dialog;
    });
    pruefung->starte();
    return ergebnis;
}

// The dialog's window, texts, fonts and layout.
void TestUpdatePruefung::dialog_aufbau() {
    QWidget root;
    root.show();
    // The dialog belongs to root and goes with it, even when a failed check leaves the test early.
    // No show() follows, as the dialog is expected to show itself.
    auto* dialog = new UpdateDialog(&root, {QStringLiteral("1.6.0"),
                                            QStringLiteral("Neue Diktatarten, schnellerer Export."),
                                            QStringLiteral("https://zensurwerk.example/download")});
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->parentWidget(), &root);
    QCOMPARE(dialog->windowTitle(), QString::fromUtf16(u"\U0001F195 Update verf\u00FCgbar"));
    // Not resizable; 280 high, 420 wide unless the buttons need more.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->height(), 280);
    QVERIFY(dialog->width() >= 420);
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);

    // The object names are the link between the tests and the dialog. Renaming a widget there
    // means changing it here.
    const auto label = [dialog](const char* name) {
        return dialog->findChild<QLabel*>(QLatin1String(name));
    };
    const auto knopf = [dialog](const char* name) {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    };
    QLabel* titel = label("lbl_titel");
    QLabel* version = label("lbl_version");
    QLabel* hinweis = label("lbl_hinweis");
    QLabel* frage = label("lbl_frage");
    QPushButton* herunterladen = knopf("btn_herunterladen");
    QPushButton* spaeter = knopf("btn_spaeter");
    QPushButton* schliessen = knopf("btn_schliessen");
    // A failed QVERIFY leaves the test, so the lines below never use a null pointer.
    QVERIFY(titel && version && hinweis && frage && herunterladen && spaeter && schliessen);

    QCOMPARE(titel->text(), QString::fromUtf16(u"Neue Version verf\u00FCgbar:"));
    QCOMPARE(version->text(), QStringLiteral("Version 1.6.0"));
    QCOMPARE(hinweis->text(), QStringLiteral("Neue Diktatarten, schnellerer Export."));
    QCOMPARE(frage->text(),
             QString::fromUtf16(u"M\u00F6chtest du die neue Version jetzt herunterladen?"));
    QCOMPARE(herunterladen->text(), QString::fromUtf16(u"\u2B07\uFE0F  Jetzt herunterladen"));
    QCOMPARE(spaeter->text(), QString::fromUtf16(u"\U0001F501  Sp\u00E4ter erinnern"));
    QCOMPARE(schliessen->text(), QString::fromUtf16(u"\u274C  Schlie\u00DFen"));

    QCOMPARE(titel->font().pointSize(), 12);
    QVERIFY(titel->font().bold());
    QCOMPARE(version->font().pointSize(), 11);
    QVERIFY(!version->font().bold());
    QCOMPARE(hinweis->font().pointSize(), 10);
    QCOMPARE(frage->font().pointSize(), 10);
    QCOMPARE(herunterladen->font().pointSize(), 10);
    QVERIFY(hinweis->wordWrap());
    QCOMPARE(hinweis->width(), 380);

    // Top to bottom, each at the frame's left padding; the space between the
    // rows as the layout asks (8 under the version, 16 + 4 and 16 + 8).
    for (QWidget* w : {static_cast<QWidget*>(titel), static_cast<QWidget*>(version),
                       static_cast<QWidget*>(hinweis), static_cast<QWidget*>(frage),
                       static_cast<QWidget*>(herunterladen)})
        QCOMPARE(w->mapTo(dialog, QPoint(0, 0)).x(), 16);
    QCOMPARE(titel->mapTo(dialog, QPoint(0, 0)).y(), 16);
    // bottom() is the last row inside the widget, so bottom() + 1 is the first one below: a title
    // at y 16 with height 20 has bottom 35, and the version starts at 36.
    QCOMPARE(version->y(), titel->geometry().bottom() + 1);
    QCOMPARE(hinweis->y(), version->geometry().bottom() + 1 + 8);
    QCOMPARE(frage->y(), hinweis->geometry().bottom() + 1 + 20);
    QCOMPARE(herunterladen->y(), frage->geometry().bottom() + 1 + 24);
    // The button row spans the frame, the last button at the right padding,
    // with even gaps of at least 8 pixels between the three.
    const int luecke_links = spaeter->x() - herunterladen->geometry().right() - 1;
    // right() is the last column inside as well, hence the 1 taken off.
    const int luecke_rechts = schliessen->x() - spaeter->geometry().right() - 1;
    // A difference of one pixel is allowed, because an odd remainder cannot be shared out evenly.
    QVERIFY2(luecke_links >= 8 && std::abs(luecke_links - luecke_rechts) <= 1,
             qPrintable(QStringLiteral("%1 / %2").arg(luecke_links).arg(luecke_rechts)));
    QCOMPARE(spaeter->y(), herunterladen->y());
    QCOMPARE(schliessen->y(), herunterladen->y());
    // x = width() is the first column past the button, so this compares its outer edge with the
    // padding.
    QCOMPARE(schliessen->mapTo(dialog, QPoint(schliessen->width(), 0)).x(), dialog->width() - 16);
    for (QPushButton* b : {herunterladen, spaeter, schliessen})
        QVERIFY2(b->width() >= b->sizeHint().width(), "button text cut off");
    // Beyond 420 the buttons alone set the width, so both gaps are at their minimum: 8 + 8 = 16.
    if (dialog->width() > 420) // only as wide as the buttons need
        QCOMPARE(luecke_links + luecke_rechts, 16);

    // The emoji are colour pictures, "⬇️" too, which text fonts also hold as
    // a black arrow.
    if (QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"))) {
        for (QPushButton* b : {herunterladen, spaeter, schliessen}) {
            // Draws the button as it is on screen. The loops look only at its left part, a little
            // wider than the button is high, where the emoji stands.
            const QImage bild = b->grab().toImage();
            int farbig = 0;
            for (int y = 0; y < bild.height(); ++y)
                for (int x = 0; x < bild.height() + 8; ++x) {
                    const QColor c = bild.pixelColor(x, y);
                    // Both values run from 0 to 255, and the comparison adds 1 or 0. Grey and
                    // black have no saturation, so a black arrow or plain text does not count. The
                    // brightness limit leaves out nearly black pixels.
                    farbig += c.hsvSaturation() > 60 && c.value() > 60;
                }
            QVERIFY2(farbig > 40, qPrintable(b->text()));
        }
    }
}

// A note of many lines from the server never pushes the buttons out of the window.
void TestUpdatePruefung::dialog_langer_hinweis() {
    // 200 times 21 characters make 4200, far more than fits into the fixed height of 280.
    QString hinweis;
    for (int i = 0; i < 200; ++i)
        hinweis += QStringLiteral("Sehr langer Hinweis. ");
    // This dialog can live on the stack because nothing closes it. The tests that click a button
    // need one on the heap, since closing deletes it.
    UpdateDialog dialog(nullptr, {QStringLiteral("1.6.0"), hinweis, {}});
    QCOMPARE(dialog.height(), 280);
    auto* schliessen = dialog.findChild<QPushButton*>(QStringLiteral("btn_schliessen"));
    auto* frage = dialog.findChild<QLabel*>(QStringLiteral("lbl_frage"));
    QVERIFY(frage->isVisible());
    // A label lower than its size hint would have its text cut off.
    QVERIFY(frage->height() >= frage->sizeHint().height());
    QVERIFY2(schliessen->mapTo(&dialog, QPoint(0, schliessen->height())).y() <= 280 - 16,
             qPrintable(QString::number(schliessen->mapTo(&dialog, QPoint(0, 0)).y())));
}

// "⬇️  Jetzt herunterladen" closes the dialog and opens only an absolute
// http or https address with a host.
void TestUpdatePruefung::herunterladen_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("oeffnet");
    QTest::newRow("https") << "https://zensurwerk.example/download" << true;
    QTest::newRow("http mit pfad und abfrage") << "http://zensurwerk.example/d?v=1.6.0" << true;
    // QUrl turns the scheme into lower case when parsing, so the address is compared in its
    // normalised form.
    QTest::newRow("schema gross") << "HTTPS://zensurwerk.example/" << true;
    QTest::newRow("leer") << "" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
    QTest::newRow("ftp") << "ftp://zensurwerk.example/x" << false;
    QTest::newRow("mailto") << "mailto:a@zensurwerk.example" << false;
    // Three slashes leave the host empty. The next two rows lack the scheme: the first is read as
    // a relative path, the second has a host only.
    QTest::newRow("ohne host") << "https:///download" << false;
    QTest::newRow("relativ") << "zensurwerk.example/download" << false;
    QTest::newRow("ohne schema") << "//zensurwerk.example/download" << false;
}

void TestUpdatePruefung::herunterladen() {
    QFETCH(QString, url);
    QFETCH(bool, oeffnet);
    // The QPointer shows when the dialog has deleted itself. A plain pointer would be left
    // dangling.
    QPointer<UpdateDialog> dialog = new UpdateDialog(nullptr, {QStringLiteral("1.6.0"), {}, url});
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_herunterladen")),
                      Qt::LeftButton);
    QTRY_VERIFY(dialog.isNull()); // closed and deleted
    if (oeffnet)
        QCOMPARE(m_starter.geoeffnet, QList<QUrl>{QUrl(url)});
    else
        QCOMPARE(m_starter.geoeffnet, QList<QUrl>{});
}

// The address is one that the download button would open, so an empty list shows that these two
// buttons open nothing.
void TestUpdatePruefung::knoepfe_schliessen_nur() {
    for (const char* name : {"btn_spaeter", "btn_schliessen"}) {
        QPointer<UpdateDialog> dialog = new UpdateDialog(
            nullptr, {QStringLiteral("1.6.0"), {}, QStringLiteral("https://zensurwerk.example/")});
        QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
        QTRY_VERIFY2(dialog.isNull(), name);
    }
    QCOMPARE(m_starter.geoeffnet, QList<QUrl>{});
}

// One check per row against the test servers. Only the good answers give a
// dialog; every failure ends silently, and the 50 ms timer never stalls.
void TestUpdatePruefung::anfrage_data() {
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("pfad");
    QTest::addColumn<bool>("dialog");
    // Separates a check that was refused during the TLS handshake from one whose answer was
    // received and then rejected.
    QTest::addColumn<bool>("erreicht"); // the server saw a request

    QTest::newRow("beispiel") << "haupt"
                              << "/update.txt" << true << true;
    QTest::newRow("10 umleitungen") << "haupt"
                                    << "/umleitung/10" << true << true;
    QTest::newRow("11 umleitungen") << "haupt"
                                    << "/umleitung/11" << false << true;
    QTest::newRow("https nach http") << "haupt"
                                     << "/zu_http" << false << true;
    QTest::newRow("404") << "haupt"
                         << "/404" << false << true;
    QTest::newRow("300 ohne ziel") << "haupt"
                                   << "/300" << false << true;
    QTest::newRow("kein utf-8") << "haupt"
                                << "/latin1" << false << true;
    QTest::newRow("genau 64 KiB") << "haupt"
                                  << "/64k" << true << true;
    QTest::newRow("64 KiB + 1") << "haupt"
                                << "/64k+1" << false << true;
    QTest::newRow("10 MB") << "haupt"
                           << "/10mb" << false << true;
    QTest::newRow("endlos ohne laenge") << "haupt"
                                        << "/endlos" << false << true;
    QTest::newRow("nicht vertrauenswuerdig") << "fremd"
                                             << "/update.txt" << false << false;
    QTest::newRow("falscher hostname") << "falscher_name"
                                       << "/update.txt" << false << false;
    QTest::newRow("nimmt an, antwortet nie") << "still"
                                             << "/update.txt" << false << false;
}

void TestUpdatePruefung::anfrage() {
    QFETCH(QString, server);
    QFETCH(QString, pfad);
    QFETCH(bool, dialog);
    QFETCH(bool, erreicht);

    // A name that matches none of the three falls through to m_falscher_name, so a new server
    // needs its own branch here.
    TestServer* ziel = server == QLatin1String("haupt")   ? m_haupt.get()
                       : server == QLatin1String("fremd") ? m_fremd.get()
                       : server == QLatin1String("still") ? m_still.get()
                                                          : m_falscher_name.get();
    QUrl url = ziel->url(pfad);
    if (ziel == m_still.get())
        url.setScheme(QStringLiteral("https")); // a TLS client facing a mute server

    // Started before the check, so that a block inside starte() counts too.
    Takt takt;
    QElapsedTimer uhr;
    uhr.start();
    const auto ergebnis = pruefe(nullptr, url);
    // The limit has to lie above the 12 seconds allowed to the silent server further down.
    QTRY_VERIFY_WITH_TIMEOUT(ergebnis->fertig, 20000);
    const qint64 dauer = uhr.elapsed();

    QVERIFY2(takt.laengste_luecke() < 1000,
             qPrintable(QStringLiteral("Takt stand %1 ms still").arg(takt.laengste_luecke())));
    // The reported dialog and the one visible on screen are checked separately, so a dialog that
    // opens without being reported is noticed.
    QCOMPARE(!ergebnis->dialog.isNull(), dialog);
    QCOMPARE(offener_update_dialog() != nullptr, dialog);
    QCOMPARE(!ziel->anfragen.isEmpty(), erreicht);
    QVERIFY(m_http->anfragen.isEmpty()); // never followed down to plain http
    // A long body is cut off soon after 64 KiB (the network layer reads in
    // pieces), not read to its end.
    QVERIFY2(ergebnis->gelesen < 1024 * 1024, qPrintable(QString::number(ergebnis->gelesen)));
    if (pfad == QLatin1String("/10mb") || pfad == QLatin1String("/endlos"))
        QVERIFY(m_haupt->gestreamt > 2 * UpdatePruefung::MAX_BYTES); // the server did send more
    if (dialog) {
        // The example text holds both keys twice. The expected version is the first, 1.6.0, not
        // the later line with spaces around the sign, while of the two notes the later one counts.
        QCOMPARE(ergebnis->dialog->findChild<QLabel*>(QStringLiteral("lbl_version"))->text(),
                 QStringLiteral("Version 1.6.0"));
        QCOMPARE(ergebnis->dialog->findChild<QLabel*>(QStringLiteral("lbl_hinweis"))->text(),
                 QStringLiteral("Neue Diktatarten, schnellerer Export."));
        QTest::mouseClick(
            ergebnis->dialog->findChild<QPushButton*>(QStringLiteral("btn_herunterladen")),
            Qt::LeftButton);
        // Compared without waiting: the address has to be handed over during the click itself. It
        // comes without the space that stands after "url=" in the text.
        QCOMPARE(m_starter.geoeffnet,
                 QList<QUrl>{QUrl(QStringLiteral("https://zensurwerk.example/download"))});
    }
    if (ziel == m_still.get()) {
        // One connection means that the check did not try again after the silence.
        QCOMPARE(m_still->verbindungen, 1);
        // Ended by the 5-second wait for data, not by the bound on the whole.
        QVERIFY2(dauer >= 4000 && dauer < 12000, qPrintable(QString::number(dauer)));
        // Four seconds at 50 ms would give about 80 ticks. Asking for 20 leaves room for a slow
        // machine.
        QVERIFY2(takt.ticks() >= 20, qPrintable(QString::number(takt.ticks())));
    }
}

// A server that keeps sending a byte now and then never runs into the wait
// for data; the bound on the whole exchange ends the check.
void TestUpdatePruefung::gesamtfrist() {
    Takt takt;
    // Does the work of pruefe() by hand, because the bound has to be set before starte() and
    // pruefe() starts at once.
    auto ergebnis = std::make_unique<Ergebnis>();
    auto* pruefung = new UpdatePruefung(nullptr, ziel(m_haupt->url(QStringLiteral("/tropfen"))));
    // 1500 ms leave time for about seven of the bytes sent every 200 ms. The check below accepts
    // an end from 1425 ms on.
    pruefung->setze_gesamtzeit(1500);
    connect(pruefung, &UpdatePruefung::beendet, this, [&](QWidget* dialog) {
        ergebnis->fertig = true;
        ergebnis->dialog = dialog;
        ergebnis->gelesen = pruefung->gelesen();
    });
    QElapsedTimer uhr;
    uhr.start();
    pruefung->starte();
    QTRY_VERIFY_WITH_TIMEOUT(ergebnis->fertig, 10000);
    // Not before the bound (a coarse timer may fire up to 5 % early).
    QVERIFY2(uhr.elapsed() >= 1500 * 95 / 100, qPrintable(QString::number(uhr.elapsed())));
    QVERIFY(ergebnis->gelesen > 0); // data was flowing
    QVERIFY(ergebnis->dialog.isNull());
    QVERIFY(takt.laengste_luecke() < 1000);
}

// The request itself needs no window: it reports the offer it read, or
// nothing, and opens nothing.
void TestUpdatePruefung::abfrage_ohne_fenster_data() {
    QTest::addColumn<QString>("pfad");
    QTest::addColumn<QString>("version"); // empty: no offer
    QTest::newRow("Angebot") << QStringLiteral("/update.txt") << QStringLiteral("1.6.0");
    QTest::newRow("404") << QStringLiteral("/404") << QString();
    QTest::newRow("zu gross") << QStringLiteral("/64k+1") << QString();
}

void TestUpdatePruefung::abfrage_ohne_fenster() {
    QFETCH(QString, pfad);
    QFETCH(QString, version);
    UpdateAbfrage abfrage(ziel(m_haupt->url(pfad)));
    int berichte = 0;
    std::optional<UpdateAngebot> angebot;
    connect(&abfrage, &UpdateAbfrage::beendet, this, [&](const std::optional<UpdateAngebot>& a) {
        ++berichte;
        angebot = a;
    });
    abfrage.starte();
    // Waits for exactly one report. A failure has to report as well, with an empty value, or this
    // would time out.
    QTRY_COMPARE_WITH_TIMEOUT(berichte, 1, 10000);
    QCOMPARE(angebot.has_value(), !version.isEmpty());
    if (angebot)
        QCOMPARE(angebot->neue_version, version);
    // Looks for windows of any kind, so a widget left over from an earlier test would fail here.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    // Gives a second report the chance to arrive before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(berichte, 1);
}

// start_app sends the one request 3000 ms after it showed the main window;
// the answer brings up the dialog over the main window.
void TestUpdatePruefung::start_app_fragt_nach_3_s() {
    // start_app() takes only the window, so the address and the trusted authority are set
    // beforehand through the shared target. init and cleanup take it back.
    setze_update_ziel(ziel(m_haupt->url(QStringLiteral("/update.txt"))));
    QWidget root;
    QElapsedTimer uhr;
    // Started before start_app(), so the measured time can only be longer than the real delay and
    // the lower limit holds.
    uhr.start();
    start_app(&root);
    QVERIFY(root.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!m_haupt->zeitpunkte.isEmpty(), 8000);
    // Both values count from the same reference: a request noted at 13050 and a start at 10000
    // give 3050 ms.
    const qint64 angefragt = m_haupt->zeitpunkte.first() - uhr.msecsSinceReference();
    QVERIFY2(angefragt >= UpdatePruefung::VERZOEGERUNG_MS, qPrintable(QString::number(angefragt)));
    QTRY_VERIFY(offener_update_dialog());
    QCOMPARE(offener_update_dialog()->parentWidget(), &root);
    // Time for a second request to show up, should there be one.
    QTest::qWait(200);
    QCOMPARE(m_haupt->anfragen.size(), 1);
}

// Covers both ways a window can go before the delay is over: closed but still existing, and
// destroyed.
void TestUpdatePruefung::vorher_geschlossen_fragt_nicht() {
    setze_update_ziel(ziel(m_haupt->url(QStringLiteral("/update.txt"))));
    QWidget geschlossen;
    start_app(&geschlossen);
    auto* zerstoert = new QWidget;
    start_app(zerstoert);
    // Lets the event loop run, so that both windows go away while their checks are still pending.
    QTest::qWait(500);
    geschlossen.close();
    delete zerstoert;
    // Together with the 500 ms above this makes 3500 ms since the start, past the moment at which
    // either check would have been due.
    QTest::qWait(UpdatePruefung::VERZOEGERUNG_MS);
    QCOMPARE(m_haupt->verbindungen, 0);
    QVERIFY(!offener_update_dialog());
}

// The main window goes away while the server keeps silent: the connection is
// closed at once, no handler runs any more and no dialog comes.
void TestUpdatePruefung::waehrend_der_anfrage_zerstoert() {
    // The server never answers the TLS greeting, so the check is held in mid-connection for as
    // long as the test needs.
    QUrl url = m_still->url(QStringLiteral("/update.txt"));
    url.setScheme(QStringLiteral("https"));
    setze_update_ziel(ziel(url));
    auto* root = new QWidget;
    root->show();
    pruefe_update(root);
    QTRY_COMPARE(m_still->verbindungen, 1);
    delete root;
    // The limit of 2 seconds lies below the wait for data of about 5 seconds, so a disconnect in
    // time comes from the window's destruction and not from a timeout.
    QTRY_COMPARE_WITH_TIMEOUT(m_still->getrennt, 1, 2000);
    QTest::qWait(100);
    QVERIFY(!offener_update_dialog());
}

// Unlike the destroyed window above, a closed one still exists: the check runs to its end and
// reports it, but without a dialog.
void TestUpdatePruefung::waehrend_der_anfrage_geschlossen() {
    QWidget root;
    root.show();
    const auto ergebnis = pruefe(&root, m_haupt->url(QStringLiteral("/langsam")));
    // The request must have arrived before the window closes, or this would test a closing ahead
    // of the request.
    QTRY_COMPARE(m_haupt->anfragen.size(), 1);
    root.close();
    QTRY_VERIFY(ergebnis->fertig);
    QVERIFY(ergebnis->dialog.isNull());
    QVERIFY(!offener_update_dialog());
}

// The moc file has to come after the classes, because Starter and TestUpdatePruefung carry
// Q_OBJECT in a source file and not in a header.
ZW_TEST_MAIN(TestUpdatePruefung)
#include "test_update_pruefung.moc"
