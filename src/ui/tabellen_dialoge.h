#pragma once

#include "grading/diktat.h"
#include "grading/punkte.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QGridLayout;
class QLineEdit;

namespace zw {

// What a table dialog edits when it is not the program's table: a copy kept
// elsewhere (a class sheet's own key). Saving then checks the fields by the
// same rules and hands the table to on_save, but writes no table file; one
// more button takes the program's table instead (and the dialog closes).
struct EigeneTabelle {
    QString titel;   // the window's title
    QString hinweis; // a line above the buttons: whom the table serves
    QString knopf;   // the button that takes the program's table
    std::function<void()> programm_uebernehmen;
    bool wie_programm = false; // the copy is the program's table: the button is off
};

// Common frame of the two table dialogs: an application-modal window over the
// opening view that the opener does not wait for. It reads its fields, tests
// the order, saves the file, hands the table to on_save and closes; any other
// failure keeps it open with the fields as typed.
class TabellenDialog : public QWidget {
    Q_OBJECT

protected:
    TabellenDialog(QWidget* master, const QString& titel, const QString& ueberschrift);

    // One row "Note {code}:" with an entry field; rows start at 1.
    QLineEdit* _zeile(const QString& code, const QString& text, bool rechtsbuendig);
    void _hinweis(const QString& text);
    void _leere_zeile() { ++m_zeilen; }
    void _knoepfe();
    // The hint and the button of a copy (see EigeneTabelle), above the buttons.
    void _eigene(const EigeneTabelle& eigene);

    // Reads the fields into a new table by the rules of grading/
    // tabellen_eingabe.h; returns the message that refuses them, or an
    // empty text.
    virtual QString _pruefe_und_uebernimm() = 0;
    // Writes the new table (not for a copy) and calls on_save with it;
    // a failure throws and shows _meldung_sonst.
    virtual void _speichere_und_melde() = 0;
    virtual QString _meldung_sonst() const = 0;

public:
    void _save();

private:
    QGridLayout* m_raster;
    int m_zeilen = 0;
};

class ProzentDialog : public TabellenDialog {
    Q_OBJECT

public:
    ProzentDialog(QWidget* master, const Schluessel& schluessel,
                  std::function<void(const Schluessel&)> on_save,
                  std::optional<EigeneTabelle> eigene = std::nullopt);

    const std::map<int, QLineEdit*>& entries() const { return m_entries; }

protected:
    QString _pruefe_und_uebernimm() override;
    void _speichere_und_melde() override;
    QString _meldung_sonst() const override;

private:
    std::function<void(const Schluessel&)> m_on_save;
    bool m_eigene = false;
    std::map<int, QLineEdit*> m_entries;
    Schluessel m_neu;
};

class DiktatGrenzenDialog : public TabellenDialog {
    Q_OBJECT

public:
    DiktatGrenzenDialog(QWidget* master, const DiktatGrenzen& grenzen,
                        std::function<void(const DiktatGrenzen&)> on_save,
                        std::optional<EigeneTabelle> eigene = std::nullopt);

    const std::vector<std::pair<QString, QLineEdit*>>& entries() const { return m_entries; }

protected:
    QString _pruefe_und_uebernimm() override;
    void _speichere_und_melde() override;
    QString _meldung_sonst() const override;

private:
    std::function<void(const DiktatGrenzen&)> m_on_save;
    bool m_eigene = false;
    QStringList m_ordered_keys;
    DiktatGrenzen m_grenzen;
    std::vector<std::pair<QString, QLineEdit*>> m_entries;
    DiktatGrenzen m_neu;
};

} // namespace zw
