#pragma once

#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <functional>

class QStyleOptionMenuItem;
class QStyleOptionToolButton;

namespace zw {

// The entries of the "📋 Übersicht" menu: one emoji, two spaces, the words.
// Only the wastebasket carries the variation selector U+FE0F.
inline const QString EINTRAG_KLASSENARBEIT = QStringLiteral("\U0001F4DD  Klassenarbeit auswerten");
inline const QString EINTRAG_NOTENBUCH = QStringLiteral("\U0001F4D2  Notenbuch");
inline const QString EINTRAG_CHANGELOG = QStringLiteral("\U0001F195  Änderungen anzeigen");
inline const QString EINTRAG_FEEDBACK = QStringLiteral("\U0001F4AC  Feedback / Fehler melden");
inline const QString EINTRAG_SPIEGEL = QStringLiteral("\U0001F4CA  Notenspiegel anzeigen");
inline const QString EINTRAG_SPIEGEL_RESET =
    QStringLiteral("\U0001F501  Notenspiegel zurücksetzen");
inline const QString EINTRAG_CSV_OEFFNEN = QStringLiteral("\U0001F4C4  Endergebnis öffnen");
inline const QString EINTRAG_GESAMT =
    QStringLiteral("\U0001F4D8  Gesamtübersicht (CSV + PDF) erstellen");
inline const QString EINTRAG_CSV_LOESCHEN =
    QStringLiteral("\U0001F5D1\uFE0F  Tabelle Endergebnis löschen");
inline const QString EINTRAG_GESAMT_LOESCHEN =
    QStringLiteral("\U0001F5D1\uFE0F  Gesamtübersicht löschen");
// The last entry, below "Noten ausblenden": the privacy page.
inline const QString EINTRAG_DATENSCHUTZ = QStringLiteral("Datenschutz…");

// One row of a menu: an entry's text and what it does; a row without text
// is a separator.
struct MenueZeile {
    QString text;
    std::function<void()> befehl;
};

// Fills the menu (no tear-off, no shortcuts, no mnemonics) with the rows, top
// to bottom; the commands run in the context of `ansicht`.
void baue_uebersicht_menue(QMenu* menue, QObject* ansicht, const QList<MenueZeile>& zeilen);

// A menu or button text in which "&" stands for itself and marks no mnemonic.
QString ohne_mnemonik(const QString& text);

// The texts of a menu as shown, a separator as "---": what tests and the
// screen compare.
QStringList menue_texte(const QMenu* menue);

// The menu and its button draw a label's emoji as a colour picture of icon
// size in front of the words: drawn as text, colour emoji come out smaller
// than the letters beside them. Their texts stay the full labels.
class UebersichtMenue : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

// The button that opens the menu. It shows a drop-down arrow of the size a drop-down list has, at
// its right edge and vertically centred, instead of the style's small mark in the corner, and it is
// as tall as a push button with the same font.
class UebersichtKnopf : public QToolButton {
public:
    explicit UebersichtKnopf(QWidget* eltern = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Width of the room at the right that holds the arrow.
    static constexpr int PFEIL_BREITE = 16;

protected:
    void initStyleOption(QStyleOptionToolButton* option) const override;
    void paintEvent(QPaintEvent* ereignis) override;
    void changeEvent(QEvent* ereignis) override;

private:
    mutable int m_hoehe = -1; // a push button's height with this font; -1: not measured
};

} // namespace zw
