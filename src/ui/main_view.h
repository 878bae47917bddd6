#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace zw {

// The main window's content: header with logo and mode buttons, the content
// area that holds the start prompt or the current mode view, and the footer.
class MainView : public QObject {
    Q_OBJECT

public:
    explicit MainView(QWidget* root);

    // "punkte" and "diktat" build a fresh view; any other text shows the start prompt.
    void wechsel_modus(const QString& modus);

    // After a backup: the reminder line anew; after a restore also the
    // current view, as its mode button builds it.
    void nach_datensicherung(bool neu_aufbauen);

    QWidget* root() const { return m_root; }
    QFrame* content() const { return m_content; }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void _clear_content();
    void _show_start();
    void _passe_an_bildschirm();

    QWidget* m_root;
    QFrame* m_content = nullptr;
    QLabel* m_erinnerung = nullptr;
    QString m_modus;
    QPixmap m_logo_img;
};

// The window title "{APP_NAME}  –  {VERSION}".
QString fenstertitel();

} // namespace zw
