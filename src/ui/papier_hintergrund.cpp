#include "ui/papier_hintergrund.h"

#include "common/datei.h"
#include "common/fehler.h"
#include "plattform/ordner.h"
#include "ui/meldungen.h"
#include "ui/papier.h"

#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPromise>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <new>

namespace zw {

namespace {

// Thrown through a progress report when the teacher cancelled.
struct Abbruch {};

// Set by tests only, before a command starts; read by its worker.
std::function<void(int)>& _haken() {
    static std::function<void(int)> haken;
    return haken;
}

// A progress report from the worker: how far (0 to 1000) and what it does.
using Melden = std::function<void(int promille, const QString& schritt)>;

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

// Runs `arbeit` on a worker thread and returns when it has ended; false
// when the teacher cancelled (only when `abbrechbar`). A failure's
// description goes into `fehler`. The progress dialog titled `titel` shows
// after half a second.
bool _im_hintergrund(QWidget* eltern, const QString& titel, bool abbrechbar,
                     const std::function<void(const Melden&)>& arbeit,
                     std::optional<QString>& fehler) {
    QFutureWatcher<void> beobachter;
    QPointer<QProgressDialog> dialog = new QProgressDialog(eltern ? eltern->window() : nullptr);
    dialog->setObjectName(QStringLiteral("fortschritt_papier"));
    auto* balken = new QProgressBar(dialog);
    balken->setFormat(QStringLiteral("%p\u00A0%"));
    dialog->setBar(balken);
    dialog->setWindowTitle(titel);
    dialog->setLabelText(QStringLiteral("%1 wird erstellt …").arg(titel));
    if (abbrechbar)
        dialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    else
        dialog->setCancelButton(nullptr);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setRange(0, 1000);
    dialog->setMinimumDuration(500);
    dialog->setValue(0); // starts the half-second wait before it shows
    bool abgebrochen = false;
    QObject::connect(dialog, &QProgressDialog::canceled, dialog,
                     [&beobachter, &abgebrochen, abbrechbar, dialog] {
                         // Pages the printer has taken can't be called back.
                         if (!abbrechbar)
                             return;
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

    // User input waits in the queue whenever the dialog is not up (before it
    // shows and after it is gone), so nothing in the window can start or
    // change meanwhile; while it is up, its window modality blocks the
    // window and its cancel button works. The loop runs again in the other
    // mode when the dialog shows or hides and ends with the worker.
    bool fertig = false;
    QEventLoop schleife;
    QObject::connect(&beobachter, &QFutureWatcher<void>::finished, &schleife, [&] {
        fertig = true;
        schleife.quit();
    });
    SichtWaechter waechter([&schleife] { schleife.quit(); });
    dialog->installEventFilter(&waechter);
    beobachter.setFuture(
        QtConcurrent::run([&arbeit, &fehler, haken = _haken()](QPromise<void>& versprechen) {
            versprechen.setProgressRange(0, 1000);
            const Melden melden = [&versprechen, &haken](int promille, const QString& schritt) {
                if (haken)
                    haken(promille);
                if (versprechen.isCanceled())
                    throw Abbruch{};
                versprechen.setProgressValueAndText(promille, schritt);
            };
            try {
                arbeit(melden);
            } catch (const Abbruch&) {
            } catch (const Fehler& f) {
                fehler = f.beschreibung();
            } catch (const std::bad_alloc&) {
                fehler = QStringLiteral("Nicht genügend Arbeitsspeicher.");
            } catch (const std::exception& e) {
                fehler = QString::fromUtf8(e.what());
            }
        }));
    while (!fertig) {
        const bool mit_eingaben = dialog && dialog->isVisible();
        schleife.exec(mit_eingaben ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    beobachter.waitForFinished();
    if (dialog)
        dialog->removeEventFilter(&waechter);
    delete dialog;
    // A thousand pages freed memory that the allocator would otherwise keep.
    plattform::gib_freien_speicher_zurueck();
    return !abgebrochen;
}

// The layout's report: the first `anteil` of the way, per part.
NachTeil _nach_teil(const Melden& melden, const QString& titel, int anteil) {
    return [&melden, titel, anteil](int fertig, int von) {
        melden(int(qint64(fertig) * anteil / std::max(1, von)),
               QStringLiteral("%1 wird gesetzt … (%2 von %3)").arg(titel).arg(fertig).arg(von));
    };
}

// The painting's report: from `ab` to 1000, per page.
dokument::NachSeite _nach_seite(const Melden& melden, int seiten, int ab) {
    return [&melden, seiten, ab](int fertig, int) {
        melden(ab + int(qint64(fertig) * (1000 - ab) / std::max(1, seiten)),
               QStringLiteral("Seite %1 von %2 …").arg(fertig).arg(seiten));
    };
}

// The paper laid out off the GUI thread; nullopt when cancelled.
std::optional<dokument::Seitenmodell> _setze(QWidget* eltern, const LangesPapier& papier) {
    std::optional<dokument::Seitenmodell> seiten;
    std::optional<QString> fehler;
    const bool ganz = _im_hintergrund(
        eltern, papier.titel, true,
        [&](const Melden& melden) {
            seiten.emplace(papier.seiten(_nach_teil(melden, papier.titel, 1000)));
        },
        fehler);
    if (fehler)
        throw Fehler(*fehler);
    if (!ganz)
        return std::nullopt;
    return seiten;
}

// Laid-out pages painted into a PDF document off the GUI thread; nullopt
// when cancelled.
std::optional<QByteArray> _pdf_der_seiten(QWidget* eltern, const QString& titel,
                                          const dokument::Seitenmodell& seiten) {
    std::optional<QByteArray> pdf;
    std::optional<QString> fehler;
    const bool ganz = _im_hintergrund(
        eltern, titel, true,
        [&](const Melden& melden) {
            const auto nach_seite = _nach_seite(melden, int(seiten.seiten.size()), 0);
            pdf = dokument::als_pdf(
                [&](QPagedPaintDevice& geraet) { dokument::male(seiten, geraet, nach_seite); });
        },
        fehler);
    if (fehler)
        throw Fehler(*fehler);
    if (!ganz)
        return std::nullopt;
    return pdf;
}

} // namespace

std::optional<QByteArray> langes_papier_pdf(QWidget* eltern, const LangesPapier& papier) {
    std::optional<QByteArray> pdf;
    std::optional<QString> fehler;
    // Laid out in the first half of the way, painted in the second.
    const bool ganz = _im_hintergrund(
        eltern, papier.titel, true,
        [&](const Melden& melden) {
            const dokument::Seitenmodell seiten =
                papier.seiten(_nach_teil(melden, papier.titel, 500));
            const auto nach_seite = _nach_seite(melden, int(seiten.seiten.size()), 500);
            pdf = dokument::als_pdf(
                [&](QPagedPaintDevice& geraet) { dokument::male(seiten, geraet, nach_seite); });
        },
        fehler);
    if (fehler)
        throw Fehler(*fehler);
    if (!ganz)
        return std::nullopt;
    return pdf;
}

std::optional<QString> langes_papier_als_pdf(QWidget* eltern, const LangesPapier& papier) {
    try {
        return speichere_wo_gewaehlt(
            eltern, QStringLiteral("%1 als PDF speichern").arg(papier.titel), papier.zweck,
            papier.dateiname, QStringLiteral("PDF-Dokumente (*.pdf)"), [&](const QString& pfad) {
                const std::optional<QByteArray> pdf = langes_papier_pdf(eltern, papier);
                if (!pdf)
                    throw Abbruch{};
                schreibe_datei(pfad, *pdf);
            });
    } catch (const Abbruch&) {
        return std::nullopt; // cancelled while it was made: nothing written, nothing to say
    }
}

bool drucke_langes_papier(QWidget* eltern, const LangesPapier& papier) {
    std::optional<dokument::Seitenmodell> seiten;
    try {
        seiten = _setze(eltern, papier);
    } catch (const Fehler& f) {
        zeige_fehler(eltern, f.beschreibung());
        return false;
    }
    if (!seiten)
        return false;
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(papier.titel);
    if (!frage_drucker(eltern, drucker, papier.titel))
        return false;

    // Into a file: painted as a PDF document of its own and written whole,
    // so a cancel or a failure leaves no half file (an earlier one stays).
    const QString datei = drucker.outputFileName();
    if (drucker.outputFormat() == QPrinter::PdfFormat && !datei.isEmpty()) {
        try {
            const std::optional<QByteArray> pdf = _pdf_der_seiten(eltern, papier.titel, *seiten);
            if (!pdf)
                return false;
            schreibe_datei(datei, *pdf);
        } catch (const Fehler& f) {
            zeige_fehler(eltern, f.beschreibung() + QStringLiteral("\n\nEine frühere Datei dieses "
                                                                   "Namens bleibt unverändert."));
            return false;
        }
        return true;
    }

    // On a printer: every page, without "Abbrechen".
    std::optional<QString> fehler;
    _im_hintergrund(
        eltern, papier.titel, false,
        [&](const Melden& melden) {
            dokument::male(*seiten, drucker, _nach_seite(melden, int(seiten->seiten.size()), 0));
        },
        fehler);
    if (!fehler && drucker.printerState() == QPrinter::Error)
        fehler = QStringLiteral("Der Drucker hat das Papier nicht angenommen.");
    if (fehler) {
        zeige_fehler(eltern,
                     QStringLiteral("%1 wurde nicht gedruckt: %2").arg(papier.titel, *fehler));
        return false;
    }
    return true;
}

void setze_papier_fortschritts_haken(std::function<void(int promille)> haken) {
    _haken() = std::move(haken);
}

} // namespace zw
