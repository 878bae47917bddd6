#pragma once

#include <QString>

#include <QList>

class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace zw {

class InfoZeile;

// The frame both mode views share: an input group of four labelled rows, a
// row of two buttons and the "📋 Übersicht" menu button, the info line and the
// result group. The views fill in their own fields and handlers.
struct AnsichtGeruest {
    QFrame* rahmen = nullptr;
    QGridLayout* eingaben = nullptr; // rows 0..3: label | field
    QPushButton* btn_tabelle = nullptr;
    QPushButton* btn_berechnen = nullptr;
    QToolButton* btn_uebersicht = nullptr;
    QMenu* menue = nullptr;
    InfoZeile* lbl_info = nullptr;
    QLabel* lbl_note = nullptr;
};

AnsichtGeruest baue_ansicht(QWidget* root, const QString& titel_eingaben,
                            const QString& text_tabellenknopf);

// One input row: the label (buddy of the field, so screen readers announce it)
// at the right of column 0, the field at the left of column 1.
void eingabezeile(const AnsichtGeruest& g, int zeile, const QString& beschriftung, QWidget* feld);

// An entry field of the given width in characters.
QLineEdit* eingabefeld(QWidget* eltern, const QString& name, int zeichen, bool rechtsbuendig,
                       const QString& vorgabe = QString());

// Keyboard order: the fields top to bottom, then the three buttons and the
// info line; the first field takes the focus.
void ordne_tabfolge(const AnsichtGeruest& g, const QList<QWidget*>& felder);

// The entry's text without surrounding white space, or "-" when nothing is left:
// how names, subjects and topics go into the result logs.
QString text_oder_strich(const QLineEdit* feld);

} // namespace zw
