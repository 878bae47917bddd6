#include "ui/im_hintergrund.h"

#include "common/fehler.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPromise>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <new>
#include <optional>

namespace zw {

namespace {

std::function<void(QProgressDialog&)> g_abfang;

// While the work runs no window closes (the work's caller is still on the
// stack), and the loop learns when the progress window shows or hides. The
// progress window of work that can't be stopped stays until the work ends:
// Escape or closing it would only hide it (nothing cancels that work).
class Waechter : public QObject {
public:
    Waechter(QProgressDialog* anzeige, bool abbrechbar, std::function<void()> wechsel)
        : m_anzeige(anzeige), m_abbrechbar(abbrechbar), m_wechsel(std::move(wechsel)) {}

    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (objekt == m_anzeige &&
            (ereignis->type() == QEvent::Show || ereignis->type() == QEvent::Hide))
            m_wechsel();
        if (objekt == m_anzeige && !m_abbrechbar &&
            (ereignis->type() == QEvent::Close ||
             (ereignis->type() == QEvent::KeyPress &&
              static_cast<QKeyEvent*>(ereignis)->key() == Qt::Key_Escape))) {
            ereignis->ignore();
            return true;
        }
        if (ereignis->type() == QEvent::Close && objekt != m_anzeige && objekt->isWidgetType()) {
            // Windows and dialogs only: menus and tooltips close as ever.
            const Qt::WindowType art = static_cast<QWidget*>(objekt)->windowType();
            if (art == Qt::Window || art == Qt::Dialog) {
                ereignis->ignore();
                return true;
            }
        }
        return QObject::eventFilter(objekt, ereignis);
    }

private:
    QProgressDialog* m_anzeige;
    bool m_abbrechbar;
    std::function<void()> m_wechsel;
};

// How the work ended.
struct Ausgang {
    std::atomic<bool> abbruch = false;
    bool abgebrochen = false;
    std::optional<QString> fehler;
};

} // namespace

void Fortschritt::melde(int erledigt, int gesamt) {
    melde(erledigt, gesamt, QString());
}

void Fortschritt::melde(int erledigt, int gesamt, const QString& schritt) {
    if (gesamt != m_gesamt) {
        m_gesamt = gesamt;
        m_versprechen.setProgressRange(0, gesamt);
    }
    m_versprechen.setProgressValueAndText(erledigt, schritt);
}

void setze_hintergrund_abfang(std::function<void(QProgressDialog&)> abfang) {
    g_abfang = std::move(abfang);
}

bool im_hintergrund(QWidget* eltern, const Hintergrund& was,
                    const std::function<void(Fortschritt&)>& arbeit) {
    const auto ausgang = std::make_shared<Ausgang>();
    QFutureWatcher<void> beobachter;

    // Shown only when the work lasts longer than half a second.
    QPointer<QProgressDialog> anzeige = new QProgressDialog(eltern ? eltern->window() : nullptr);
    anzeige->setObjectName(was.name);
    // "39 %", with the space German puts between a number and its unit.
    auto* balken = new QProgressBar(anzeige);
    balken->setFormat(QStringLiteral("%p\u00A0%"));
    anzeige->setBar(balken);
    anzeige->setWindowTitle(was.titel);
    anzeige->setLabelText(was.text);
    if (was.abbrechbar)
        anzeige->setCancelButtonText(QStringLiteral("Abbrechen"));
    else
        anzeige->setCancelButton(nullptr);
    anzeige->setWindowModality(Qt::ApplicationModal);
    anzeige->setAutoClose(false);
    anzeige->setAutoReset(false);
    anzeige->setRange(0, 0);
    anzeige->setMinimumDuration(500);
    anzeige->setValue(0); // starts the half-second wait before it shows
    QObject::connect(anzeige, &QProgressDialog::canceled, anzeige, [&was, ausgang, anzeige] {
        if (!was.abbrechbar)
            return;
        ausgang->abbruch = true;
        anzeige->setLabelText(QStringLiteral("Wird abgebrochen …"));
    });
    QObject::connect(&beobachter, &QFutureWatcher<void>::progressRangeChanged, anzeige,
                     [anzeige](int von, int bis) { anzeige->setRange(von, bis); });
    QObject::connect(&beobachter, &QFutureWatcher<void>::progressValueChanged, anzeige,
                     [anzeige](int wert) {
                         if (wert > anzeige->value())
                             anzeige->setValue(wert);
                     });
    QObject::connect(&beobachter, &QFutureWatcher<void>::progressTextChanged, anzeige,
                     [anzeige, ausgang](const QString& schritt) {
                         if (!ausgang->abbruch && !schritt.isEmpty())
                             anzeige->setLabelText(schritt);
                     });
    if (g_abfang)
        g_abfang(*anzeige);

    // Input waits in the queue while the progress window is not up (before
    // it shows), so nothing in the windows can start or change meanwhile;
    // while it is up, its modality blocks them and its button works. The
    // loop runs again in the other mode when it shows or hides, and ends
    // when the work has ended: no timer wakes it.
    bool fertig = false;
    QEventLoop schleife;
    QObject::connect(&beobachter, &QFutureWatcher<void>::finished, &schleife, [&] {
        fertig = true;
        schleife.quit();
    });
    Waechter waechter(anzeige, was.abbrechbar, [&schleife] { schleife.quit(); });
    // The program's filter sees every object's events, the progress window's too.
    qApp->installEventFilter(&waechter);
    beobachter.setFuture(QtConcurrent::run([arbeit, ausgang](QPromise<void>& versprechen) {
        Fortschritt fortschritt(versprechen, ausgang->abbruch);
        try {
            fortschritt.pruefe();
            arbeit(fortschritt);
        } catch (const Abgebrochen&) {
            ausgang->abgebrochen = true;
        } catch (const Fehler& f) {
            ausgang->fehler = f.beschreibung();
        } catch (const std::bad_alloc&) {
            ausgang->fehler = QStringLiteral("Nicht genügend Arbeitsspeicher.");
        } catch (const std::exception& e) {
            ausgang->fehler = QStringLiteral("Es ist ein unerwarteter Fehler aufgetreten: %1")
                                  .arg(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            ausgang->fehler = QStringLiteral("Es ist ein unerwarteter Fehler aufgetreten.");
        }
    }));
    while (!fertig) {
        const bool mit_eingaben = anzeige && anzeige->isVisible();
        schleife.exec(mit_eingaben ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    beobachter.waitForFinished();
    qApp->removeEventFilter(&waechter);
    delete anzeige;

    if (ausgang->fehler)
        throw Fehler(*ausgang->fehler);
    return !ausgang->abgebrochen;
}

} // namespace zw
