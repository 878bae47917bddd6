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
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace zw {

namespace {

std::function<std::optional<MeldungsAntwort>(const Meldung&)>& _abfang() {
    static std::function<std::optional<MeldungsAntwort>(const Meldung&)> abfang;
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

// A question's buttons: their texts and object names, left to right; the
// last is the negative answer.
struct FrageKnopf {
    QString text;
    QString name;
};

QList<FrageKnopf> _frage_knoepfe(const Meldung& frage) {
    switch (frage.art) {
    case MeldungsArt::JaNein:
        return {{QStringLiteral("Ja"), QStringLiteral("btn_ja")},
                {QStringLiteral("Nein"), QStringLiteral("btn_nein")}};
    case MeldungsArt::OkAbbrechen:
        return {{QStringLiteral("OK"), QStringLiteral("btn_ok")},
                {QStringLiteral("Abbrechen"), QStringLiteral("btn_abbrechen")}};
    default: {
        QList<FrageKnopf> knoepfe;
        for (qsizetype i = 0; i < frage.knoepfe.size(); ++i)
            knoepfe.append({frage.knoepfe[i], QStringLiteral("btn_knopf_%1").arg(i)});
        return knoepfe;
    }
    }
}

// The index of the button pressed; the last (negative) one for Escape or
// closing the window.
int _frage(const Meldung& frage) {
    const QList<FrageKnopf> knoepfe = _frage_knoepfe(frage);
    const int negativ = int(knoepfe.size()) - 1;
    int antwort = negativ;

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
    raster->addWidget(label, 0, 0, 1, int(knoepfe.size()));

    QPushButton* nein = nullptr;
    for (int i = 0; i <= negativ; ++i) {
        QPushButton* knopf = _frage_knopf(knoepfe[i].text, knoepfe[i].name, fenster, raster, i);
        QObject::connect(knopf, &QPushButton::clicked, fenster, [&antwort, &fenster, i] {
            antwort = i;
            fenster->close();
        });
        nein = knopf;
    }

    // The focus starts on the negative answer, so a stray Space never deletes
    // anything; Return answers nothing, Tab walks to the other buttons.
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

// The index of the button of a question with buttons of its own that the
// test hook's answer names.
int _knopf_der_antwort(const Meldung& frage, const MeldungsAntwort& antwort) {
    const int negativ = int(frage.knoepfe.size()) - 1;
    if (antwort.knopf.isEmpty())
        return antwort.ja ? 0 : negativ;
    const qsizetype stelle = frage.knoepfe.indexOf(antwort.knopf);
    return stelle < 0 ? negativ : int(stelle);
}

// The answer as an index for a question with buttons of its own, else 1 for
// "Ja", "OK" or a box's extra button and 0 for anything else.
int _zeige(QWidget* eltern, const Meldung& meldung) {
    if (_abfang()) {
        if (const std::optional<MeldungsAntwort> antwort = _abfang()(meldung)) {
            if (meldung.art == MeldungsArt::Knoepfe)
                return _knopf_der_antwort(meldung, *antwort);
            return antwort->ja ? 1 : 0;
        }
    }
    if (!meldung.ist_frage())
        return _box(eltern, meldung) ? 1 : 0;
    const int antwort = _frage(meldung);
    if (meldung.art == MeldungsArt::Knoepfe)
        return antwort;
    return antwort == 0 ? 1 : 0;
}

// Asks `frage` as a window of `eltern`'s window; when it is answered the
// focus goes back to that window and the widget that had it.
int _frage_im_fenster(QWidget* eltern, Meldung frage) {
    QPointer<QWidget> fenster = eltern ? eltern->window() : nullptr;
    QPointer<QWidget> fokus = QApplication::focusWidget();
    if (fokus && fokus->window() != fenster)
        fokus = nullptr;
    frage.eltern = fenster.data();
    const int antwort = _zeige(nullptr, frage);
    if (fenster) {
        fenster->activateWindow();
        if (fokus)
            fokus->setFocus(Qt::OtherFocusReason);
        else
            fenster->setFocus(Qt::OtherFocusReason);
    }
    return antwort;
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
    return _zeige(eltern, {MeldungsArt::Info, titel, text, knopf}) == 1;
}

bool frage_ja_nein(const QString& titel, const QString& text) {
    return _zeige(nullptr, {MeldungsArt::JaNein, titel, text}) == 1;
}

bool frage_ja_nein(QWidget* eltern, const QString& titel, const QString& text) {
    return _frage_im_fenster(eltern, {MeldungsArt::JaNein, titel, text}) == 1;
}

bool frage_ok_abbrechen(const QString& titel, const QString& text) {
    return _zeige(nullptr, {MeldungsArt::OkAbbrechen, titel, text}) == 1;
}

bool stelle_frage(const Meldung& frage) {
    Q_ASSERT(frage.art == MeldungsArt::JaNein || frage.art == MeldungsArt::OkAbbrechen);
    return _zeige(nullptr, frage) == 1;
}

int frage_mit_knoepfen(QWidget* eltern, const QString& titel, const QString& text,
                       const QStringList& knoepfe) {
    Q_ASSERT(knoepfe.size() >= 2);
    return _frage_im_fenster(eltern, {MeldungsArt::Knoepfe, titel, text, {}, nullptr, knoepfe});
}

void setze_hauptfenster(QWidget* fenster) {
    _hauptfenster() = fenster;
}

void setze_meldungs_abfang(std::function<std::optional<MeldungsAntwort>(const Meldung&)> abfang) {
    _abfang() = std::move(abfang);
}

} // namespace zw
