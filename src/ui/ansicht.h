#pragma once

#include "ui/ansicht_geruest.h"
#include "ui/uebersicht_menue.h"
#include "ui/vervollstaendigung.h"

#include <QList>
#include <QObject>
#include <QPair>

#include <functional>

class QLineEdit;
class QWidget;

namespace zw {

struct KlassenarbeitVorlage;

// What both mode views share: the frame inside the content area, the
// completion of names and of the second text field, the info line and the
// "📋 Übersicht" menu with the commands behind it. A view adds its fields,
// its calculation and its own handlers: what differs between the views
// (the info text, the Notenspiegel and its reset, the calculation, the
// menu's end and the class sheet's template) is virtual.
class Ansicht : public QObject {
    Q_OBJECT

public:
    // The result log of this view (EXPORT_FILE or DIKTAT_EXPORT_FILE).
    const char* ergebnis_datei() const { return m_ergebnis_datei; }

    virtual QString _format_info() const = 0;
    virtual void _zeige_spiegel() = 0;
    virtual void _reset_spiegel() = 0;
    virtual void _berechnen() = 0;

    // Opens (or raises) the class sheet of this view's mode.
    void _klassenarbeit();
    void _zeige_changelog();
    void _zeige_feedback_dialog();
    void _zeige_datenschutz();
    void _oeffne_csv();
    void _csv_loeschen();
    void _gesamtuebersicht_loeschen();
    void _gesamtuebersicht();
    // "💾  Datensicherung erstellen…" or "♻️  Datensicherung einspielen…".
    void _datensicherung(bool einspielen);

protected:
    // Builds the frame: the input group titled `titel_eingaben`, the table
    // button (`text_tabellenknopf`, named `name_tabellenknopf`), "Note
    // berechnen", the menu button, the info line and the result.
    Ansicht(QWidget* root, const QString& name, const char* ergebnis_datei,
            const QString& titel_eingaben, const QString& text_tabellenknopf,
            const QString& name_tabellenknopf);

    // The menu as a table, top to bottom: the rows both views share, then
    // the view's own end (_menue_ende). A new entry is one row here.
    QList<MenueZeile> _menue_zeilen();
    virtual QList<MenueZeile> _menue_ende() = 0;

    // What a new class sheet of this view takes over: the mode, the table
    // and, in points mode, a valid maximum.
    virtual KlassenarbeitVorlage _klassenarbeit_vorlage() const = 0;

    // The group the input fields belong to.
    QWidget* _eingabegruppe() const;

    // What a view fills in once its fields exist: the four input rows (label
    // and field, top to bottom), the two fields with completion, the field
    // whose Return calculates, and the info line's tooltip and accessible
    // name.
    struct Felder {
        QList<QPair<QString, QWidget*>> zeilen;
        QLineEdit* name_feld = nullptr;
        QLineEdit* text_feld = nullptr;
        Vervollstaendigung::Art text_art = Vervollstaendigung::Art::Faecher;
        QLineEdit* eingabetaste_feld = nullptr;
        QString info_tipp;
        QString info_name;
        // The table button (the key's or the limits' dialog) and a click on
        // the info line (the same as a table window).
        std::function<void()> oeffne_tabelle;
        std::function<void()> zeige_tabelle;
    };
    // Connects the fields, the buttons, the info line and the menu to the
    // view's handlers. Called once, at the end of the view's constructor.
    void _verbinde(const Felder& felder);

    // After a grade was added to the result log.
    void _aktualisiere_vorschlaege();
    // After the key or limits changed.
    void _aktualisiere_info();

    QWidget* m_root;
    AnsichtGeruest m_geruest;

private:
    const char* m_ergebnis_datei;
    Vervollstaendigung* m_vervollstaendigung = nullptr;
};

} // namespace zw
