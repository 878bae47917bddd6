#include "ui/papier_hintergrund.h"

#include "common/datei.h"
#include "common/fehler.h"
#include "plattform/ordner.h"
#include "ui/im_hintergrund.h"
#include "ui/meldungen.h"
#include "ui/papier.h"

#include <QPrinter>

namespace zw {

namespace {

// Set by tests only, before a command starts; read by its worker.
std::function<void(int)>& _haken() {
    static std::function<void(int)> haken;
    return haken;
}

// A long paper's way, 1000 steps from the first part laid out to the last
// page painted, as the work reports it.
class Weg {
public:
    Weg(Fortschritt& fortschritt, const std::function<void(int)>& haken)
        : m_fortschritt(fortschritt), m_haken(haken) {
        m_fortschritt.melde(0, 1000);
    }

    // `promille` of the way done, `schritt` says what; throws Abgebrochen
    // when the teacher cancelled (the test hook is called before that).
    void melde(int promille, const QString& schritt) const {
        if (m_haken)
            m_haken(promille);
        m_fortschritt.pruefe();
        m_fortschritt.melde(promille, 1000, schritt);
    }
    void pruefe() const { m_fortschritt.pruefe(); }

    // The layout's report: the first `anteil` of the way, per part.
    NachTeil nach_teil(const QString& titel, int anteil) const {
        return [this, titel, anteil](int fertig, int von) {
            melde(int(qint64(fertig) * anteil / std::max(1, von)),
                  QStringLiteral("%1 wird gesetzt … (%2 von %3)").arg(titel).arg(fertig).arg(von));
        };
    }

    // The painting's report: from `ab` to 1000, per page.
    dokument::NachSeite nach_seite(int seiten, int ab) const {
        return [this, seiten, ab](int fertig, int) {
            melde(ab + int(qint64(fertig) * (1000 - ab) / std::max(1, seiten)),
                  QStringLiteral("Seite %1 von %2 …").arg(fertig).arg(seiten));
        };
    }

private:
    Fortschritt& m_fortschritt;
    const std::function<void(int)>& m_haken;
};

// `arbeit` off the window's thread (ui/im_hintergrund.h) with the paper's
// progress window; false when the teacher cancelled.
bool _im_hintergrund(QWidget* eltern, const QString& titel, bool abbrechbar,
                     const std::function<void(const Weg&)>& arbeit) {
    // A thousand pages freed memory that the allocator would otherwise keep.
    struct Freigabe {
        ~Freigabe() { plattform::gib_freien_speicher_zurueck(); }
    } freigabe;
    const std::function<void(int)> haken = _haken();
    return im_hintergrund(eltern,
                          {titel, QStringLiteral("%1 wird erstellt …").arg(titel), abbrechbar,
                           QStringLiteral("fortschritt_papier")},
                          [&](Fortschritt& f) { arbeit(Weg(f, haken)); });
}

// The paper painted into a PDF document off the window's thread (laid out
// there first unless `gesetzt` holds its pages: then in the first half of
// the way) and handed to `schreiben` there. False when the teacher
// cancelled before `schreiben` began: nothing is written then.
bool _pdf_im_hintergrund(QWidget* eltern, const LangesPapier& papier,
                         const dokument::Seitenmodell* gesetzt,
                         const std::function<void(const QByteArray& pdf)>& schreiben) {
    return _im_hintergrund(eltern, papier.titel, true, [&](const Weg& weg) {
        std::optional<dokument::Seitenmodell> eigen;
        const dokument::Seitenmodell& seiten =
            gesetzt ? *gesetzt : eigen.emplace(papier.seiten(weg.nach_teil(papier.titel, 500)));
        const QByteArray pdf = dokument::pdf_bytes(
            seiten, weg.nach_seite(int(seiten.seiten.size()), gesetzt ? 0 : 500));
        // Cancelled up to here nothing is written; from here on it is.
        weg.pruefe();
        schreiben(pdf);
    });
}

} // namespace

std::optional<QByteArray> langes_papier_pdf(QWidget* eltern, const LangesPapier& papier) {
    std::optional<QByteArray> pdf;
    if (!_pdf_im_hintergrund(eltern, papier, nullptr, [&pdf](const QByteArray& b) { pdf = b; }))
        return std::nullopt;
    return pdf;
}

std::optional<QString> langes_papier_als_pdf(QWidget* eltern, const LangesPapier& papier) {
    try {
        return speichere_wo_gewaehlt(
            eltern, QStringLiteral("%1 als PDF speichern").arg(papier.titel), papier.zweck,
            papier.dateiname, QStringLiteral("PDF-Dokumente (*.pdf)"), [&](const QString& pfad) {
                if (!_pdf_im_hintergrund(eltern, papier, nullptr, [&pfad](const QByteArray& pdf) {
                        schreibe_datei(pfad, pdf);
                    }))
                    throw Abgebrochen{};
            });
    } catch (const Abgebrochen&) {
        return std::nullopt; // cancelled while it was made: nothing written, nothing to say
    }
}

bool drucke_langes_papier(QWidget* eltern, const LangesPapier& papier) {
    std::optional<dokument::Seitenmodell> seiten;
    try {
        if (!_im_hintergrund(eltern, papier.titel, true, [&](const Weg& weg) {
                seiten.emplace(papier.seiten(weg.nach_teil(papier.titel, 1000)));
            }))
            return false;
    } catch (const Fehler& f) {
        zeige_fehler(eltern, f.beschreibung());
        return false;
    }
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(papier.titel);
    if (!frage_drucker(eltern, drucker, papier.titel))
        return false;

    // Into a file: painted as a PDF document of its own and written whole,
    // so a cancel or a failure leaves no half file (an earlier one stays).
    const std::optional<bool> in_datei =
        drucke_in_pdf_datei(eltern, drucker, [&](const PdfSchreiber& schreiben) {
            return _pdf_im_hintergrund(eltern, papier, &*seiten, schreiben);
        });
    if (in_datei)
        return *in_datei;

    // On a printer: every page, without "Abbrechen" (pages the printer has
    // taken can't be called back).
    std::optional<QString> fehler;
    try {
        _im_hintergrund(eltern, papier.titel, false, [&](const Weg& weg) {
            dokument::male(*seiten, drucker, weg.nach_seite(int(seiten->seiten.size()), 0));
        });
    } catch (const Fehler& f) {
        fehler = f.beschreibung();
    }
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
