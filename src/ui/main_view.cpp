#include "ui/main_view.h"

#include "common/einstellungen.h"
#include "common/konstanten.h"
#include "common/pfade.h"
#include "ui/bild.h"
#include "ui/datensicherung.h"
#include "ui/diktat_gui.h"
#include "ui/meldungen.h"
#include "ui/noten_ausblenden.h"
#include "ui/noten_gui.h"
#include "ui/stil.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace zw {

QString fenstertitel() {
    return QStringLiteral("%1  –  %2").arg(APP_NAME, VERSION);
}

MainView::MainView(QWidget* root) : QObject(root), m_root(root) {
    setze_hauptfenster(root);   // the question dialogs belong to it
    NotenAusblenden::instanz(); // F9 works from the first window on
    root->installEventFilter(this);
    root->setWindowTitle(fenstertitel());
    _style();

    // The window takes the size of its content, follows it and can't be resized.
    auto* fenster_layout = new QVBoxLayout(root);
    fenster_layout->setContentsMargins(0, 0, 0, 0);
    fenster_layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* aussen = new QFrame(root);
    aussen->setObjectName(QStringLiteral("rahmen_aussen"));
    fenster_layout->addWidget(aussen);
    auto* raster = new QGridLayout(aussen);
    raster->setContentsMargins(16, 16, 16, 16);
    raster->setSpacing(0);

    // Header: logo, then the mode buttons.
    auto* kopf = new QFrame(aussen);
    auto* kopf_layout = new QHBoxLayout(kopf);
    kopf_layout->setContentsMargins(0, 0, 0, 0);
    kopf_layout->setSpacing(0);
    auto* logo = new QLabel(kopf);
    logo->setObjectName(QStringLiteral("lbl_logo"));
    logo->setContentsMargins(0, 0, 16, 0);
    m_logo_img = lade_logo(logo_path(), 100, nullptr);
    if (!m_logo_img.isNull()) {
        logo->setPixmap(m_logo_img);
    } else {
        logo->setText(QStringLiteral("Kreidelicht"));
        setze_schrift(logo, 18, true);
    }
    kopf_layout->addWidget(logo);

    auto* knoepfe = new QFrame(kopf);
    auto* knopf_layout = new QHBoxLayout(knoepfe);
    knopf_layout->setContentsMargins(4, 0, 4, 0);
    knopf_layout->setSpacing(8);
    auto* btn_punkte = new QPushButton(QStringLiteral("Lernzielkontrolle (Punkte)"), knoepfe);
    btn_punkte->setObjectName(QStringLiteral("btn_punkte"));
    auto* btn_diktat = new QPushButton(QStringLiteral("Diktat (Fehler)"), knoepfe);
    btn_diktat->setObjectName(QStringLiteral("btn_diktat"));
    knopf_layout->addWidget(btn_punkte);
    knopf_layout->addWidget(btn_diktat);
    kopf_layout->addWidget(knoepfe, 0, Qt::AlignLeft | Qt::AlignVCenter);
    kopf_layout->addStretch(1);
    raster->addWidget(kopf, 0, 0);

    connect(btn_punkte, &QPushButton::clicked, this,
            [this] { wechsel_modus(QStringLiteral("punkte")); });
    connect(btn_diktat, &QPushButton::clicked, this,
            [this] { wechsel_modus(QStringLiteral("diktat")); });

    m_content = new QFrame(aussen);
    m_content->setObjectName(QStringLiteral("content"));
    auto* inhalt_raster = new QGridLayout(m_content);
    inhalt_raster->setContentsMargins(0, 0, 0, 0);
    raster->addWidget(m_content, 1, 0, Qt::AlignHCenter);

    auto* fuss = new QLabel(FUSSZEILE, aussen);
    fuss->setObjectName(QStringLiteral("lbl_fuss"));
    setze_farbe(fuss, QStringLiteral("#888"));
    fuss->setContentsMargins(0, 10, 0, 0);
    raster->addWidget(fuss, 2, 0, Qt::AlignRight);
    // A second grey line under the footer: when the last backup was made.
    m_erinnerung = new QLabel(erinnerung_jetzt(), aussen);
    m_erinnerung->setObjectName(QStringLiteral("lbl_datensicherung"));
    setze_farbe(m_erinnerung, QStringLiteral("#888"));
    // As wide as the window, text at the right: a longer text needs no new layout.
    m_erinnerung->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    raster->addWidget(m_erinnerung, 3, 0);

    _show_start();
}

void MainView::_clear_content() {
    // Views, their widgets and the windows they opened are all children of the
    // content area; the grid stays for the next view.
    const QObjectList kinder = m_content->children();
    for (QObject* kind : kinder) {
        if (kind == m_content->layout())
            continue;
        QPointer<QObject> noch_da(kind);
        delete noch_da.data();
    }
}

void MainView::nach_datensicherung(bool neu_aufbauen) {
    m_erinnerung->setText(erinnerung_jetzt());
    if (neu_aufbauen)
        wechsel_modus(m_modus);
}

void MainView::wechsel_modus(const QString& modus) {
    m_modus = modus;
    m_erinnerung->setText(erinnerung_jetzt());
    _clear_content();
    if (modus == QLatin1String("punkte"))
        new NotenGUI(m_content);
    else if (modus == QLatin1String("diktat"))
        new DiktatGUI(m_content);
    else
        _show_start();
    _passe_an_bildschirm();
}

// The window can't be resized and takes the width of its content, which the
// view's one-line info line sets: the dictation view's is wider than a
// 1024-pixel screen, whose right edge (with the title bar's close button)
// would then lie off the screen. Only there the line wraps, its text
// unchanged, to the width that keeps the window on the screen; on a wider
// screen the layout stays as it is.
// A window that a new view's size pushes past the screen's edge moves back
// onto it (the window manager keeps its top left corner).
bool MainView::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (objekt == m_root && ereignis->type() == QEvent::Resize && m_root->isVisible() &&
        m_root->screen()) {
        const QRect verfuegbar = m_root->screen()->availableGeometry();
        QRect f = m_root->frameGeometry();
        if (f.right() > verfuegbar.right())
            f.moveRight(verfuegbar.right());
        if (f.bottom() > verfuegbar.bottom())
            f.moveBottom(verfuegbar.bottom());
        if (f.left() < verfuegbar.left())
            f.moveLeft(verfuegbar.left());
        if (f.top() < verfuegbar.top())
            f.moveTop(verfuegbar.top());
        if (f.topLeft() != m_root->frameGeometry().topLeft())
            m_root->move(f.topLeft());
    }
    return QObject::eventFilter(objekt, ereignis);
}

void MainView::_passe_an_bildschirm() {
    auto* info = m_content->findChild<QLabel*>(QStringLiteral("lbl_info"));
    QScreen* schirm = m_root->screen();
    if (!info || !schirm)
        return;
    const QRect verfuegbar = schirm->availableGeometry();
    // A layout shows the widgets added to a visible window only on the next
    // turn of the event loop; until then it does not count them. Shown now,
    // they are measured now, and the window takes its size once.
    for (QWidget* w : m_content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
    // The window manager's frame, once the window has one; else a guess.
    const int rahmen = m_root->isVisible() && m_root->frameGeometry().width() > m_root->width()
                           ? m_root->frameGeometry().width() - m_root->width()
                           : 2 * 8;
    m_root->layout()->activate();
    const int zu_breit = m_root->sizeHint().width() + rahmen - verfuegbar.width();
    if (zu_breit > 0) {
        const int breite = info->sizeHint().width();
        info->setWordWrap(true);
        info->setFixedWidth(std::max(breite - zu_breit, breite / 3));
        m_root->layout()->activate();
    }
}

void MainView::_show_start() {
    _clear_content();
    auto* rahmen = new QFrame(m_content);
    rahmen->setObjectName(QStringLiteral("startaufforderung"));
    auto* raster = new QGridLayout(rahmen);
    raster->setContentsMargins(16, 16, 16, 16);
    raster->setSpacing(0);
    auto* titel = new QLabel(QStringLiteral("Bitte Modus wählen:"), rahmen);
    setze_schrift(titel, 12, false);
    titel->setContentsMargins(0, 8, 0, 8);
    auto* hinweis = new QLabel(QStringLiteral("• Lernzielkontrolle: Bewertung nach Punkten\n"
                                              "• Diktat: Bewertung nach Fehlerzahl"),
                               rahmen);
    setze_farbe(hinweis, QStringLiteral("#555"));
    raster->addWidget(titel, 0, 0);
    raster->addWidget(hinweis, 1, 0);
    qobject_cast<QGridLayout*>(m_content->layout())->addWidget(rahmen, 0, 0);
}

} // namespace zw
