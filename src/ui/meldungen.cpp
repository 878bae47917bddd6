#include "ui/meldungen.h"

#include "ui/stil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace zw {

namespace {

std::function<std::optional<bool>(const Meldung&)>& _abfang() {
    static std::function<std::optional<bool>(const Meldung&)> abfang;
    return abfang;
}

QPointer<QWidget>& _hauptfenster() {
    static QPointer<QWidget> fenster;
    return fenster;
}

// A plain window, not a QDialog: a QDialog would make its buttons answer
// Return (autoDefault). A question's one key is Escape, its negative answer
// (as closing the window is); a box answers Return and Escape itself (see
// keyPressEvent). Closing the window in any way ends the waiting loop.
class DialogFenster : public QWidget {
public:
    DialogFenster(QWidget* eltern, QEventLoop* schleife)
        : QWidget(eltern, Qt::Dialog), m_schleife(schleife) {}

    // For a box: the button Return presses when no other button has the
    // focus; Escape closes the box like its OK.
    QPushButton* vorgabe = nullptr;

protected:
    void closeEvent(QCloseEvent* ereignis) override {
        ereignis->accept();
        m_schleife->quit();
    }
    void keyPressEvent(QKeyEvent* ereignis) override {
        if (!vorgabe) {
            if (ereignis->key() == Qt::Key_Escape && ereignis->modifiers() == Qt::NoModifier)
                close(); // a question's answer stays negative
            else
                QWidget::keyPressEvent(ereignis);
            return;
        }
        switch (ereignis->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            auto* fokus = qobject_cast<QPushButton*>(focusWidget());
            (fokus ? fokus : vorgabe)->click();
            break;
        }
        case Qt::Key_Escape:
            close();
            break;
        default:
            QWidget::keyPressEvent(ereignis);
        }
    }

private:
    QEventLoop* m_schleife;
};

// Shows the window, waits until it is closed or gone, and deletes it.
void _warte(QPointer<DialogFenster> fenster, QEventLoop& schleife) {
    // The parent going away takes the window with it.
    QObject::connect(fenster, &QObject::destroyed, &schleife, &QEventLoop::quit);
    fenster->show();
    schleife.exec();
    delete fenster.data();
}

DialogFenster* _fenster(QWidget* eltern, QEventLoop* schleife, const QString& name,
                        const QString& titel) {
    auto* fenster = new DialogFenster(eltern, schleife);
    fenster->setObjectName(name);
    fenster->setWindowTitle(titel);
    fenster->setWindowModality(Qt::ApplicationModal);
    return fenster;
}

QPushButton* _knopf(const QString& text, const QString& name, QWidget* eltern) {
    auto* knopf = new QPushButton(text, eltern);
    knopf->setObjectName(name);
    knopf->setAutoDefault(false);
    knopf->setDefault(false);
    knopf->setMinimumWidth(dialog_knopf_breite(knopf));
    return knopf;
}

// A question's button in a cell of Tk-like padding: 10 left and right, none
// above, 10 below.
QPushButton* _frage_knopf(const QString& text, const QString& name, QWidget* fenster,
                          QGridLayout* raster, int spalte) {
    auto* zelle = new QWidget(fenster);
    auto* zelle_layout = new QHBoxLayout(zelle);
    zelle_layout->setContentsMargins(DIALOG_KNOPF_ABSTAND, 0, DIALOG_KNOPF_ABSTAND,
                                     DIALOG_KNOPF_ABSTAND);
    QPushButton* knopf = _knopf(text, name, zelle);
    zelle_layout->addWidget(knopf);
    raster->addWidget(zelle, 1, spalte, Qt::AlignCenter);
    return knopf;
}

bool _frage(const Meldung& frage) {
    const bool ja_nein = frage.art == MeldungsArt::JaNein;
    bool antwort = false;
    QEventLoop schleife;
    QPointer<DialogFenster> fenster = _fenster(frage.eltern ? frage.eltern : _hauptfenster().data(),
                                               &schleife, QStringLiteral("frage"), frage.titel);

    auto* raster = new QGridLayout(fenster);
    raster->setContentsMargins(0, 0, 0, 0);
    raster->setSpacing(0);
    raster->setSizeConstraint(QLayout::SetFixedSize); // follows its content, not resizable

    auto* label = new QLabel(frage.text, fenster);
    label->setObjectName(QStringLiteral("lbl_frage"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setContentsMargins(DIALOG_RAND, DIALOG_RAND, DIALOG_RAND, DIALOG_RAND);
    // Lines break at 320 pixels; a shorter text keeps its own width.
    const int breite = QFontMetrics(label->font())
                           .boundingRect(QRect(0, 0, 320, 100000), Qt::TextWordWrap, frage.text)
                           .width();
    label->setFixedWidth(std::min(breite, 320) + 2 * DIALOG_RAND + 1);
    raster->addWidget(label, 0, 0, 1, 2);

    QPushButton* ja = _frage_knopf(ja_nein ? QStringLiteral("Ja") : QStringLiteral("OK"),
                                   ja_nein ? QStringLiteral("btn_ja") : QStringLiteral("btn_ok"),
                                   fenster, raster, 0);
    QPushButton* nein = _frage_knopf(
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

    // The focus starts on the negative answer, so a stray Space never deletes
    // anything; Return answers nothing, Tab walks to the other button.
    nein->setFocus();
    _warte(fenster, schleife);
    return antwort;
}

// A box: the symbol at the top left, the text beside it, the buttons at the
// bottom right. The text keeps the questions' 12 pixels to the window's top
// and left and to the buttons; the buttons sit 10 pixels from the right and
// bottom edges and 20 apart, each at least as wide as a question's.
bool _box(QWidget* eltern, const Meldung& meldung) {
    bool extra_gedrueckt = false;
    QEventLoop schleife;
    QPointer<DialogFenster> fenster =
        _fenster(eltern, &schleife, QStringLiteral("meldung"), meldung.titel);
    QStyle* stil = fenster->style();

    auto* raster = new QGridLayout(fenster);
    raster->setContentsMargins(DIALOG_RAND, DIALOG_RAND, DIALOG_KNOPF_ABSTAND,
                               DIALOG_KNOPF_ABSTAND);
    raster->setVerticalSpacing(0);

    auto* symbol = new QLabel(fenster);
    symbol->setObjectName(QStringLiteral("lbl_symbol"));
    symbol->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const int seite = stil->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, fenster);
    symbol->setPixmap(stil->standardIcon(meldung.art == MeldungsArt::Fehler
                                             ? QStyle::SP_MessageBoxCritical
                                             : QStyle::SP_MessageBoxInformation,
                                         nullptr, fenster)
                          .pixmap(QSize(seite, seite), fenster->devicePixelRatio()));
    raster->addWidget(symbol, 0, 0, 2, 1, Qt::AlignTop);
    raster->addItem(new QSpacerItem(7, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1, 2, 1);

    // Texts may quote file contents and names: never read as markup.
    auto* text = new QLabel(meldung.text, fenster);
    text->setObjectName(QStringLiteral("lbl_meldung"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    text->setTextInteractionFlags(Qt::TextInteractionFlags(
        stil->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, fenster)));
    text->setContentsMargins(0, 0, DIALOG_RAND - DIALOG_KNOPF_ABSTAND, DIALOG_RAND);
    raster->addWidget(text, 0, 2);

    auto* knopfzeile = new QHBoxLayout;
    knopfzeile->setSpacing(2 * DIALOG_KNOPF_ABSTAND);
    knopfzeile->addStretch(1);
    QPushButton* ok = _knopf(QStringLiteral("OK"), QStringLiteral("btn_ok"), fenster);
    ok->setDefault(true); // drawn as the button Return presses
    knopfzeile->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, fenster, &QWidget::close);
    QPushButton* extra = nullptr;
    if (!meldung.knopf.isEmpty()) {
        extra = _knopf(meldung.knopf, QStringLiteral("btn_extra"), fenster);
        knopfzeile->addWidget(extra);
        QObject::connect(extra, &QPushButton::clicked, fenster, [&extra_gedrueckt, &fenster] {
            extra_gedrueckt = true;
            fenster->close();
        });
    }
    raster->addLayout(knopfzeile, 2, 0, 1, 3);
    fenster->vorgabe = ok;

    // As wide as the text needs, unbroken up to half the screen (at most 500
    // pixels); a longer text wraps. At least as wide as the title.
    const QSize bildschirm = fenster->screen()->availableGeometry().size();
    const int grenze = std::min(bildschirm.width() / 2, 500);
    text->setWordWrap(false);
    raster->activate();
    int breite = raster->totalMinimumSize().width();
    if (breite > grenze) {
        text->setWordWrap(true);
        raster->activate();
        breite = std::max(grenze, raster->totalMinimumSize().width());
    }
    const QFontMetrics titelmass(QApplication::font("QMdiSubWindowTitleBar"));
    breite = std::max(
        breite, std::min(titelmass.horizontalAdvance(meldung.titel) + 50, bildschirm.width()));
    raster->activate();
    const int hoehe = raster->hasHeightForWidth() ? raster->totalHeightForWidth(breite)
                                                  : raster->totalMinimumSize().height();
    fenster->setFixedSize(breite, hoehe);

    ok->setFocus();
    _warte(fenster, schleife);
    return extra && extra_gedrueckt;
}

bool _zeige(QWidget* eltern, const Meldung& meldung) {
    if (_abfang())
        if (const std::optional<bool> antwort = _abfang()(meldung))
            return *antwort;
    return meldung.ist_frage() ? _frage(meldung) : _box(eltern, meldung);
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

bool frage_ja_nein(const QString& titel, const QString& text) {
    return _zeige(nullptr, {MeldungsArt::JaNein, titel, text});
}

bool frage_ja_nein(QWidget* eltern, const QString& titel, const QString& text) {
    QPointer<QWidget> fenster = eltern ? eltern->window() : nullptr;
    QPointer<QWidget> fokus = QApplication::focusWidget();
    if (fokus && fokus->window() != fenster)
        fokus = nullptr;
    const bool antwort = _zeige(nullptr, {MeldungsArt::JaNein, titel, text, {}, fenster.data()});
    if (fenster) {
        fenster->activateWindow();
        if (fokus)
            fokus->setFocus(Qt::OtherFocusReason);
        else
            fenster->setFocus(Qt::OtherFocusReason);
    }
    return antwort;
}

bool frage_ok_abbrechen(const QString& titel, const QString& text) {
    return _zeige(nullptr, {MeldungsArt::OkAbbrechen, titel, text});
}

bool stelle_frage(const Meldung& frage) {
    Q_ASSERT(frage.ist_frage());
    return _zeige(nullptr, frage);
}

void setze_hauptfenster(QWidget* fenster) {
    _hauptfenster() = fenster;
}

void setze_meldungs_abfang(std::function<std::optional<bool>(const Meldung&)> abfang) {
    _abfang() = std::move(abfang);
}

} // namespace zw
