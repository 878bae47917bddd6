#pragma once

#include "storage/vorschlaege.h"

#include <QObject>

#include <array>

class QLineEdit;
class QStringListModel;

namespace zw {

// Completion of names, subjects and topics from the result logs: each field
// gets a popup that offers, case-insensitively, the logged values that
// contain what was typed, the most recently used first; choosing one fills
// in the value exactly as logged. The logs are read on a worker thread
// (lies_vorschlaege) and the finished lists are swapped into the models
// whole, so the GUI thread never waits for the files. A log that can't be
// read just offers nothing.
class Vervollstaendigung : public QObject {
    Q_OBJECT

public:
    enum class Art { Namen, Faecher, Themen };

    // Starts the first reading from the event loop, after the view is shown.
    explicit Vervollstaendigung(QObject* eltern);

    void verbinde(QLineEdit* feld, Art art);

    // Reads the logs anew (after a result was logged). While a reading runs,
    // one more follows it.
    void aktualisiere();

    QStringListModel* modell(Art art) const { return m_modelle[std::size_t(art)]; }

Q_SIGNALS:
    // The lists of a reading are in the models.
    void aktualisiert();

private:
    void _uebernimm(const Vorschlaege& v);

    std::array<QStringListModel*, 3> m_modelle{};
    bool m_laeuft = false;
    bool m_nochmal = false;
};

} // namespace zw
