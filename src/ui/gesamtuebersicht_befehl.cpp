#include "ui/gesamtuebersicht_befehl.h"

#include "common/fehler.h"
#include "common/pfade.h"
#include "plattform/ordner.h"
#include "storage/gesamtuebersicht.h"
#include "ui/gesamtuebersicht_text.h"
#include "ui/meldungen.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPromise>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <new>
#include <optional>

namespace zw {

namespace {

// Thrown through the overview's progress report when the user cancels; the
// files are put in place only after the last report, so nothing changes.
struct Abbruch {};

// The worker's outcome, read by the GUI thread once the worker has ended.
struct Auftrag {
    std::optional<GesamtErgebnis> ergebnis;
    std::optional<QString> fehler;
};

// Set by tests only, before a command starts; read by its worker.
std::function<void(int)>& _fortschritts_haken() {
    static std::function<void(int)> haken;
    return haken;
}

// Runs on a worker thread: progress goes out through the promise (the
// watcher hands it to the GUI thread as signals), a cancel comes in through it.
void _arbeite(Auftrag& a, QPromise<void>& versprechen, const std::function<void(int)>& haken) {
    versprechen.setProgressRange(0, 1000);
    try {
        a.ergebnis = combine_csvs_and_export_pdf_grouped_by_student(
            [&versprechen, &haken](int promille, const QString& schritt) {
                if (haken)
                    haken(promille);
                if (versprechen.isCanceled())
                    throw Abbruch{};
                versprechen.setProgressValueAndText(promille, schritt);
            });
    } catch (const Abbruch&) {
    } catch (const Fehler& e) {
        a.fehler = e.beschreibung();
    } catch (const std::bad_alloc&) {
        a.fehler = QStringLiteral("Nicht genügend Arbeitsspeicher.");
    } catch (const std::exception& e) {
        a.fehler = QString::fromUtf8(e.what());
    }
}

// Calls `wechsel` when the watched widget is shown or hidden.
class SichtWaechter : public QObject {
public:
    explicit SichtWaechter(std::function<void()> wechsel) : m_wechsel(std::move(wechsel)) {}

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (ereignis->type() == QEvent::Show || ereignis->type() == QEvent::Hide)
            m_wechsel();
        return QObject::eventFilter(objekt, ereignis);
    }

private:
    std::function<void()> m_wechsel;
};

} // namespace

void setze_fortschritts_haken(std::function<void(int promille)> haken) {
    _fortschritts_haken() = std::move(haken);
}

void gesamtuebersicht_befehl(QWidget* root) {
    const QPointer<QWidget> eltern = root ? root->window() : nullptr;
    const auto auftrag = std::make_shared<Auftrag>();
    QFutureWatcher<void> beobachter;

    // Shown only when the work lasts longer than half a second.
    QPointer<QProgressDialog> dialog = new QProgressDialog(eltern);
    dialog->setObjectName(QStringLiteral("fortschritt_gesamtuebersicht"));
    // "39 %", with the space German puts between a number and its unit.
    auto* balken = new QProgressBar(dialog);
    balken->setFormat(QStringLiteral("%p\u00A0%"));
    dialog->setBar(balken);
    dialog->setWindowTitle(QStringLiteral("Gesamtübersicht"));
    dialog->setLabelText(QStringLiteral("Die Gesamtübersicht wird erstellt …"));
    dialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setRange(0, 1000);
    dialog->setMinimumDuration(500);
    dialog->setValue(0); // starts the half-second wait before it shows
    bool abgebrochen = false;
    QObject::connect(dialog, &QProgressDialog::canceled, dialog,
                     [&beobachter, &abgebrochen, dialog] {
                         abgebrochen = true;
                         beobachter.cancel();
                         dialog->setLabelText(QStringLiteral("Wird abgebrochen …"));
                     });
    QObject::connect(&beobachter, &QFutureWatcher<void>::progressValueChanged, dialog,
                     [dialog](int promille) {
                         if (promille > dialog->value())
                             dialog->setValue(promille);
                     });
    QObject::connect(&beobachter, &QFutureWatcher<void>::progressTextChanged, dialog,
                     [dialog, &abgebrochen](const QString& schritt) {
                         if (!abgebrochen && !schritt.isEmpty())
                             dialog->setLabelText(schritt);
                     });

    // User input waits in the queue (it is handed on afterwards) whenever the
    // dialog is not up, before it shows and after it is gone, so nothing in
    // the window can start or change meanwhile; while it is up, its window
    // modality blocks the window and its cancel button works. The loop runs
    // again in the other mode when the dialog shows or hides, and ends when
    // the worker has ended: no timer wakes it.
    bool fertig = false;
    QEventLoop schleife;
    QObject::connect(&beobachter, &QFutureWatcher<void>::finished, &schleife, [&] {
        fertig = true;
        schleife.quit();
    });
    SichtWaechter waechter([&schleife] { schleife.quit(); });
    dialog->installEventFilter(&waechter);
    beobachter.setFuture(
        QtConcurrent::run([auftrag, haken = _fortschritts_haken()](QPromise<void>& versprechen) {
            _arbeite(*auftrag, versprechen, haken);
        }));
    while (!fertig) {
        const bool mit_eingaben = dialog && dialog->isVisible();
        schleife.exec(mit_eingaben ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    beobachter.waitForFinished();
    if (dialog)
        dialog->removeEventFilter(&waechter);
    delete dialog;
    // The worker's reading, ordering and pages freed a few hundred MiB that
    // the allocator would otherwise keep for good (more after each run).
    plattform::gib_freien_speicher_zurueck();

    if (auftrag->fehler) {
        zeige_fehler(eltern,
                     QStringLiteral("Gesamtübersicht fehlgeschlagen:\n") + *auftrag->fehler);
        return;
    }
    if (!auftrag->ergebnis)
        return; // cancelled by the user: nothing was written
    if (auftrag->ergebnis->zeilen == 0) {
        zeige_info(eltern, QStringLiteral("Gesamtübersicht"),
                   QStringLiteral("Es gibt noch keine gespeicherten Ergebnisse: Beide "
                                  "Ergebnistabellen fehlen oder sind leer.\n\nEs wurde keine "
                                  "Gesamtübersicht erstellt; eine frühere bleibt unverändert."));
        return;
    }
    if (zeige_info_mit_knopf(eltern, QStringLiteral("Gesamtübersicht erstellt"),
                             ergebnis_text(*auftrag->ergebnis), QStringLiteral("PDF öffnen"))) {
        // Without a viewer the teacher learns where the document is.
        const QString pfad = datenpfad(GESAMT_PDF_FILE);
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pfad)))
            zeige_fehler(eltern, QStringLiteral("Das PDF „%1“ wurde gespeichert, konnte aber nicht "
                                                "geöffnet werden: Es ist kein Programm für "
                                                "PDF-Dateien eingerichtet.")
                                     .arg(QDir::toNativeSeparators(pfad)));
    }
}

} // namespace zw
