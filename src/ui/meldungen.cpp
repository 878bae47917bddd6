#include "ui/meldungen.h"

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

// True when the box's extra button was pressed.
bool _zeige(QWidget* eltern, const Meldung& meldung) {
    if (_abfang()) {
        _abfang()(meldung);
        return !meldung.knopf.isEmpty() && _knopf_antwort();
    }
    QMessageBox box(meldung.art == MeldungsArt::Info ? QMessageBox::Information
                                                     : QMessageBox::Critical,
                    meldung.titel, meldung.text, QMessageBox::Ok, eltern);
    QPushButton* extra = nullptr;
    if (!meldung.knopf.isEmpty())
        extra = box.addButton(meldung.knopf, QMessageBox::ActionRole);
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
