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
    QString fehler;
    const QPixmap bild = lade_logo(logo_path(), 150, &fehler);
    if (!bild.isNull()) {
        logo->setPixmap(bild);
    } else {
        QTextStream(stdout) << "[Splash Warning] Logo konnte nicht geladen werden: " << fehler
                            << Qt::endl;
        logo->setText(QStringLiteral("Kreidelicht"));
    }
    auto* version = new QLabel(QStringLiteral("Version %1").arg(VERSION), this);
    auto* start = new QLabel(QStringLiteral("Zensurwerk (Demo) wird gestartet…"), this);

    // The splash screen sets its own colours instead of the common style. The
    // space above and below each label is layout spacing: the style sheet
    // engine resets a label's contents margins when it polishes it, and its
    // padding adds space of its own to the label's size. Horizontally every
    // label is centred on the same grey, so side spacing would not show.
    for (QLabel* label : {logo, version, start}) {
        label->setStyleSheet(QString::fromLatin1(HINTERGRUND));
        setze_schrift(label, 10, false);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    if (bild.isNull())
        setze_schrift(logo, 18, true);
    const auto zeile = [spalte](QLabel* label, int oben, int unten) {
        spalte->addSpacing(oben);
        spalte->addWidget(label, 0, Qt::AlignHCenter);
        spalte->addSpacing(unten);
    };
    if (bild.isNull())
        zeile(logo, 28, 6);
    else
        zeile(logo, 10, 10);
    zeile(version, 0, 4);
    zeile(start, 0, 10);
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
