#include "ui/meldungen.h"

#include <QMessageBox>

namespace zw {

namespace {
std::function<void(const Meldung&)>& _abfang() {
    static std::function<void(const Meldung&)> abfang;
    return abfang;
}

void _zeige(QWidget* eltern, const Meldung& meldung) {
    if (_abfang()) {
        _abfang()(meldung);
        return;
    }
    QMessageBox box(meldung.art == MeldungsArt::Info ? QMessageBox::Information
                                                     : QMessageBox::Critical,
                    meldung.titel, meldung.text, QMessageBox::Ok, eltern);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
} // namespace

void zeige_info(QWidget* eltern, const QString& titel, const QString& text) {
    _zeige(eltern, {MeldungsArt::Info, titel, text});
}

void zeige_fehler(QWidget* eltern, const QString& text, const QString& titel) {
    _zeige(eltern, {MeldungsArt::Fehler, titel, text});
}

void setze_meldungs_abfang(std::function<void(const Meldung&)> abfang) {
    _abfang() = std::move(abfang);
}

} // namespace zw
