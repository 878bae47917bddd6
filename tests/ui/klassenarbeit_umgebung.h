#pragma once

// What the class sheet's window tests share: an empty data folder, the clock
// at a fixed moment, every box the window shows kept, and the window.

#include "common/uhr.h"
#include "test_umgebung.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"

#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

namespace zw::test {

class KlassenarbeitUmgebung {
public:
    // For init(): the data folder emptied, the clock at `jetzt`, every box
    // kept in m_meldungen (a question answered with m_antwort, yes unless the
    // test sets it; a box's own button pressed), and m_fenster a window with
    // an empty sheet.
    void baue_auf(const QDateTime& jetzt) {
        leere_datenverzeichnis();
        setze_uhr([jetzt] { return jetzt; });
        m_meldungen.clear();
        m_antwort = true;
        setze_meldungs_abfang([this](const Meldung& m) -> std::optional<bool> {
            m_meldungen << m;
            return m.ist_frage() ? m_antwort : true;
        });
        m_fenster = std::make_unique<KlassenarbeitFenster>(nullptr, KlassenarbeitVorlage{});
    }
    // For cleanup(): the window closed, boxes and the clock as they were.
    void baue_ab() {
        m_fenster.reset();
        setze_meldungs_abfang({});
        setze_uhr({});
    }

    QList<Meldung> m_meldungen;
    bool m_antwort = true;
    std::unique_ptr<KlassenarbeitFenster> m_fenster;
};

} // namespace zw::test
