/*
 * Builds a modal dialog from a class list, runs it in a nested event loop and turns the row chosen
 * at the end into a class name. The widgets belong to the dialog, and the dialog may die with its
 * parent during that loop, so after exec() the guarded pointer is checked before a widget is
 * touched. The button, a double click and Return on the list all end in accept().
 */
#include "ui/klassen_auswahl.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zw {

std::optional<QString> waehle_klasse(QWidget* eltern, const Klassenliste& liste,
                                     const QString& datei, const QString& vorschlag) {
    const QStringList klassen = liste.klassen();
    // Deleted with its parent should that go first; the nested loop of exec()
    // then simply ends.
    QPointer<QDialog> dialog = new QDialog(eltern);
    dialog->setObjectName(QStringLiteral("klassen_auswahl"));
    dialog->setWindowTitle(QStringLiteral("Klasse wählen"));

    auto* layout = new QVBoxLayout(dialog);
    auto* frage = new QLabel(QStringLiteral("„%1“ enthält %2 Klassen. Welche Klasse soll "
                                            "geladen werden?")
                                 .arg(datei)
                                 .arg(klassen.size()),
                             dialog);
    frage->setObjectName(QStringLiteral("lbl_klassen_frage"));
    frage->setTextFormat(Qt::PlainText); // a file name is no markup
    frage->setWordWrap(true);
    layout->addWidget(frage);

    auto* liste_feld = new QListWidget(dialog);
    liste_feld->setObjectName(QStringLiteral("lst_klassen"));
    liste_feld->setSelectionMode(QAbstractItemView::SingleSelection);
    frage->setBuddy(liste_feld);
    for (const QString& klasse : klassen) {
        const qsizetype anzahl = liste.der_klasse(klasse).size();
        auto* eintrag = new QListWidgetItem(
            anzahl == 1 ? QStringLiteral("%1 (1 Name)").arg(klasse)
                        : QStringLiteral("%1 (%2 Namen)").arg(klasse).arg(anzahl),
            liste_feld);
        // The shown text also carries the number of names, so the bare class name is stored beside
        // it; the result is read from here.
        eintrag->setData(Qt::UserRole, klasse);
    }
    // indexOf gives -1 for a class the list lacks, and max turns that into row 0. With 7a, 7b and
    // 8c, " 7b " is trimmed and picks row 1, while "9a" picks row 0.
    const qsizetype vorgeschlagen = klassen.indexOf(vorschlag.trimmed());
    liste_feld->setCurrentRow(int(std::max<qsizetype>(vorgeschlagen, 0)));
    layout->addWidget(liste_feld);

    auto* knoepfe = new QDialogButtonBox(dialog);
    QPushButton* laden = knoepfe->addButton(QStringLiteral("Laden"), QDialogButtonBox::AcceptRole);
    laden->setObjectName(QStringLiteral("btn_laden"));
    laden->setDefault(true);
    QPushButton* abbrechen =
        knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    abbrechen->setObjectName(QStringLiteral("btn_abbrechen"));
    layout->addWidget(knoepfe);
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(liste_feld, &QListWidget::itemActivated, dialog, &QDialog::accept);

    liste_feld->setFocus();
    const bool geladen = dialog->exec() == QDialog::Accepted;
    std::optional<QString> gewaehlt;
    // The check of dialog comes first because liste_feld is its child and is gone when the dialog
    // is. With an empty list there is no current item, so even "Laden" gives no class.
    if (dialog && geladen && liste_feld->currentItem())
        gewaehlt = liste_feld->currentItem()->data(Qt::UserRole).toString();
    delete dialog.data();
    return gewaehlt;
}

} // namespace zw
