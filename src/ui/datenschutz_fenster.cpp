/*
 * Builds the privacy window afresh on each call. It first removes an earlier window of the same
 * name and keeps its position, then fetches the page's paragraphs once and renders them as plain
 * text and as HTML. The HTML fills a read-only text browser, the copy button hands both forms to
 * the clipboard, and the finished window is shown last, with the old position passed along.
 */
#include "ui/datenschutz_fenster.h"

#include "storage/datenschutz_seite.h"
#include "ui/ansichtsfenster.h"
#include "ui/fenster_tasten.h"
#include "ui/stil.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <optional>

namespace zw {

QWidget* zeige_datenschutz(QWidget* root) {
    const QString name = QStringLiteral("datenschutz");
    const std::optional<QPoint> alter_platz = entferne_ansichtsfenster(root, name);

    // One snapshot feeds both forms, so what is copied matches what is displayed.
    const QList<DatenschutzAbsatz> seite = datenschutz_seite(erkunde_datenschutz_lage());
    const QString text = datenschutz_text(seite);
    const QString html = datenschutz_html(seite);

    const AnsichtsFenster f =
        baue_ansichtsfenster(root, name, QStringLiteral("🔒 Datenschutz"), Groesse::Frei);
    QWidget* fenster = f.fenster;
    // Fits a 1024 by 768 screen with the window manager's frame.
    fenster->resize(640, 560);
    // One plain frame that fills the window, so the status line sits on the
    // frames' grey as in the key window.
    auto* fenster_layout = new QVBoxLayout(fenster);
    fenster_layout->setContentsMargins(0, 0, 0, 0);
    auto* flaeche = new QFrame(fenster);
    flaeche->setObjectName(QStringLiteral("flaeche"));
    fenster_layout->addWidget(flaeche);

    auto* spalte = new QVBoxLayout(flaeche);
    spalte->setContentsMargins(10, 10, 10, 6);
    spalte->setSpacing(8);

    auto* bereich = new QTextBrowser(flaeche);
    bereich->setObjectName(QStringLiteral("txt_datenschutz"));
    // A click on a link neither navigates away from the page nor starts another program.
    bereich->setOpenLinks(false);
    bereich->setHtml(html);
    bereich->moveCursor(QTextCursor::Start);
    spalte->addWidget(bereich, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(8);
    auto* kopieren = new QPushButton(QStringLiteral("Kopieren"), flaeche);
    kopieren->setObjectName(QStringLiteral("btn_kopieren"));
    kopieren->setToolTip(QStringLiteral("Den Text in die Zwischenablage kopieren, zum Einfügen "
                                        "in den Antrag"));
    auto* status = new QLabel(flaeche);
    status->setObjectName(QStringLiteral("lbl_status"));
    setze_farbe(status, QStringLiteral("#555"));
    knoepfe->addWidget(kopieren);
    knoepfe->addWidget(status, 1);
    knoepfe->addWidget(schliessen_knopf({fenster, flaeche}));
    spalte->addLayout(knoepfe);

    // The texts are captured by value because the click comes after this function has returned.
    // With the window as context the connection ends with it, so `status` is not used after its
    // deletion.
    QObject::connect(kopieren, &QPushButton::clicked, fenster, [text, html, status] {
        auto* daten = new QMimeData;
        daten->setHtml(html);
        // Both formats travel in one object: a word processor can take the HTML, a plain editor
        // the text. The clipboard takes ownership of `daten`.
        daten->setText(text);
        QGuiApplication::clipboard()->setMimeData(daten);
        status->setText(QStringLiteral("Der Text ist in der Zwischenablage."));
    });

    zeige_ansichtsfenster(fenster, alter_platz);
    return fenster;
}

} // namespace zw
