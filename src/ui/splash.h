#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <functional>

namespace zw {

// The start-up splash screen: fades in over 20 steps of 50 ms, holds for
// 1200 ms at full opacity, fades out over 20 steps and then runs start_app.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int BREITE = 340;
    static constexpr int HOEHE = 260;
    static constexpr double SCHRITT = 0.05;
    static constexpr int TAKT_MS = 50;
    static constexpr int HALTEN_MS = 1200;

    SplashScreen(QWidget* root, std::function<void()> start_app);

    void fade_in(double alpha = 0.0);
    void fade_out(double alpha = 1.0);

    // Top-left corner on a screen of the given size: centred, each coordinate
    // computed as a real number and truncated toward zero.
    static QPoint position_auf(QSize bildschirm);

Q_SIGNALS:
    void deckkraft_gesetzt(double deckkraft);

private:
    void _setze_deckkraft(double deckkraft);

    std::function<void()> m_start_app;
};

// Builds the splash screen over the hidden main window, runs the first
// fade-in step at once and then the event loop. Returns the loop's exit code
// once the main window has been closed.
int splash_screen(QWidget* root, std::function<void()> start_app);

} // namespace zw
