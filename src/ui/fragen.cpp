#include "ui/fragen.h"

#include "ui/stil.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace zw {

namespace {

std::function<bool(const Frage&)>& _abfang() {
    static std::function<bool(const Frage&)> abfang;
    return abfang;
}

QPointer<QWidget>& _hauptfenster() {
    static QPointer<QWidget> fenster;
    return fenster;
}

// A plain window, not a QDialog: a QDialog would make its buttons answer
// Return (autoDefault); the question's one key is Escape, its negative
// answer. Closing it in any way ends the waiting loop.
class FrageFenster : public QWidget {
public:
    FrageFenster(QWidget* eltern, QEventLoop* schleife)
        : QWidget(eltern, Qt::Dialog), m_schleife(schleife) {}

protected:
    void closeEvent(QCloseEvent* ereignis) override {
        ereignis->accept();
        m_schleife->quit();
    }

private:
    QEventLoop* m_schleife;
};

QPushButton* _knopf(const QString& text, const QString& name, QWidget* fenster, QGridLayout* raster,
                    int spalte) {
    // Tk-like cell padding: 10 left and right, none above, 10 below.
    auto* zelle = new QWidget(fenster);
    auto* zelle_layout = new QHBoxLayout(zelle);
    zelle_layout->setContentsMargins(DIALOG_KNOPF_ABSTAND, 0, DIALOG_KNOPF_ABSTAND,
                                     DIALOG_KNOPF_ABSTAND);
    auto* knopf = new QPushButton(text, zelle);
    knopf->setObjectName(name);
    knopf->setAutoDefault(false);
    knopf->setDefault(false);
    knopf->setMinimumWidth(dialog_knopf_breite(knopf));
    zelle_layout->addWidget(knopf);
    raster->addWidget(zelle, 1, spalte, Qt::AlignCenter);
    return knopf;
}

bool _frage(FragenArt art, const QString& titel, const QString& text) {
    if (_abfang())
        return _abfang()({art, titel, text});

    const bool ja_nein = art == FragenArt::JaNein;
    bool antwort = false;
    QEventLoop schleife;
    QPointer<FrageFenster> fenster = new FrageFenster(_hauptfenster().data(), &schleife);
    fenster->setObjectName(QStringLiteral("frage"));
    fenster->setWindowTitle(titel);
    fenster->setWindowModality(Qt::ApplicationModal);

    auto* raster = new QGridLayout(fenster);
    raster->setContentsMargins(0, 0, 0, 0);
    raster->setSpacing(0);
    raster->setSizeConstraint(QLayout::SetFixedSize); // follows its content, not resizable

    auto* label = new QLabel(text, fenster);
    label->setObjectName(QStringLiteral("lbl_frage"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(DIALOG_RAND, DIALOG_RAND, DIALOG_RAND, DIALOG_RAND);
    // Lines break at 320 pixels; a shorter text keeps its own width.
    const int breite = QFontMetrics(label->font())
                           .boundingRect(QRect(0, 0, 320, 100000), Qt::TextWordWrap, text)
                           .width();
    label->setFixedWidth(std::min(breite, 320) + 2 * DIALOG_RAND + 1);
    raster->addWidget(label, 0, 0, 1, 2);

    QPushButton* ja =
        _knopf(ja_nein ? QStringLiteral("Ja") : QStringLiteral("OK"),
               ja_nein ? QStringLiteral("btn_ja") : QStringLiteral("btn_ok"), fenster, raster, 0);
    QPushButton* nein = _knopf(
        ja_nein ? QStringLiteral("Nein") : QStringLiteral("Abbrechen"),
        ja_nein ? QStringLiteral("btn_nein") : QStringLiteral("btn_abbrechen"), fenster, raster, 1);
    QObject::connect(ja, &QPushButton::clicked, fenster, [&antwort, &fenster] {
        antwort = true;
        fenster->close();
    });
    QObject::connect(nein, &QPushButton::clicked, fenster, [&antwort, &fenster] {
        antwort = false;
        fenster->close();
    });
    // The main window going away takes the question with it.
    QObject::connect(fenster, &QObject::destroyed, &schleife, &QEventLoop::quit);

    // Escape answers negatively, as closing the window does; the focus starts
    // on the negative button, so a stray Space never deletes anything.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), fenster);
    QObject::connect(escape, &QShortcut::activated, nein, &QPushButton::click);
    nein->setFocus();
    fenster->show();
    schleife.exec();
    delete fenster.data();
    return antwort;
}

} // namespace

bool frage_ja_nein(const QString& titel, const QString& text) {
    return _frage(FragenArt::JaNein, titel, text);
}

bool frage_ok_abbrechen(const QString& titel, const QString& text) {
    return _frage(FragenArt::OkAbbrechen, titel, text);
}

void setze_fragen_abfang(std::function<bool(const Frage&)> abfang) {
    _abfang() = std::move(abfang);
}

void setze_hauptfenster(QWidget* fenster) {
    _hauptfenster() = fenster;
}

} // namespace zw
