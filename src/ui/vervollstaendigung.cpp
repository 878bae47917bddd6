#include "ui/vervollstaendigung.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStringListModel>
#include <QThreadPool>
#include <QTimer>

namespace zw {

Vervollstaendigung::Vervollstaendigung(QObject* eltern) : QObject(eltern) {
    QTimer::singleShot(0, this, &Vervollstaendigung::aktualisiere);
}

void Vervollstaendigung::verbinde(QLineEdit* feld, Art art) {
    // The completer is not the field's own (QLineEdit::setCompleter): the
    // field would filter the popup by its own rule and take Return itself.
    // The popup shows the model as it is, already matched and ordered, with
    // nothing highlighted until an arrow key is pressed.
    auto* treffer = new QStringListModel(feld);
    auto* vervollstaendiger = new QCompleter(treffer, feld);
    vervollstaendiger->setWidget(feld);
    vervollstaendiger->setCompletionMode(QCompleter::PopupCompletion);
    vervollstaendiger->setModelSorting(QCompleter::UnsortedModel);
    // Rows of one height: the list does not measure each of hundreds of matches.
    if (auto* liste = qobject_cast<QListView*>(vervollstaendiger->popup()))
        liste->setUniformItemSizes(true);
    // Installed after the completer's own filter, so it sees the keys first.
    vervollstaendiger->popup()->installEventFilter(this);
    m_felder.push_back({feld, art, vervollstaendiger, treffer});

    connect(feld, &QLineEdit::textEdited, this, [this, feld] {
        for (Feld& f : m_felder)
            if (f.feld == feld)
                _zeige(f);
    });
    connect(vervollstaendiger, qOverload<const QString&>(&QCompleter::activated), feld,
            &QLineEdit::setText);
    // A field may go before the completion does (a table's cell editor).
    connect(feld, &QObject::destroyed, this, [this, feld] {
        std::erase_if(m_felder, [feld](const Feld& f) { return f.feld == feld; });
    });
}

void Vervollstaendigung::aktualisiere_alle(QWidget* widget) {
    if (!widget)
        return;
    for (Vervollstaendigung* v : widget->window()->findChildren<Vervollstaendigung*>())
        v->aktualisiere();
}

QCompleter* Vervollstaendigung::vervollstaendiger(const QLineEdit* feld) {
    return feld->findChild<QCompleter*>(QString(), Qt::FindDirectChildrenOnly);
}

void Vervollstaendigung::_zeige(Feld& f) {
    const QString text = f.feld->text();
    QStringList treffer = m_listen[std::size_t(f.art)].treffer(text);
    // A popup that would only repeat what is typed offers nothing.
    if (treffer.size() == 1 && treffer.front() == text)
        treffer.clear();
    f.treffer->setStringList(treffer);
    QAbstractItemView* popup = f.vervollstaendiger->popup();
    if (treffer.isEmpty()) {
        popup->hide();
        return;
    }
    f.vervollstaendiger->complete();
    popup->setCurrentIndex(QModelIndex());
}

Vervollstaendigung::Feld* Vervollstaendigung::_feld_mit_popup(QObject* popup) {
    for (Feld& f : m_felder)
        if (f.vervollstaendiger->popup() == popup)
            return &f;
    return nullptr;
}

bool Vervollstaendigung::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (ereignis->type() != QEvent::KeyPress)
        return false;
    Feld* f = _feld_mit_popup(objekt);
    if (!f || !f->vervollstaendiger->popup()->isVisible())
        return false;
    const auto* taste = static_cast<QKeyEvent*>(ereignis);
    QAbstractItemView* popup = f->vervollstaendiger->popup();
    const QModelIndex markiert = popup->currentIndex();
    const Qt::KeyboardModifiers zusatz = taste->modifiers() & ~Qt::KeypadModifier;
    switch (taste->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (zusatz != Qt::NoModifier)
            return false;
        popup->hide();
        if (markiert.isValid())
            f->feld->setText(markiert.data().toString());
        return true; // never also the field's own Return (which may grade)
    case Qt::Key_Tab: {
        if (zusatz != Qt::NoModifier)
            return false;
        QString wahl;
        if (markiert.isValid())
            wahl = markiert.data().toString();
        else if (f->treffer->rowCount() == 1)
            wahl = f->treffer->index(0).data().toString();
        popup->hide();
        if (!wahl.isNull())
            f->feld->setText(wahl);
        // On to the next field, as Tab does without a popup.
        QKeyEvent weiter(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(f->feld, &weiter);
        return true;
    }
    default:
        return false;
    }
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
        std::array<Suchliste, 3> listen;
        try {
            Vorschlaege v = lies_vorschlaege();
            listen = {Suchliste(std::move(v.namen)), Suchliste(std::move(v.faecher)),
                      Suchliste(std::move(v.themen))};
        } catch (...) { // out of memory: no completions, as for an unreadable log
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [ziel = std::move(ziel), listen = std::move(listen)]() mutable {
                if (ziel)
                    ziel->_uebernimm(std::move(listen));
            },
            Qt::QueuedConnection);
    });
}

void Vervollstaendigung::_uebernimm(std::array<Suchliste, 3> listen) {
    m_listen = std::move(listen);
    m_laeuft = false;
    // An open popup shows the new lists at once.
    for (Feld& f : m_felder)
        if (f.vervollstaendiger->popup()->isVisible())
            _zeige(f);
    if (m_nochmal) {
        m_nochmal = false;
        aktualisiere();
    }
    Q_EMIT aktualisiert();
}

} // namespace zw
