// The class sheet's group choice: choosing a saved gradebook group asks
// before it replaces the rows, then takes the group's pupils in its order
// (keeping a pupil's typed value); a name typed that is not in the group is
// marked in the table; "keine" lets the sheet go of its group.

#include "common/uhr.h"
#include "klassenarbeit/klassenarbeit_modell.h"
#include "notenbuch/notenbuch_datei.h"
#include "notenbuch/notenbuch_verknuepfung.h"
#include "test_umgebung.h"
#include "ui/klassenarbeit/klassenarbeit_fenster.h"
#include "ui/meldungen.h"

#include <QComboBox>

#include <memory>

using namespace zw;

namespace {

const QDateTime JETZT(QDate(2026, 11, 20), QTime(10, 15, 30));

Lerngruppe _gruppe() {
    Lerngruppe g = neue_lerngruppe(JETZT.date());
    g.klasse = QStringLiteral("7b");
    g.fach = QStringLiteral("Mathematik");
    for (const char* name : {"Anton", "Berit", "Cem"}) {
        NotenbuchSchueler s;
        s.id = neue_notenbuch_id();
        s.anzeigename = QString::fromUtf8(name);
        g.schueler.push_back(s);
    }
    g.schueler[2].ausgetreten = true;
    return g;
}

} // namespace

class TestKlassenarbeitLerngruppe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        test::leere_datenverzeichnis();
        setze_uhr([] { return JETZT; });
        m_fragen.clear();
        setze_meldungs_abfang([this](const Meldung& m) -> std::optional<MeldungsAntwort> {
            m_fragen << m.text;
            return m_antwort;
        });
    }
    void cleanup() { setze_meldungs_abfang({}); }

    void gruppe_waehlen() {
        const Lerngruppe g = _gruppe();
        speichere_notenbuch(g);
        Klassenarbeit b = neue_klassenarbeit(Modus::Punkte, JETZT);
        b.maximalpunkte = QStringLiteral("40");
        b.zeilen = {Schueler{QStringLiteral("berit"), QStringLiteral("12"), {}},
                    Schueler{QStringLiteral("Dora"), QStringLiteral("30"), {}}};
        KlassenarbeitFenster f(nullptr, KlassenarbeitVorlage{});
        f.zeige_blatt(b);
        auto* cmb = f.findChild<QComboBox*>(QStringLiteral("cmb_lerngruppe"));
        QVERIFY(cmb);
        QCOMPARE(cmb->count(), 2);
        QCOMPARE(cmb->itemText(0), QStringLiteral("keine"));
        QCOMPARE(cmb->currentIndex(), 0);

        // "Abbrechen": nothing changes, the choice goes back.
        m_antwort = QStringLiteral("Abbrechen");
        cmb->setCurrentIndex(1);
        Q_EMIT cmb->activated(1);
        QCOMPARE(m_fragen.size(), 1);
        QCOMPARE(cmb->currentIndex(), 0);
        QCOMPARE(f.blatt().zeilen.size(), std::size_t(2));
        QVERIFY(f.blatt().lerngruppe.isEmpty());

        m_antwort = QStringLiteral("Zeilen ersetzen");
        cmb->setCurrentIndex(1);
        Q_EMIT cmb->activated(1);
        QCOMPARE(f.blatt().lerngruppe, g.id);
        QCOMPARE(f.blatt().zeilen.size(), std::size_t(2));
        QCOMPARE(f.blatt().zeilen[0].name, QStringLiteral("Anton"));
        QCOMPARE(f.blatt().zeilen[1].name, QStringLiteral("Berit"));
        QCOMPARE(f.blatt().zeilen[1].wert, QStringLiteral("12"));
        QCOMPARE(f.blatt().zeilen[1].schueler_id, g.schueler[1].id);

        // A name typed into a new row is not the group's.
        KlassenarbeitModell* m = f.modell();
        const int zeile = m->haenge_zeile_an();
        QVERIFY(m->setData(m->index(zeile, 0), QStringLiteral("Dora")));
        QVERIFY(m->index(zeile, 0)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Nicht in der Lerngruppe")));
        QVERIFY(m->index(zeile, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!m->index(0, 0).data(Qt::ToolTipRole).isValid());

        // Reopened, the sheet still names its group.
        KlassenarbeitFenster wieder(nullptr, KlassenarbeitVorlage{});
        wieder.zeige_blatt(f.blatt());
        QCOMPARE(wieder.findChild<QComboBox*>(QStringLiteral("cmb_lerngruppe"))->currentData(),
                 QVariant(g.id));

        // "keine": the rows stay, the group and the pupil ids go.
        cmb->setCurrentIndex(0);
        Q_EMIT cmb->activated(0);
        QVERIFY(f.blatt().lerngruppe.isEmpty());
        QCOMPARE(f.blatt().zeilen.size(), std::size_t(3));
        QVERIFY(f.blatt().zeilen[0].schueler_id.isEmpty());
        QVERIFY(!m->index(zeile, 0).data(Qt::ToolTipRole).isValid());
    }

private:
    QStringList m_fragen;
    MeldungsAntwort m_antwort = false;
};

ZW_TEST_MAIN(TestKlassenarbeitLerngruppe)
#include "test_klassenarbeit_lerngruppe.moc"
