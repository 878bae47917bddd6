#include "ui/vervollstaendigung.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStringListModel>
#include <QThreadPool>
#include <QTimer>

namespace zw {

Vervollstaendigung::Vervollstaendigung(QObject* eltern) : QObject(eltern) {
    for (auto& modell : m_modelle)
        modell = new QStringListModel(this);
    QTimer::singleShot(0, this, &Vervollstaendigung::aktualisiere);
}

void Vervollstaendigung::verbinde(QLineEdit* feld, Art art) {
    auto* vervollstaendiger = new QCompleter(modell(art), feld);
    vervollstaendiger->setCompletionMode(QCompleter::PopupCompletion);
    vervollstaendiger->setCaseSensitivity(Qt::CaseInsensitive);
    vervollstaendiger->setFilterMode(Qt::MatchContains);
    vervollstaendiger->setModelSorting(QCompleter::UnsortedModel); // most recent first
    // Rows of one height: the list does not measure each of hundreds of matches.
    if (auto* liste = qobject_cast<QListView*>(vervollstaendiger->popup()))
        liste->setUniformItemSizes(true);
    feld->setCompleter(vervollstaendiger);
}

void Vervollstaendigung::aktualisiere() {
    if (m_laeuft) {
        m_nochmal = true;
        return;
    }
    m_laeuft = true;
    // The pool's threads are waited for when the application ends. The
    // result goes through the application object, which outlives every
    // view; whether this view still exists is asked on the GUI thread only.
    QThreadPool::globalInstance()->start([ziel = QPointer<Vervollstaendigung>(this)]() mutable {
        Vorschlaege v;
        try {
            v = lies_vorschlaege();
        } catch (...) { // out of memory: no completions, as for an unreadable log
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ziel = std::move(ziel), v = std::move(v)] {
                if (ziel)
                    ziel->_uebernimm(v);
            },
            Qt::QueuedConnection);
    });
}

void Vervollstaendigung::_uebernimm(const Vorschlaege& v) {
    m_modelle[std::size_t(Art::Namen)]->setStringList(v.namen);
    m_modelle[std::size_t(Art::Faecher)]->setStringList(v.faecher);
    m_modelle[std::size_t(Art::Themen)]->setStringList(v.themen);
    m_laeuft = false;
    if (m_nochmal) {
        m_nochmal = false;
        aktualisiere();
    }
    Q_EMIT aktualisiert();
}

} // namespace zw
