#pragma once

#include "storage/vorschlaege.h"

#include <QObject>

#include <array>
#include <vector>

class QCompleter;
class QLineEdit;
class QStringListModel;
class QWidget;

namespace zw {

// Completion of names, subjects and topics from the result logs. Each field
// gets a popup with the logged values that the typed text meets (see
// vergleiche: case and diacritics folded, "ü" for "u" and "ue"), those that
// begin with it (or have a word that does) first, then those that contain it,
// each group the most recently used first.
//
// Keys in the popup: the arrow keys highlight a value; Return takes the
// highlighted one (with none highlighted it only closes the popup); Tab takes
// the highlighted one, or the only one offered, and then moves on to the next
// field; Escape closes the popup. Choosing a value fills it in as logged.
//
// The logs are read, and the lists folded for matching, on a worker thread
// (lies_vorschlaege); the finished lists are swapped in whole, so the GUI
// thread never waits for the files. A log that can't be read just offers
// nothing.
class Vervollstaendigung : public QObject {
    Q_OBJECT

public:
    enum class Art { Namen, Faecher, Themen };

    // Starts the first reading from the event loop, after the view is shown.
    explicit Vervollstaendigung(QObject* eltern);

    // The field may be destroyed before the completion (a table's cell
    // editor): it is then forgotten.
    void verbinde(QLineEdit* feld, Art art);

    // Reads the logs anew (after a result was logged, or a log was deleted
    // or reset). While a reading runs, one more follows it.
    void aktualisiere();

    // Every value a kind offers, the most recent first.
    const QStringList& werte(Art art) const { return m_listen[std::size_t(art)].werte(); }

    // Reads the logs anew for every completion in the window of `widget`:
    // after a command deleted or reset a log, so its names are no longer
    // offered.
    static void aktualisiere_alle(QWidget* widget);

    // The popup's completer of a field joined by verbinde, else nullptr.
    static QCompleter* vervollstaendiger(const QLineEdit* feld);

Q_SIGNALS:
    // The lists of a reading are in place.
    void aktualisiert();

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    struct Feld {
        QLineEdit* feld;
        Art art;
        QCompleter* vervollstaendiger;
        QStringListModel* treffer; // what the popup shows for the typed text
    };

    void _uebernimm(std::array<Suchliste, 3> listen);
    void _zeige(Feld& f);
    Feld* _feld_mit_popup(QObject* popup);

    std::array<Suchliste, 3> m_listen;
    std::vector<Feld> m_felder;
    bool m_laeuft = false;
    bool m_nochmal = false;
};

} // namespace zw
