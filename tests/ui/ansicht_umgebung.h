#pragma once

// The one set-up of the view tests: an empty data folder, the program's
// resources, every box and question captured (and answered), the desktop's
// URL launcher stood in for, and the main window with its content.

#include "common/pfade.h"
#include "test_umgebung.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/main_view.h"
#include "ui/meldungen.h"
#include "ui/uebersicht_menue.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace zw {

// How QCOMPARE shows a box it finds different (found by argument lookup).
inline char* toString(const Meldung& m) {
    static const char* const ARTEN[] = {"Info", "Fehler", "JaNein", "OkAbbrechen", "Knoepfe"};
    QString text =
        QStringLiteral("%1 „%2“: „%3“").arg(QLatin1String(ARTEN[int(m.art)]), m.titel, m.text);
    if (!m.knopf.isEmpty())
        text += QStringLiteral(" [%1]").arg(m.knopf);
    if (!m.knoepfe.isEmpty())
        text += QStringLiteral(" [%1]").arg(m.knoepfe.join(QStringLiteral(" | ")));
    return QTest::toString(text);
}

} // namespace zw

namespace zw::test {

// Stands in for the desktop's URL launcher: keeps what it is asked to open.
class Starter : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void oeffne(const QUrl& url) { urls.append(url); }
};

// Captures every box in m_meldungen and every question in m_fragen; a
// question is answered with m_antwort (one with buttons of its own with the
// button m_knopf_wahl names, the last when it names none), a box's extra
// button pressed when m_knopf_antwort is set. With m_fragen_zeigen or m_meldungen_zeigen those
// windows open for real.
class MeldungsFang {
public:
    void fange() {
        m_meldungen.clear();
        m_fragen.clear();
        m_antwort = false;
        m_knopf_antwort = false;
        m_knopf_wahl.clear();
        m_fragen_zeigen = false;
        m_meldungen_zeigen = false;
        setze_meldungs_abfang([this](const Meldung& m) -> std::optional<MeldungsAntwort> {
            if (m.ist_frage()) {
                if (m_fragen_zeigen)
                    return std::nullopt;
                m_fragen.append(m);
                if (m.art == MeldungsArt::Knoepfe)
                    return m_knopf_wahl.isEmpty() ? MeldungsAntwort(false)
                                                  : MeldungsAntwort(m_knopf_wahl);
                return m_antwort;
            }
            if (m_meldungen_zeigen)
                return std::nullopt;
            m_meldungen.append(m);
            return m_knopf_antwort;
        });
    }
    void lass_los() { setze_meldungs_abfang({}); }

    QList<Meldung> m_meldungen;
    QList<Meldung> m_fragen;
    bool m_antwort = false;
    bool m_knopf_antwort = false;
    QString m_knopf_wahl;
    bool m_fragen_zeigen = false;
    bool m_meldungen_zeigen = false;
};

// Answers the next question window with `handlung` once it is shown. A
// watchdog closes a window that nobody answers, so a failing test never hangs.
inline void beantworte(std::function<void(QWidget*)> handlung) {
    auto* suche = new QTimer;
    auto* frist = new QElapsedTimer;
    frist->start();
    QObject::connect(suche, &QTimer::timeout, [suche, frist, handlung] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frage") && w->isVisible()) {
                suche->deleteLater();
                delete frist;
                // Should a check inside fail and leave the window open, close it.
                QTimer::singleShot(3000, w, [w] {
                    qWarning("Fragefenster blieb offen und wird geschlossen");
                    w->close();
                });
                handlung(w);
                return;
            }
        }
        if (frist->elapsed() > 5000) {
            suche->deleteLater();
            delete frist;
            qWarning("Kein Fragefenster erschienen");
        }
    });
    suche->start(10);
}

class AnsichtUmgebung : public MeldungsFang {
public:
    // For init(): everything above, the main window shown (and, on a real X
    // server, `exponiert` waits until it is on the screen).
    void baue_auf(bool exponiert = false) {
        leere_datenverzeichnis();
        setze_base_dir(QStringLiteral(ZW_RESSOURCEN));
        fange();
        m_starter.urls.clear();
        for (const char* schema : {"file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(schema), &m_starter, "oeffne");
        m_root = std::make_unique<QWidget>();
        m_view = new MainView(m_root.get());
        m_root->show();
        if (exponiert && !QTest::qWaitForWindowExposed(m_root.get()))
            qFatal("Hauptfenster nicht sichtbar");
    }
    // For cleanup().
    void baue_ab() {
        m_root.reset();
        m_view = nullptr;
        for (const char* schema : {"file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(schema));
        lass_los();
    }

    template <typename T> T* finde(const QString& name) {
        T* w = m_root->findChild<T*>(name);
        if (!w)
            qFatal("Widget %s fehlt", qPrintable(name));
        return w;
    }
    // A mode button ("btn_punkte", "btn_diktat") or another push button.
    void druecke(const QString& knopf) {
        QTest::mouseClick(finde<QPushButton>(knopf), Qt::LeftButton);
    }
    QMenu* menue() { return finde<QToolButton>(QStringLiteral("btn_uebersicht"))->menu(); }
    // Chooses the entry of the view's menu.
    void waehle(const QString& eintrag) {
        const qsizetype stelle = menue_texte(menue()).indexOf(eintrag);
        if (stelle < 0)
            QFAIL(qPrintable(QStringLiteral("Eintrag fehlt: ") + eintrag));
        menue()->actions().at(stelle)->trigger();
    }
    // The class sheet opened from the menu of the view of `modus` (its mode
    // button pressed first) and, once it is on the screen, returned; null
    // when none opened.
    KlassenarbeitFenster* oeffne_klassenarbeit(Modus modus = Modus::Punkte) {
        druecke(modus == Modus::Punkte ? QStringLiteral("btn_punkte")
                                       : QStringLiteral("btn_diktat"));
        waehle(EINTRAG_KLASSENARBEIT);
        KlassenarbeitFenster* f = offene_klassenarbeit(modus);
        if (f)
            (void)QTest::qWaitForWindowExposed(f);
        return f;
    }
    // The windows of that name over the content area.
    QList<QWidget*> fenster(const QString& name) {
        return m_view->content()->findChildren<QWidget*>(name);
    }

    std::unique_ptr<QWidget> m_root;
    MainView* m_view = nullptr;
    Starter m_starter;
    QList<QUrl>& m_urls = m_starter.urls;
};

} // namespace zw::test
