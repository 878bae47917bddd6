#include "ui/splash.h"

#include "common/konstanten.h"
#include "common/pfade.h"
#include "ui/bild.h"
#include "ui/stil.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace zw {

namespace {
constexpr char HINTERGRUND[] = "background-color: #f9f9f9;";
}

SplashScreen::SplashScreen(QWidget* root, std::function<void()> start_app)
    : QWidget(root, Qt::SplashScreen | Qt::FramelessWindowHint), m_start_app(std::move(start_app)) {
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(HINTERGRUND));

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("lbl_logo"));
    logo->setAlignment(Qt::AlignCenter);
    QString fehler;
    const QPixmap bild = lade_logo(logo_path(), 150, &fehler);
    if (!bild.isNull()) {
        logo->setPixmap(bild);
        logo->setContentsMargins(20, 10, 20, 10);
    } else {
        QTextStream(stdout) << "[Splash Warning] Logo konnte nicht geladen werden: " << fehler
                            << Qt::endl;
        logo->setText(QStringLiteral("Kreidelicht"));
        logo->setContentsMargins(0, 28, 0, 6);
    }
    const bool text_statt_bild = bild.isNull();

    auto* version = new QLabel(QStringLiteral("Version %1").arg(VERSION), this);
    version->setContentsMargins(0, 0, 0, 4);
    auto* start = new QLabel(QStringLiteral("Zensurwerk (Demo) wird gestartet…"), this);
    start->setContentsMargins(0, 0, 0, 10);

    // The splash screen sets its own colours instead of the common style.
    for (QLabel* label : {logo, version, start}) {
        label->setStyleSheet(QString::fromLatin1(HINTERGRUND) + QStringLiteral("font-size: 10pt;"));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        spalte->addWidget(label, 0, Qt::AlignHCenter);
    }
    if (text_statt_bild)
        setze_schrift(logo, 18, true);
    spalte->addStretch(1);

    setFixedSize(BREITE, HOEHE);
    if (const QScreen* schirm = QGuiApplication::primaryScreen())
        move(position_auf(schirm->geometry().size()));
    _setze_deckkraft(0.0);
}

QPoint SplashScreen::position_auf(QSize bildschirm) {
    return {static_cast<int>((bildschirm.width() - BREITE) / 2.0),
            static_cast<int>((bildschirm.height() - HOEHE) / 2.0)};
}

void SplashScreen::_setze_deckkraft(double deckkraft) {
    setWindowOpacity(deckkraft);
    // The X11 backend only queues the property change; without a flush it
    // reaches the server with the next input event, so under a compositing
    // desktop the splash would stay at its first, nearly invisible step.
    // sync() sends the queue and waits for the server to take it.
    QGuiApplication::sync();
    Q_EMIT deckkraft_gesetzt(deckkraft);
}

void SplashScreen::fade_in(double alpha) {
    alpha += SCHRITT;
    if (alpha >= 1.0) {
        _setze_deckkraft(1.0);
        QTimer::singleShot(HALTEN_MS, Qt::PreciseTimer, this, [this] { fade_out(1.0); });
    } else {
        _setze_deckkraft(alpha);
        QTimer::singleShot(TAKT_MS, Qt::PreciseTimer, this, [this, alpha] { fade_in(alpha); });
    }
}

void SplashScreen::fade_out(double alpha) {
    alpha -= SCHRITT;
    if (alpha <= 0.0) {
        auto start_app = m_start_app;
        close();
        if (start_app)
            start_app();
    } else {
        _setze_deckkraft(alpha);
        QTimer::singleShot(TAKT_MS, Qt::PreciseTimer, this, [this, alpha] { fade_out(alpha); });
    }
}

int splash_screen(QWidget* root, std::function<void()> start_app) {
    auto* splash = new SplashScreen(root, std::move(start_app));
    splash->show();
    splash->fade_in(0.0);
    return QApplication::exec();
}

} // namespace zw
