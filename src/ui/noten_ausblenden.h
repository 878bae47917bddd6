#pragma once

#include <QObject>
#include <QString>

#include <utility>

class QEvent;
class QLabel;
class QLineEdit;

namespace zw {

// What a hidden value shows.
inline const QString VERDECKT = QStringLiteral("•••");

// An entry at the end of both views' "📋 Übersicht" menu; its text follows the state.
inline const QString EINTRAG_NOTEN_AUSBLENDEN = QStringLiteral("\U0001F648  Noten ausblenden");
inline const QString EINTRAG_NOTEN_EINBLENDEN = QStringLiteral("\U0001F648  Noten einblenden");

// "Noten ausblenden", for a screen on the projector: one state for the
// whole program, off at each start, switched with F9 in every window of the
// program or with the menu entry. While it is on, every window shows "•••"
// for grades, points, errors, percents and figures; names, head fields and
// the key tables stay. Papers, files and the clipboard are unaffected.
class NotenAusblenden : public QObject {
    Q_OBJECT

public:
    // The program's one state (made on first use, with the application).
    static NotenAusblenden& instanz();

    bool aktiv() const { return m_aktiv; }
    void setze(bool aktiv);
    void umschalten() { setze(!m_aktiv); }

    // Calls `folgen(aktiv())` now and after every change, for as long as
    // `empfaenger` lives: how a window subscribes.
    template <typename F> static void folge(QObject* empfaenger, F&& folgen) {
        NotenAusblenden& n = instanz();
        folgen(n.aktiv());
        connect(&n, &NotenAusblenden::geaendert, empfaenger, std::forward<F>(folgen));
    }

Q_SIGNALS:
    void geaendert(bool aktiv);

protected:
    // F9 in any window of the program switches.
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    explicit NotenAusblenden(QObject* eltern);
    bool m_aktiv = false;
};

// Shows `text` in `label`, or VERDECKT while grades are hidden, and follows
// the state from now on. Use it in place of setText for a value.
void zeige_verdeckbar(QLabel* label, const QString& text);

// An entry field that shows what is typed as dots while grades are hidden
// (it still takes input as before).
void verdecke_eingabe(QLineEdit* feld);

} // namespace zw
