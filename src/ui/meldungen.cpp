#include "ui/meldungen.h"

#include "ui/stil.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace zw {

namespace {
std::function<void(const Meldung&)>& _abfang() {
    static std::function<void(const Meldung&)> abfang;
    return abfang;
}

bool& _knopf_antwort() {
    static bool antwort = false;
    return antwort;
}

// A message box with the spacing and button sizes of the question dialogs:
// the same margins around the text, the same space above, between and below
// the buttons, and buttons at least as wide as theirs. QMessageBox builds its
// layout anew whenever its style changes (polish, theme), so the spacing is
// set again after each time.
class MeldungsBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    void wie_die_fragen() {
        // The text 12 pixels from the window's edges, the buttons 10 from its
        // right and bottom edges and 20 apart, as in the questions.
        if (auto* raster = qobject_cast<QGridLayout*>(layout())) {
            raster->setContentsMargins(DIALOG_RAND, DIALOG_RAND, DIALOG_KNOPF_ABSTAND,
                                       DIALOG_KNOPF_ABSTAND);
            raster->setVerticalSpacing(0);
        }
        if (auto* text = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            text->setContentsMargins(0, 0, DIALOG_RAND - DIALOG_KNOPF_ABSTAND, DIALOG_RAND);
        if (auto* knopfleiste = findChild<QDialogButtonBox*>()) {
            if (QLayout* zeile = knopfleiste->layout())
                zeile->setSpacing(2 * DIALOG_KNOPF_ABSTAND);
        }
        for (QAbstractButton* knopf : buttons())
            knopf->setMinimumWidth(dialog_knopf_breite(knopf));
    }

protected:
    void changeEvent(QEvent* ereignis) override {
        QMessageBox::changeEvent(ereignis);
        if (ereignis->type() == QEvent::StyleChange)
            wie_die_fragen();
    }
    void showEvent(QShowEvent* ereignis) override {
        wie_die_fragen();
        QMessageBox::showEvent(ereignis);
    }
};

// True when the box's extra button was pressed.
bool _zeige(QWidget* eltern, const Meldung& meldung) {
    if (_abfang()) {
        _abfang()(meldung);
        return !meldung.knopf.isEmpty() && _knopf_antwort();
    }
    MeldungsBox box(meldung.art == MeldungsArt::Info ? QMessageBox::Information
                                                     : QMessageBox::Critical,
                    meldung.titel, meldung.text, QMessageBox::Ok, eltern);
    QPushButton* extra = nullptr;
    if (!meldung.knopf.isEmpty())
        extra = box.addButton(meldung.knopf, QMessageBox::ActionRole);
    // Texts may quote file contents and names: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return extra && box.clickedButton() == extra;
}
} // namespace

void zeige_info(QWidget* eltern, const QString& titel, const QString& text) {
    _zeige(eltern, {MeldungsArt::Info, titel, text});
}

void zeige_fehler(QWidget* eltern, const QString& text, const QString& titel) {
    _zeige(eltern, {MeldungsArt::Fehler, titel, text});
}

bool zeige_info_mit_knopf(QWidget* eltern, const QString& titel, const QString& text,
                          const QString& knopf) {
    return _zeige(eltern, {MeldungsArt::Info, titel, text, knopf});
}

void setze_knopf_antwort(bool knopf_druecken) {
    _knopf_antwort() = knopf_druecken;
}

void setze_meldungs_abfang(std::function<void(const Meldung&)> abfang) {
    _abfang() = std::move(abfang);
}

} // namespace zw
