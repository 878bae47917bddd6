/*
 * Lists the saved class tests of one mode and lets the user open one or move it to the recycle
 * bin. A worker thread reads the files one by one and hands each result to a future watcher, whose
 * signals arrive on the dialog's own thread; there the model sorts the row in, so the model needs
 * no lock. The table can be used while rows still arrive, which is why row numbers and references
 * into the model don't outlast a nested event loop. Closing the dialog cancels the reading and
 * waits for the worker.
 */
#include "ui/klassenarbeit/fruehere_klassenarbeiten.h"

#include "common/fehler.h"
#include "common/zahlen.h"
#include "klassenarbeit/klassenarbeit_datei.h"
#include "storage/papierkorb.h"
#include "ui/meldungen.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace zw {

// The rows of the dialog, kept in the list's order (steht_vor) as they come.
class FruehereKlassenarbeitenModell : public QAbstractTableModel {
public:
    // The order is the order of the columns on screen. Spalten comes last, so its value is the
    // number of columns; a new column goes before it and needs a case in headerData and in data.
    enum Spalte { Titel, Klasse, Fach, Datum, Schueler, Eingetragen, Spalten };

    FruehereKlassenarbeitenModell(Modus modus, QString offen, QObject* eltern)
        : QAbstractTableModel(eltern), m_modus(modus), m_offen(std::move(offen)) {}

    int rowCount(const QModelIndex& eltern = {}) const override {
        // A valid parent is a cell, and cells have no children here; answering 0 keeps the model a
        // flat table.
        return eltern.isValid() ? 0 : int(m_zeilen.size());
    }
    int columnCount(const QModelIndex& eltern = {}) const override {
        return eltern.isValid() ? 0 : Spalten;
    }

    QVariant headerData(int spalte, Qt::Orientation o, int rolle) const override {
        if (o != Qt::Horizontal || rolle != Qt::DisplayRole)
            return {};
        switch (spalte) {
        case Titel:
            return QStringLiteral("Titel");
        case Klasse:
            return QStringLiteral("Klasse");
        case Fach:
            return m_modus == Modus::Punkte ? QStringLiteral("Fach") : QStringLiteral("Thema");
        case Datum:
            return QStringLiteral("Datum");
        case Schueler:
            return QStringLiteral("Schüler");
        case Eingetragen:
            return QStringLiteral("Eingetragen");
        }
        return {};
    }

    QVariant data(const QModelIndex& index, int rolle) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const GelisteteKlassenarbeit& g = m_zeilen[std::size_t(index.row())];
        // The path is given for every column, also for a file that couldn't be read.
        if (rolle == Qt::UserRole)
            return g.pfad;
        if (rolle == Qt::ToolTipRole)
            return g.uebersicht ? QVariant() : QVariant(g.fehler);
        if (rolle == Qt::TextAlignmentRole && index.column() == Schueler)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (rolle != Qt::DisplayRole)
            return {};
        // An unreadable file has no overview to take values from, so only its title cell has text
        // and the other columns stay empty. The return also guards the dereference of g.uebersicht
        // below.
        if (!g.uebersicht)
            return index.column() == Titel
                       ? QVariant(
                             QStringLiteral("⚠ nicht lesbar: %1").arg(QFileInfo(g.pfad).fileName()))
                       : QVariant();
        const KlassenarbeitUebersicht& u = *g.uebersicht;
        switch (index.column()) {
        case Titel: {
            QString titel =
                trimme(u.titel).isEmpty() ? QStringLiteral("(ohne Titel)") : trimme(u.titel);
            if (m_offen_zeilen.contains(g.pfad))
                titel += QStringLiteral(" (geöffnet)");
            return titel;
        }
        case Klasse:
            return trimme(u.klasse);
        case Fach:
            // The row's own mode decides here and the dialog's mode in the heading; they agree
            // because nimm drops readable rows of another mode.
            return trimme(u.modus == Modus::Punkte ? u.fach : u.thema);
        case Datum:
            return datum_text(u.datum);
        case Schueler:
            return u.schueler;
        case Eingetragen:
            if (!u.eingetragen_am)
                return QStringLiteral("nein");
            return u.geaendert_nach_eintrag ? QStringLiteral("%1, seitdem geändert")
                                                  .arg(datum_text(u.eingetragen_am->date()))
                                            : datum_text(u.eingetragen_am->date());
        }
        return {};
    }

    // A row read; one of another mode is left out.
    void nimm(GelisteteKlassenarbeit g) {
        // The mode of a file that couldn't be read is unknown, so such a row is kept in both modes
        // and its error can be seen in the tooltip.
        if (g.uebersicht && g.uebersicht->modus != m_modus)
            return;
        // Compared once here, not at every paint of the row.
        if (!m_offen.isEmpty() && QFileInfo(g.pfad) == QFileInfo(m_offen))
            m_offen_zeilen.insert(g.pfad);
        // upper_bound puts a row behind those that rank equal to it, so equal rows keep their
        // order of arrival. It relies on m_zeilen being sorted by steht_vor already, which holds
        // as rows enter only here. The row number is taken before the insert, since Qt must be
        // told the place first and the insert may invalidate the iterator.
        const auto stelle = std::upper_bound(m_zeilen.begin(), m_zeilen.end(), g, steht_vor);
        const int zeile = int(stelle - m_zeilen.begin());
        beginInsertRows({}, zeile, zeile);
        m_zeilen.insert(stelle, std::move(g));
        endInsertRows();
    }

    // The row must exist: neither Qt nor erase is protected from a number out of range. The begin
    // and end calls enclose the change so that the view's current index and selection follow it.
    void entferne(int zeile) {
        beginRemoveRows({}, zeile, zeile);
        m_zeilen.erase(m_zeilen.begin() + zeile);
        endRemoveRows();
    }

    const GelisteteKlassenarbeit& zeile(int z) const { return m_zeilen[std::size_t(z)]; }

private:
    Modus m_modus;
    QString m_offen;
    QSet<QString> m_offen_zeilen; // the paths of rows that name it
    std::vector<GelisteteKlassenarbeit> m_zeilen;
};

// The dialog must be created with new, since closing it deletes it. The parameter fenster is moved
// into m_fenster first, so the body uses only the member.
FruehereKlassenarbeitenDialog::FruehereKlassenarbeitenDialog(QWidget* eltern, Modus modus,
                                                             Fenster fenster)
    : QDialog(eltern), m_modus(modus), m_fenster(std::move(fenster)) {
    setObjectName(QStringLiteral("fruehere_klassenarbeiten"));
    setWindowTitle(QStringLiteral("Frühere Klassenarbeiten"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    lbl_stand = new QLabel(this);
    lbl_stand->setObjectName(QStringLiteral("lbl_stand"));
    layout->addWidget(lbl_stand);
    // The open file's path is taken once here for the "(geöffnet)" mark; _loeschen asks for it
    // again, as it may have changed by then.
    m_modell = new FruehereKlassenarbeitenModell(modus, m_fenster.offener_pfad(), this);
    lst_klassenarbeiten = new QTableView(this);
    lst_klassenarbeiten->setObjectName(QStringLiteral("lst_klassenarbeiten"));
    lst_klassenarbeiten->setAccessibleName(QStringLiteral("Gespeicherte Klassenarbeiten"));
    lst_klassenarbeiten->setModel(m_modell);
    lst_klassenarbeiten->setSelectionBehavior(QAbstractItemView::SelectRows);
    lst_klassenarbeiten->setSelectionMode(QAbstractItemView::SingleSelection);
    lst_klassenarbeiten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons instead of walking from cell to cell.
    lst_klassenarbeiten->setTabKeyNavigation(false);
    lst_klassenarbeiten->setWordWrap(false);
    lst_klassenarbeiten->verticalHeader()->hide();
    QHeaderView* kopf = lst_klassenarbeiten->horizontalHeader();
    // The first call sets the mode of all columns, so the exception for the title has to come
    // after it.
    kopf->setSectionResizeMode(QHeaderView::ResizeToContents);
    kopf->setSectionResizeMode(FruehereKlassenarbeitenModell::Titel, QHeaderView::Stretch);
    layout->addWidget(lst_klassenarbeiten);
    auto* knoepfe = new QHBoxLayout();
    auto* oeffnen = new QPushButton(QStringLiteral("Öffnen"), this);
    oeffnen->setObjectName(QStringLiteral("btn_oeffnen"));
    oeffnen->setDefault(true);
    auto* loeschen = new QPushButton(QStringLiteral("Löschen"), this);
    loeschen->setObjectName(QStringLiteral("btn_loeschen"));
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    knoepfe->addWidget(oeffnen);
    knoepfe->addWidget(loeschen);
    knoepfe->addStretch(1);
    knoepfe->addWidget(schliessen);
    layout->addLayout(knoepfe);
    // Return reaches the default button ("Öffnen"); a double click opens too.
    connect(oeffnen, &QPushButton::clicked, this, &FruehereKlassenarbeitenDialog::_oeffnen);
    connect(lst_klassenarbeiten, &QTableView::doubleClicked, this,
            &FruehereKlassenarbeitenDialog::_oeffnen);
    connect(loeschen, &QPushButton::clicked, this, &FruehereKlassenarbeitenDialog::_loeschen);
    auto* entf = new QShortcut(QKeySequence::Delete, lst_klassenarbeiten);
    // Delete acts only while the table itself has the keyboard focus.
    entf->setContext(Qt::WidgetShortcut);
    connect(entf, &QShortcut::activated, this, &FruehereKlassenarbeitenDialog::_loeschen);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::close);
    // The selection model exists only since setModel above, and another setModel would replace it
    // and lose this connection.
    connect(lst_klassenarbeiten->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_gewaehlt = true; });
    // The signals are connected before _fuellen gives the watcher its future, so no result or end
    // of reading is missed.
    m_lesen = new QFutureWatcher<GelisteteKlassenarbeit>(this);
    connect(m_lesen, &QFutureWatcherBase::resultsReadyAt, this,
            &FruehereKlassenarbeitenDialog::_angekommen);
    connect(m_lesen, &QFutureWatcherBase::progressValueChanged, this,
            &FruehereKlassenarbeitenDialog::_zeige_stand);
    connect(m_lesen, &QFutureWatcherBase::finished, this, &FruehereKlassenarbeitenDialog::_fertig);
    resize(720, 360);
    _fuellen();
}

FruehereKlassenarbeitenDialog::~FruehereKlassenarbeitenDialog() {
    // The reading stops after the file it is at.
    m_lesen->disconnect(this);
    // The worker looks at the cancel before each file. The signals were cut off first, so no slot
    // runs on a dialog that is being destroyed.
    m_lesen->cancel();
    m_lesen->waitForFinished();
}

bool FruehereKlassenarbeitenDialog::liest() const {
    // Until the rows read have all arrived here, not only until the reading ended.
    return !m_fertig;
}

void FruehereKlassenarbeitenDialog::_fuellen() {
    const QString ordner = klassenarbeiten_ordner();
    // The folder is captured as a copy and the worker touches no member or widget; all it produces
    // goes through the promise. Each file is added as a result of its own, so rows show up before
    // the whole folder is read.
    m_lesen->setFuture(QtConcurrent::run([ordner](QPromise<GelisteteKlassenarbeit>& versprechen) {
        const QStringList pfade = klassenarbeit_dateien(ordner);
        versprechen.setProgressRange(0, int(pfade.size()));
        for (qsizetype i = 0; i < pfade.size(); ++i) {
            if (versprechen.isCanceled())
                return;
            versprechen.addResult(lies_gelistete_klassenarbeit(pfade[i]));
            versprechen.setProgressValue(int(i + 1));
        }
    }));
    _zeige_stand();
}

void FruehereKlassenarbeitenDialog::_angekommen(int von, int bis) {
    // bis is one past the last new result: 3 and 5 mean results 3 and 4.
    for (int i = von; i < bis; ++i)
        m_modell->nimm(m_lesen->resultAt(i));
    // The newest stays chosen while rows come, until the teacher chooses.
    if (!m_gewaehlt && m_modell->rowCount() > 0) {
        // Choosing a row emits currentChanged, which would set m_gewaehlt as if the user had
        // chosen. Then a row that arrives later and sorts to the top could no longer take over the
        // choice.
        const QSignalBlocker still(lst_klassenarbeiten->selectionModel());
        lst_klassenarbeiten->setCurrentIndex(m_modell->index(0, 0));
        lst_klassenarbeiten->selectRow(0);
    }
}

// The maximum is 0 until the worker has listed the folder, so no numbers are shown before that.
// While reading, files are counted; afterwards, rows. With 12 files, 5 of them of the other mode,
// "12 von 12" is followed by "7 Klassenarbeiten".
void FruehereKlassenarbeitenDialog::_zeige_stand() {
    const int n = m_modell->rowCount();
    if (liest() && m_lesen->progressMaximum() > 0)
        lbl_stand->setText(QStringLiteral("Die Klassenarbeiten werden gelesen … (%1 von %2)")
                               .arg(m_lesen->progressValue())
                               .arg(m_lesen->progressMaximum()));
    else if (liest())
        lbl_stand->setText(QStringLiteral("Die Klassenarbeiten werden gelesen …"));
    else
        lbl_stand->setText(n == 0   ? QStringLiteral("Keine gespeicherten Klassenarbeiten.")
                           : n == 1 ? QStringLiteral("1 Klassenarbeit")
                                    : QStringLiteral("%1 Klassenarbeiten").arg(n));
}

void FruehereKlassenarbeitenDialog::_fertig() {
    // Set before _zeige_stand, which asks liest() and would otherwise still show the reading text.
    m_fertig = true;
    _zeige_stand();
    Q_EMIT gelesen();
}

QString FruehereKlassenarbeitenDialog::_gewaehlter_pfad() const {
    const QModelIndex i = lst_klassenarbeiten->currentIndex();
    return i.isValid() ? m_modell->zeile(i.row()).pfad : QString();
}

void FruehereKlassenarbeitenDialog::_oeffnen() {
    const QString pfad = _gewaehlter_pfad();
    if (pfad.isEmpty())
        return;
    try {
        // Closing comes after opening: if oeffne throws a Fehler, the dialog stays and another row
        // can be chosen.
        m_fenster.oeffne(pfad);
        close();
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

void FruehereKlassenarbeitenDialog::_loeschen() {
    const QModelIndex i = lst_klassenarbeiten->currentIndex();
    if (!i.isValid())
        return;
    const GelisteteKlassenarbeit& g = m_modell->zeile(i.row());
    // A copy, because the question below runs an event loop in which new rows may arrive and move
    // or reallocate the model's entries. Neither g nor the row number is used after it.
    const QString pfad = g.pfad;
    QString name = m_modell->index(i.row(), FruehereKlassenarbeitenModell::Titel).data().toString();
    if (g.uebersicht)
        name += QStringLiteral(" – ") + datum_text(g.uebersicht->datum);
    if (!frage_ja_nein(this, QStringLiteral("Klassenarbeit löschen"),
                       QStringLiteral("„%1“ in den Papierkorb verschieben?").arg(name)))
        return;
    try {
        // Found out before the move, while the file is still in its place, because QFileInfo
        // compares the files on disk and not just the text of the paths.
        const bool offen = QFileInfo(pfad) == QFileInfo(m_fenster.offener_pfad());
        // If this throws a Fehler, the steps after it are skipped: the window isn't told of a
        // deletion and the row stays in the list.
        in_papierkorb(pfad);
        if (offen)
            m_fenster.offene_geloescht();
        // The row of the file, wherever rows that came meanwhile put it.
        for (int z = 0; z < m_modell->rowCount(); ++z) {
            if (m_modell->zeile(z).pfad == pfad) {
                m_modell->entferne(z);
                break;
            }
        }
        _zeige_stand();
    } catch (const Fehler& f) {
        zeige_fehler(this, f.beschreibung());
    }
}

} // namespace zw
