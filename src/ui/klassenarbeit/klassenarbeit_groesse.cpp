// Closing the class sheet's window: a sheet of bare loaded names goes, and
// the window's size stays for the next one (see klassenarbeit_fenster.h).

#include "common/einstellungsdatei.h"
#include "common/fehler.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "klassenarbeit/nur_klassenliste.h"
#include "plattform/dateien.h"
#include "storage/papierkorb.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace zw {

namespace {

// "980x620" or "600,340": two whole numbers above 0, else nothing.
std::optional<std::pair<int, int>> _zwei_zahlen(const QString& text, QChar trenner) {
    const QStringList teile = text.split(trenner);
    if (teile.size() != 2)
        return std::nullopt;
    bool gut_a = false, gut_b = false;
    const int a = teile[0].toInt(&gut_a);
    const int b = teile[1].toInt(&gut_b);
    if (!gut_a || !gut_b || a <= 0 || b <= 0 || a > 100000 || b > 100000)
        return std::nullopt;
    return std::pair{a, b};
}

// Remembers a text unless it is remembered already; a settings file that
// can't be written (damaged, a full disk) costs only the size.
void _merke(const QString& schluessel, const QString& wert) {
    try {
        if (einstellung(schluessel) != wert)
            setze_einstellung(schluessel, wert);
    } catch (const Fehler&) {
    }
}

} // namespace

bool KlassenarbeitFenster::_unberuehrt() const {
    return blatt() == m_anfang || (m_geladen && blatt() == *m_geladen);
}

void KlassenarbeitFenster::_merke_geladen(bool unberuehrt) {
    // Names typed before a list was added below them are the teacher's.
    if (unberuehrt)
        m_geladen = blatt();
    else
        m_geladen.reset();
}

bool KlassenarbeitFenster::_entferne_wenn_nur_klassenliste() {
    if (m_nur_lesen || !m_geladen || !nur_geladene_klassenliste(m_anfang, *m_geladen, blatt()))
        return false;
    m_speichern->stop();
    m_ungespeichert = false;
    // Only the bytes this window wrote: a file that another program changed
    // since, or that is not there, is left as it is.
    QByteArray dort;
    if (!m_datei.zuletzt.isEmpty() &&
        plattform::lies_gewoehnliche_datei(m_datei.pfad, KLASSENARBEIT_HOECHSTENS, dort) &&
        dort == m_datei.zuletzt) {
        try {
            entferne_datei(m_datei.pfad, false);
            m_datei.zuletzt.clear();
        } catch (const Fehler&) {
            // It stays: a sheet of names, which the list shows.
        }
    }
    return true;
}

void KlassenarbeitFenster::_stelle_groesse_her() {
    if (const auto groesse =
            _zwei_zahlen(einstellung(EINSTELLUNG_KLASSENARBEIT_FENSTER), QLatin1Char('x'))) {
        QScreen* bildschirm = screen() ? screen() : QGuiApplication::primaryScreen();
        QSize neu(groesse->first, groesse->second);
        if (bildschirm)
            neu = neu.boundedTo(bildschirm->availableGeometry().size());
        resize(neu.expandedTo(minimumSizeHint()));
    }
    if (const auto teile =
            _zwei_zahlen(einstellung(EINSTELLUNG_KLASSENARBEIT_TEILER), QLatin1Char(',')))
        m_teiler->setSizes({teile->first, teile->second});
}

void KlassenarbeitFenster::_merke_groesse() {
    // A window that was never shown has no size of the teacher's.
    if (!testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    const QSize groesse = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
    if (groesse.isValid())
        _merke(EINSTELLUNG_KLASSENARBEIT_FENSTER,
               QStringLiteral("%1x%2").arg(groesse.width()).arg(groesse.height()));
    const QList<int> teile = m_teiler->sizes();
    if (teile.size() == 2 && teile[0] > 0 && teile[1] > 0)
        _merke(EINSTELLUNG_KLASSENARBEIT_TEILER,
               QStringLiteral("%1,%2").arg(teile[0]).arg(teile[1]));
}

} // namespace zw
