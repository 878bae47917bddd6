/*
 * Builds two application-modal windows for editing grade tables, one for percentage limits and one
 * for error limits, on a shared base that lays out a two-column grid. Each constructor adds its
 * rows from top to bottom while m_zeilen holds the last row used, so the order of the calls is the
 * order on screen and the button row has to come last. "Speichern" runs the base's _save, which
 * has the subclass read its fields into m_neu, then store that table and pass it on, and then
 * closes the window. A refusal or an exception leaves the window open instead.
 */
#include "ui/tabellen_dialoge.h"

#include "common/zahlen.h"
#include "grading/tabellen_eingabe.h"
#include "ui/ansicht_geruest.h"
#include "ui/meldungen.h"
#include "ui/stil.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace zw {

// The heading takes row 0, matching the initial m_zeilen of 0, so the first _zeile lands in row 1.
TabellenDialog::TabellenDialog(QWidget* master, const QString& titel, const QString& ueberschrift)
    : QWidget(master, Qt::Window | Qt::Dialog) {
    // Closing also deletes the dialog. It must therefore be created with new, and pointers to it
    // or to its fields are invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titel);
    // Application-modal at once; nothing waits for the dialog.
    setWindowModality(Qt::ApplicationModal);

    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->setSizeConstraint(QLayout::SetFixedSize); // not resizable, follows its content
    auto* rahmen = new QFrame(this);
    aussen->addWidget(rahmen);
    m_raster = new QGridLayout(rahmen);
    m_raster->setContentsMargins(12, 12, 12, 12);
    // No spacing from the grid itself: the gaps between rows come from the contents margins of the
    // labels.
    m_raster->setHorizontalSpacing(0);
    m_raster->setVerticalSpacing(0);

    auto* kopf = new QLabel(ueberschrift, rahmen);
    kopf->setObjectName(QStringLiteral("lbl_ueberschrift"));
    kopf->setContentsMargins(0, 4, 0, 4);
    setze_schrift(kopf, 10, true);
    m_raster->addWidget(kopf, 0, 0, 1, 2, Qt::AlignCenter);
}

// Counts the row up before using it, so m_zeilen names the row just filled. The code also goes
// into the object names: code "2" gives "e_note_2" and "lbl_note_2".
QLineEdit* TabellenDialog::_zeile(const QString& code, const QString& text, bool rechtsbuendig) {
    ++m_zeilen;
    QWidget* rahmen = m_raster->parentWidget();
    auto* feld =
        eingabefeld(rahmen, QStringLiteral("e_note_%1").arg(code), 10, rechtsbuendig, text);
    auto* label = new QLabel(QStringLiteral("Note %1:").arg(code), rahmen);
    label->setObjectName(QStringLiteral("lbl_note_%1").arg(code));
    label->setBuddy(feld);
    label->setContentsMargins(4, 2, 4, 2);
    m_raster->addWidget(label, m_zeilen, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_raster->addWidget(feld, m_zeilen, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return feld;
}

// Spans both columns. Each hint gets the same object name, so a limits dialog for a copy, which
// shows two hints, has two labels called "lbl_hinweis".
void TabellenDialog::_hinweis(const QString& text) {
    ++m_zeilen;
    auto* hinweis = new QLabel(text, m_raster->parentWidget());
    hinweis->setObjectName(QStringLiteral("lbl_hinweis"));
    hinweis->setContentsMargins(0, 8, 0, 2);
    setze_farbe(hinweis, QStringLiteral("#666"));
    m_raster->addWidget(hinweis, m_zeilen, 0, 1, 2, Qt::AlignCenter);
}

// Uses the row after m_zeilen without counting it up, so a row added later would land on top of
// the buttons. The percentage dialog fills rows 1 to 6 and leaves row 7 empty, which puts the
// buttons in row 8; for a copy, the hint and its button take rows 7 and 8 and the buttons move to
// row 9.
void TabellenDialog::_knoepfe() {
    const int zeile = m_zeilen + 1;
    QWidget* rahmen = m_raster->parentWidget();
    // "Speichern" first, so keyboard traversal reaches it before "Abbrechen".
    auto* speichern = new QPushButton(QStringLiteral("Speichern"), rahmen);
    speichern->setObjectName(QStringLiteral("btn_speichern"));
    speichern->setAutoDefault(false);
    auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), rahmen);
    abbrechen->setObjectName(QStringLiteral("btn_abbrechen"));
    abbrechen->setAutoDefault(false);
    // The extra 10 pixels become a gap above the buttons, because both are aligned to the bottom
    // of the row.
    m_raster->setRowMinimumHeight(zeile, speichern->sizeHint().height() + 10);
    m_raster->addWidget(speichern, zeile, 1, Qt::AlignRight | Qt::AlignBottom);
    m_raster->addWidget(abbrechen, zeile, 0, Qt::AlignLeft | Qt::AlignBottom);
    connect(speichern, &QPushButton::clicked, this, &TabellenDialog::_save);
    connect(abbrechen, &QPushButton::clicked, this, &QWidget::close);
}

void TabellenDialog::_eigene(const EigeneTabelle& eigene) {
    _hinweis(eigene.hinweis);
    ++m_zeilen;
    QWidget* rahmen = m_raster->parentWidget();
    auto* programm = new QPushButton(eigene.knopf, rahmen);
    programm->setObjectName(QStringLiteral("btn_programm"));
    programm->setAutoDefault(false);
    programm->setEnabled(!eigene.wie_programm);
    m_raster->addWidget(programm, m_zeilen, 0, 1, 2, Qt::AlignCenter);
    // The function is copied into the lambda, since `eigene` refers to a constructor parameter
    // that is gone by the time of the click. Whatever was typed into the fields is dropped
    // unchecked.
    connect(programm, &QPushButton::clicked, this,
            [this, uebernehmen = eigene.programm_uebernehmen] {
                // Calling an empty std::function throws, so a missing callback is skipped and the
                // dialog just closes.
                if (uebernehmen)
                    uebernehmen();
                close();
            });
}

// A non-empty text from the check is the refusal to show, and nothing has been stored at that
// point. The try block also spans the on_save callback: if that throws after the file was written,
// the dialog stays open although the file already holds the new table.
void TabellenDialog::_save() {
    try {
        const QString reihenfolge = _pruefe_und_uebernimm();
        if (!reihenfolge.isEmpty()) {
            zeige_fehler(this, reihenfolge);
            return;
        }
        _speichere_und_melde();
        // Deletion on close is deferred to the event loop, so the object still exists while this
        // slot returns.
        close();
    } catch (const std::exception&) {
        zeige_fehler(this, _meldung_sonst());
    }
}

// Creates six fields whatever the table holds; a grade missing from it gets an empty field. Of
// `eigene` only the fact that it was given is kept, for the time of saving. The window shows
// itself at the end, so the caller need not call show().
ProzentDialog::ProzentDialog(QWidget* master, const Schluessel& schluessel,
                             std::function<void(const Schluessel&)> on_save,
                             std::optional<EigeneTabelle> eigene)
    : TabellenDialog(master, eigene ? eigene->titel : QStringLiteral("Prozente ändern"),
                     QStringLiteral("Prozentgrenzen (ab %):")),
      m_on_save(std::move(on_save)), m_eigene(eigene.has_value()) {
    setObjectName(QStringLiteral("ProzentDialog"));
    for (int note = 1; note <= 6; ++note) {
        const auto it = schluessel.find(note);
        const QString text = it != schluessel.end() ? fest(it->second, 1) : QString();
        m_entries[note] = _zeile(QString::number(note), text, false);
    }
    if (eigene)
        _eigene(*eigene);
    else
        _leere_zeile(); // the button row stands in row 8
    _knoepfe();
    show();
}

QString ProzentDialog::_pruefe_und_uebernimm() {
    std::map<int, QString> texte;
    for (const auto& [note, feld] : m_entries)
        texte[note] = feld->text();
    SchluesselEingabe e = lies_schluessel_eingabe(texte);
    // Assigned even when the input is refused; _save then returns before m_neu is used.
    m_neu = std::move(e.schluessel);
    return e.fehler;
}

// The file comes first: if writing it throws, on_save is not called and the opener keeps its old
// table.
void ProzentDialog::_speichere_und_melde() {
    if (!m_eigene)
        speichere_schluessel(m_neu);
    if (m_on_save)
        m_on_save(m_neu);
}

QString ProzentDialog::_meldung_sonst() const {
    return QStringLiteral("Bitte gültige Zahlen eingeben.");
}

// One field per code, in the order of codes(). With three codes the fields take rows 1 to 3, the
// hint row 4 and the buttons row 5; a copy's hint and button push the buttons to row 7.
DiktatGrenzenDialog::DiktatGrenzenDialog(QWidget* master, const DiktatGrenzen& grenzen,
                                         std::function<void(const DiktatGrenzen&)> on_save,
                                         std::optional<EigeneTabelle> eigene)
    : TabellenDialog(master, eigene ? eigene->titel : QStringLiteral("Notengrenzen (Fehler)"),
                     QStringLiteral("Maximale Fehlerzahl pro Note:")),
      m_on_save(std::move(on_save)), m_eigene(eigene.has_value()), m_ordered_keys(grenzen.codes()),
      m_grenzen(grenzen) {
    setObjectName(QStringLiteral("DiktatGrenzenDialog"));
    for (const QString& code : m_ordered_keys)
        m_entries.emplace_back(code, _zeile(code, zahl_text(m_grenzen.wert(code)), true));
    if (m_ordered_keys.isEmpty() && eigene) {
        // The copy came from such a table; the program's table is one button away.
        _hinweis(QStringLiteral("Die Tabelle enthält keine Notengrenzen: Jede Fehlerzahl "
                                "ergibt die Note 6."));
    } else if (m_ordered_keys.isEmpty()) {
        // Only an edited file can empty the table; say what that means and how
        // to get the standard limits back, instead of showing a bare frame.
        _hinweis(QStringLiteral("Die Tabelle enthält keine Notengrenzen: Jede Fehlerzahl "
                                "ergibt die Note 6.\nLösche die Datei „diktat_schluessel.json“ "
                                "im Datenordner,\num die Standardgrenzen wiederherzustellen."));
    } else {
        _hinweis(QStringLiteral("Hinweis: Werte müssen aufsteigend sein (z. B. 0, 0.5, 1, 2, …)"));
    }
    if (eigene)
        _eigene(*eigene);
    _knoepfe();
    show();
}

// Passes the pairs on in the table's own order, which a map sorted by code would lose.
QString DiktatGrenzenDialog::_pruefe_und_uebernimm() {
    std::vector<std::pair<QString, QString>> texte;
    for (const auto& [code, feld] : m_entries)
        texte.emplace_back(code, feld->text());
    GrenzenEingabe e = lies_grenzen_eingabe(texte);
    m_neu = std::move(e.grenzen);
    return e.fehler;
}

// As in the percentage dialog, a copy reaches only on_save and leaves the program's file
// untouched.
void DiktatGrenzenDialog::_speichere_und_melde() {
    if (!m_eigene)
        speichere_diktat_schluessel(m_neu);
    if (m_on_save)
        m_on_save(m_neu);
}

QString DiktatGrenzenDialog::_meldung_sonst() const {
    return QStringLiteral("Bitte gültige Zahlen eingeben (z. B. 1.5).");
}

} // namespace zw
