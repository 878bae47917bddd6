#pragma once

#include "update/update_datei.h"

#include <QWidget>

namespace zw {

// "🆕 Update verfügbar": offers the download of another version. A window of
// the main window (a mode switch leaves it open), 420 by 280 (wider only when
// the button row needs it), not resizable,
// application-modal and not waited for; it deletes itself when closed. No
// answer is stored: the next start asks again.
class UpdateDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int BREITE = 420;
    static constexpr int HOEHE = 280;
    static constexpr int UMBRUCH = 380; // the notes wrap here

    UpdateDialog(QWidget* root, const UpdateAngebot& angebot);

    // "⬇️  Jetzt herunterladen": closes the dialog, then opens the download
    // page when its address is an absolute http or https URL with a host.
    void open_download();

private:
    QString m_download_url;
};

} // namespace zw
