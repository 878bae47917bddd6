/*
 * Drives the overview menu through the real main view: a test clicks a mode button, picks an entry
 * by its text and checks what came of it. Results are read from the fixture's recorders,
 * m_meldungen for boxes, m_fragen for questions and m_urls for opened links, from the windows
 * still open, and from the data files on disk. m_antwort and m_fragen_zeigen decide beforehand how
 * a question is answered, so they have to be set before the entry is picked. The recorders keep
 * growing within a test unless it clears them, which is why the expected counts go up from step to
 * step.
 */
#include "ansicht_umgebung.h"
#include "common/einstellungen.h"
#include "common/konstanten.h"
#include "common/pfade.h"
#include "kleines_dateisystem.h"
#include "sonderdateien.h"
#include "storage/papierkorb.h"
#include "storage/result_logs.h"
#include "test_umgebung.h"
#include "ui/main_view.h"
#include "ui/meldungen.h"
#include "ui/uebersicht_befehle.h"
#include "ui/uebersicht_menue.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>
#include <optional>

#include <unistd.h>

using namespace zw;

// The overview menu of both views and its commands.
class TestUebersicht : public QObject, public test::AnsichtUmgebung {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls these two around each test function and each of its data rows, so a row starts
    // with a newly built view and the counts below can start from zero.
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without that ending.
    // Column names are matched as strings at run time, so each QFETCH variable has to be named
    // exactly like its column.
    void menue_eintraege_data();
    void menue_eintraege();
    void emoji_in_farbe();
    void knopfzeile_buendig_mit_pfeil();
    void changelog_fehlt_oder_kaputt_data();
    void changelog_fehlt_oder_kaputt();
    void changelog_fenster();
    void changelog_sonderdateien_data();
    void changelog_sonderdateien();
    void changelog_lange_zeile();
    void feedback_link_und_dank();
    void loeschen_nur_nach_ja_data();
    void loeschen_nur_nach_ja();
    void loeschen_ohne_dateien();
    void loeschen_verweigert();
    void papierkorb_data();
    void papierkorb();
    void endergebnis_oeffnen();
    void diktat_notenspiegel();

private:
    // Switches the view by clicking the mode button with this object name. The lookup goes through
    // m_root, so the view has to be built already. Widgets should be looked up after the switch,
    // so that they come from the view then shown.
    void modus(const char* knopf) {
        QTest::mouseClick(m_root->findChild<QPushButton*>(QString::fromLatin1(knopf)),
                          Qt::LeftButton);
    }
    // Replaces the whole content, as WriteOnly truncates an existing file. The folder has to
    // exist, because QFile creates none. On return the destructor closes the file, so the bytes
    // are on disk before a command reads them. A failed QVERIFY here leaves only this helper: the
    // failure is recorded, but the calling test runs on.
    void schreibe(const QString& pfad, const QByteArray& inhalt) {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }

    QTemporaryDir m_ressourcen;
};

void TestUebersicht::init() {
    baue_auf();
}

void TestUebersicht::cleanup() {
    baue_ab();
}

// Expected menu per view, built from a shared start, a middle part that differs and a shared end;
// "---" stands for a separator. Both rows come to 11 + 3 + 6 = 20 lines.
void TestUebersicht::menue_eintraege_data() {
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<QStringList>("texte");
    const QStringList anfang = {
        QStringLiteral("\U0001F4DD  Klassenarbeit auswerten"),
        QStringLiteral("\U0001F4D2  Notenbuch"),
        QStringLiteral("---"),
        QStringLiteral("\U0001F195  \u00C4nderungen anzeigen"),
        QStringLiteral("---"),
        QStringLiteral("\U0001F4AC  Feedback / Fehler melden"),
        QStringLiteral("---"),
        QStringLiteral("\U0001F4CA  Notenspiegel anzeigen"),
        QStringLiteral("\U0001F501  Notenspiegel zur\u00FCcksetzen"),
        QStringLiteral("\U0001F4C4  Endergebnis \u00F6ffnen"),
        QStringLiteral("\U0001F4D8  Gesamt\u00FCbersicht (CSV + PDF) erstellen"),
    };
    // U+FE0F after the wastebasket asks for the coloured emoji form. It is part of the label, so
    // the comparison fails if the menu text lacks it.
    const QString tabelle = QStringLiteral("\U0001F5D1\uFE0F  Tabelle Endergebnis l\u00F6schen");
    const QString gesamt = QStringLiteral("\U0001F5D1\uFE0F  Gesamt\u00FCbersicht l\u00F6schen");
    const QStringList ende = {QStringLiteral("---"), QStringLiteral("\U0001F648  Noten ausblenden"),
                              QStringLiteral("Datenschutz\u2026"), QStringLiteral("---"),
                              QStringLiteral("\U0001F4BE  Datensicherung erstellen\u2026"),
                              QStringLiteral("\u267B\uFE0F  Datensicherung einspielen\u2026")};
    // Only the place of the separator and the order of the two deleting entries differ. The first
    // view lists them together below a separator; in the other one the entry for the
    // Gesamtübersicht follows directly on the one that creates it, and the separator comes after.
    QTest::newRow("punkte") << "btn_punkte"
                            << anfang + QStringList{QStringLiteral("---"), tabelle, gesamt} + ende;
    QTest::newRow("diktat") << "btn_diktat"
                            << anfang + QStringList{gesamt, QStringLiteral("---"), tabelle} + ende;
}

void TestUebersicht::menue_eintraege() {
    QFETCH(QString, knopf);
    QFETCH(QStringList, texte);
    modus(qPrintable(knopf));
    auto* btn = m_root->findChild<QToolButton*>(QStringLiteral("btn_uebersicht"));
    QCOMPARE(btn->text(), QStringLiteral("\U0001F4CB \u00DCbersicht"));
    QVERIFY(btn->isEnabled());
    QCOMPARE(btn->popupMode(), QToolButton::InstantPopup);
    // Row 0, column 2 of the button row.
    auto* raster = qobject_cast<QGridLayout*>(btn->parentWidget()->layout());
    QVERIFY(raster);
    // getItemPosition() reports row before column, while QPoint takes x first, hence the swapped
    // order in the comparison. The start value -1 matches no real cell, so a button that is not in
    // the grid fails here.
    int zeile = -1, spalte = -1, zeilen = 0, spalten = 0;
    raster->getItemPosition(raster->indexOf(btn), &zeile, &spalte, &zeilen, &spalten);
    QCOMPARE(QPoint(spalte, zeile), QPoint(2, 0));

    // One comparison of the whole list covers wording, order and separators at once.
    QCOMPARE(menue_texte(menue()), texte);
    QVERIFY(!menue()->isTearOffEnabled());
    for (QAction* aktion : menue()->actions()) {
        // mnemonic() returns an empty sequence when a text marks no letter with "&". Together with
        // the empty shortcut this shows that no entry has a key of its own.
        QVERIFY(aktion->shortcut().isEmpty());
        QVERIFY2(QKeySequence::mnemonic(aktion->text()).isEmpty(), qPrintable(aktion->text()));
    }
    QVERIFY(QKeySequence::mnemonic(btn->text()).isEmpty());
    // An "&" in a label stays a character and marks no mnemonic.
    QCOMPARE(ohne_mnemonik(QStringLiteral("Fragen & Antworten")),
             QStringLiteral("Fragen && Antworten"));
    // Doubling is Qt's way to write a literal ampersand: "&Fragen" becomes "&&Fragen", in which no
    // letter is marked any more.
    QVERIFY(QKeySequence::mnemonic(ohne_mnemonik(QStringLiteral("&Fragen"))).isEmpty());
}

// Colour pixels: the emoji are pictures, not grey text.
static int farbige_pixel(const QImage& bild, QRect* umriss = nullptr) {
    // Greys have an HSV saturation of 0 and fall out at the first limit; the second one drops
    // nearly black pixels, whose hue says little. Both run from 0 to 255. The outline is the
    // smallest rectangle around the counted pixels: hits at (3, 2) and (9, 13) give 7 by 12.
    // Without a hit it stays a null rectangle of height 0, so a check for a minimum height fails
    // as it should.
    int anzahl = 0;
    QRect r;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QColor c = bild.pixelColor(x, y);
            if (c.hsvSaturation() > 60 && c.value() > 60) {
                ++anzahl;
                r |= QRect(x, y, 1, 1);
            }
        }
    if (umriss)
        *umriss = r;
    return anzahl;
}

void TestUebersicht::emoji_in_farbe() {
    // Without this font there may be no coloured glyphs to find, so the test is skipped and not
    // reported as a failure of the menu.
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")))
        QSKIP("Die Schrift Noto Color Emoji fehlt (Paket fonts-noto-color-emoji).");
    modus("btn_punkte");
    auto* btn = m_root->findChild<QToolButton*>(QStringLiteral("btn_uebersicht"));
    QRect umriss;
    QVERIFY(farbige_pixel(btn->grab().toImage(), &umriss) > 40);
    // As tall as the letters at least: the clipboard is at least 12 pixels high.
    QVERIFY2(umriss.height() >= 12, qPrintable(QString::number(umriss.height())));

    // popup() returns at once, unlike exec(), so the test can go on while the menu is open. It has
    // to wait until the menu is visible, and takes the picture before closing it; all later checks
    // read that picture.
    menue()->popup(m_root->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(menue()->isVisible());
    const QImage bild = menue()->grab().toImage();
    menue()->close();
    // Colour in the menu, and in every entry a picture in front of the words
    // as tall as the letters at least (the white speech bubble has no colour).
    QVERIFY(farbige_pixel(bild) > 8 * 40);
    for (QAction* aktion : menue()->actions()) {
        if (aktion->isSeparator())
            continue;
        // The entry's rectangle is in menu coordinates and so fits the grabbed picture directly.
        // The background is sampled near the right end at half height, which is free of text
        // because the entries show no shortcut there.
        const QRect zeile = menue()->actionGeometry(aktion);
        const QColor grund = bild.pixelColor(zeile.right() - 2, zeile.center().y());
        QRect tinte;
        for (int y = zeile.top(); y <= zeile.bottom(); ++y)
            for (int x = zeile.left(); x < zeile.left() + 24; ++x) {
                // A pixel counts as ink when its three channels together differ from the
                // background by more than 60. On white, (230, 230, 230) differs by 75 and counts,
                // (240, 240, 240) by 45 and does not. Measuring contrast instead of colour lets an
                // uncoloured picture pass too. Only the leftmost 24 pixels are searched, to keep
                // to the start of the entry.
                const QColor c = bild.pixelColor(x, y);
                if (std::abs(c.red() - grund.red()) + std::abs(c.green() - grund.green()) +
                        std::abs(c.blue() - grund.blue()) >
                    60)
                    tinte |= QRect(x, y, 1, 1);
            }
        QVERIFY2(tinte.height() >= 12, qPrintable(aktion->text()));
    }
}

// "📋 Übersicht" stands in line with the push buttons beside it, as tall as
// they are, and shows a drop-down arrow that can be seen: at least 7 by 4
// pixels, vertically centred, at the right end.
void TestUebersicht::knopfzeile_buendig_mit_pfeil() {
    for (const char* knopf : {"btn_punkte", "btn_diktat"}) {
        modus(knopf);
        auto* menueknopf = m_root->findChild<QToolButton*>(QStringLiteral("btn_uebersicht"));
        auto* berechnen = m_root->findChild<QPushButton*>(QStringLiteral("btn_berechnen"));
        // geometry() is relative to the parent widget, so comparing the tops works because both
        // buttons stand in the same row of the same parent.
        QCOMPARE(menueknopf->geometry().top(), berechnen->geometry().top());
        QCOMPARE(menueknopf->height(), berechnen->height());

        const QImage bild = menueknopf->grab().toImage();
        // Background sample from the middle column, close to the upper edge and above the label.
        // The arrow is what is darker than this by more than 100 in value: on a face of 240,
        // pixels below 140.
        const QColor grund = bild.pixelColor(bild.width() / 2, 3);
        QRect pfeil;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = bild.width() - 30; x < bild.width() - 3; ++x)
                if (bild.pixelColor(x, y).value() < grund.value() - 100)
                    pfeil |= QRect(x, y, 1, 1);
        QVERIFY2(pfeil.width() >= 7 && pfeil.height() >= 4,
                 qPrintable(QStringLiteral("%1x%2").arg(pfeil.width()).arg(pfeil.height())));
        // Centred within two pixels either way: in a picture 30 pixels high, the arrow's middle
        // may lie between 13 and 17.
        QVERIFY(std::abs(pfeil.center().y() - bild.height() / 2) <= 2);
        // Drawn with the text colour, so it shows on the button's face.
        QVERIFY(pfeil.right() < bild.width() - 4);
    }
}

// The column text is the whole message for the information box, but only its beginning for the
// error box, where a description follows that depends on the failure.
void TestUebersicht::changelog_fehlt_oder_kaputt_data() {
    QTest::addColumn<QByteArray>("inhalt"); // "<fehlt>": no file; "<ordner>": a folder
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QString>("text");
    const int info = int(MeldungsArt::Info), fehler = int(MeldungsArt::Fehler);
    QTest::newRow("fehlt") << QByteArray("<fehlt>") << info << "Changelog"
                           << "Keine Changelog-Datei gefunden.";
    // 0xFC 0xDF is "üß" in Latin-1 and no valid UTF-8. The literal is split after \xdf because a
    // hex escape takes in all hex digits that follow, and the "e" would become part of it.
    QTest::newRow("kein utf-8") << QByteArray("Version 1.0\n- Gr\xfc\xdf"
                                              "e\n")
                                << fehler << "Fehler"
                                << "Changelog konnte nicht angezeigt werden:\n";
    QTest::newRow("ordner") << QByteArray("<ordner>") << fehler << "Fehler"
                            << "Changelog konnte nicht angezeigt werden:\n";
}

void TestUebersicht::changelog_fehlt_oder_kaputt() {
    QFETCH(QByteArray, inhalt);
    QFETCH(int, art);
    QFETCH(QString, titel);
    QFETCH(QString, text);
    QTemporaryDir ordner;
    // Makes the command look for changelog.txt in this temporary folder. It has to come before the
    // entry is picked.
    setze_base_dir(ordner.path());
    const QString pfad = ordner.filePath(QStringLiteral("changelog.txt"));
    if (inhalt == "<ordner>")
        QVERIFY(QDir().mkdir(pfad));
    else if (inhalt != "<fehlt>")
        schreibe(pfad, inhalt);
    modus("btn_diktat");
    waehle(QStringLiteral("🆕  Änderungen anzeigen"));
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(int(m_meldungen[0].art), art);
    QCOMPARE(m_meldungen[0].titel, titel);
    QVERIFY2(m_meldungen[0].text.startsWith(text), qPrintable(m_meldungen[0].text));
    // In the error case the file's name has to appear, so that the user can tell which file is
    // meant; the information text has to match to the last character.
    if (art == int(MeldungsArt::Fehler)) // the failure's own description follows
        QVERIFY(m_meldungen[0].text.contains(QStringLiteral("changelog.txt")));
    else
        QCOMPARE(m_meldungen[0].text, text);
    QVERIFY(fenster(QStringLiteral("changelog")).isEmpty());
}

void TestUebersicht::changelog_fenster() {
    QTemporaryDir ordner;
    setze_base_dir(ordner.path());
    const QString pfad = ordner.filePath(QStringLiteral("changelog.txt"));
    modus("btn_punkte");

    // An empty changelog is not a missing one: it opens a window with no text in it instead of
    // showing the information box.
    schreibe(pfad, QByteArray());
    waehle(QStringLiteral("🆕  Änderungen anzeigen"));
    QCOMPARE(fenster(QStringLiteral("changelog")).size(), 1);
    QCOMPARE(fenster(QStringLiteral("changelog"))[0]->findChild<QPlainTextEdit*>()->toPlainText(),
             QString());

    // Windows, Mac and Unix line ends all become line feeds; a leading U+FEFF stays.
    schreibe(pfad, QByteArray("\xef\xbb\xbf"
                              "1.5.2\r\n- \xc3\x84nderung\rzwei\n\r\ndrei"));
    // Trace of the line ends: \r\n, \r and \n each become one line feed, and the \n\r\n before
    // "drei" becomes two, which gives one blank line. Were \r\n taken as two ends, there would be
    // more blank lines than expected.
    waehle(QStringLiteral("🆕  Änderungen anzeigen"));
    QCOMPARE(m_meldungen.size(), 0);
    const QList<QWidget*> offen = fenster(QStringLiteral("changelog"));
    // The command opens a further window each time and does not reuse the first one, which still
    // shows the empty text.
    QCOMPARE(offen.size(), 2);
    // The order of the returned windows is not relied on. The new one is recognised by its text,
    // as the other window is empty.
    QWidget* neu =
        offen[0]->findChild<QPlainTextEdit*>()->toPlainText().isEmpty() ? offen[1] : offen[0];
    QVERIFY(neu->isWindow() && neu->isVisible());
    QCOMPARE(neu->windowTitle(), QStringLiteral("\U0001F4DC \u00C4nderungen (Changelog)"));
    QCOMPARE(neu->size(), QSize(500, 400));
    QVERIFY(neu->minimumSize() != neu->maximumSize()); // resizable
    auto* bereich = neu->findChild<QPlainTextEdit*>();
    QCOMPARE(bereich->toPlainText(), QStringLiteral("\uFEFF1.5.2\n- Änderung\nzwei\n\ndrei"));
    QVERIFY(bereich->isReadOnly());
    QCOMPARE(bereich->font().pointSize(), 10);
    QCOMPARE(bereich->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Typing and Backspace are tried separately, because a text area could refuse new characters
    // and still let existing ones be deleted.
    bereich->setFocus();
    QTest::keyClicks(bereich, QStringLiteral("xyz"));
    QTest::keyClick(bereich, Qt::Key_Backspace);
    QCOMPARE(bereich->toPlainText(), QStringLiteral("\uFEFF1.5.2\n- Änderung\nzwei\n\ndrei"));

    // "Schließen" closes one window; a mode press closes the rest.
    QTest::mouseClick(neu->findChild<QPushButton*>(QStringLiteral("btn_schliessen")),
                      Qt::LeftButton);
    // A window may need a turn of the event loop to go away after the click, so this check waits
    // and retries. After the mode press below there is no waiting: the windows have to be gone
    // when the click returns.
    QTRY_COMPARE(fenster(QStringLiteral("changelog")).size(), 1);
    // Brings the count back to two, so that the mode press has to close more than one window.
    waehle(QStringLiteral("🆕  Änderungen anzeigen"));
    QCOMPARE(fenster(QStringLiteral("changelog")).size(), 2);
    modus("btn_diktat");
    QVERIFY(fenster(QStringLiteral("changelog")).isEmpty());
}

// Whatever stands at the changelog's path, the command answers at once with
// its error box and no window: a FIFO is never waited for, a device or a
// huge file never read into memory.
void TestUebersicht::changelog_sonderdateien_data() {
    // The rows come from a shared helper that expects this column to exist already, so addColumn
    // has to run first.
    QTest::addColumn<test::Sonderdatei>("art");
    test::sonderdateien_zeilen();
}

void TestUebersicht::changelog_sonderdateien() {
    QFETCH(test::Sonderdatei, art);
    QTemporaryDir ordner;
    setze_base_dir(ordner.path());
    const QString pfad = ordner.filePath(QStringLiteral("changelog.txt"));
    // The limit of 1024 * 1024 = 1048576 bytes is what the message below calls 1 MB. Since the
    // object is declared after the folder, it is destroyed first, while its path still exists.
    const test::SonderdateiAn sonderdatei(pfad, art, 1024 * 1024);
    QVERIFY(sonderdatei.angelegt());
    modus("btn_punkte");
    waehle(QStringLiteral("🆕  Änderungen anzeigen"));

    // A file above the limit has a message of its own; the other kinds share one beginning
    // followed by their reason. The placeholder %1 stays open here and is filled with the path in
    // the comparison below.
    const QString grund =
        art == test::Sonderdatei::UeberDerGrenze
            ? QStringLiteral("Die Datei „%1“ ist größer als 1 MB und wird nicht angezeigt.")
            : QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: ") +
                  test::grund_fuer(art);
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].art, MeldungsArt::Fehler);
    QCOMPARE(m_meldungen[0].text, QStringLiteral("Changelog konnte nicht angezeigt werden:\n") +
                                      grund.arg(QDir::toNativeSeparators(pfad)));
    QVERIFY(fenster(QStringLiteral("changelog")).isEmpty());
    // The command may only look at what it finds: after the refusal the special file still has to
    // be as it was set up.
    QVERIFY(sonderdatei.unveraendert());
    setze_base_dir(QString());
}

// A changelog of one line of 1 MiB without any space (edited outside the
// program): shown whole, cut into lines the text area lays out quickly.
void TestUebersicht::changelog_lange_zeile() {
    QTemporaryDir ordner;
    setze_base_dir(ordner.path());
    // Together with the leading "a\n" the file has exactly 1048576 bytes, the largest size that is
    // still shown.
    QByteArray zeile(1024 * 1024 - 2, 'x');
    // Marks at positions 0, 997, 1994 and so on make the text uneven. Pieces swapped while cutting
    // would go unnoticed in a line of nothing but "x".
    for (qsizetype i = 0; i < zeile.size(); i += 997)
        zeile[i] = 'y';
    schreibe(ordner.filePath(QStringLiteral("changelog.txt")), "a\n" + zeile);
    modus("btn_punkte");
    waehle(QStringLiteral("🆕  Änderungen anzeigen"));
    QCOMPARE(m_meldungen.size(), 0);
    QCOMPARE(fenster(QStringLiteral("changelog")).size(), 1);
    const QString gezeigt =
        fenster(QStringLiteral("changelog"))[0]->findChild<QPlainTextEdit*>()->toPlainText();
    const QStringList zeilen = gezeigt.split(u'\n');
    QCOMPARE(zeilen.first(), QStringLiteral("a"));
    // Joined without a separator, the pieces have to give the original line, so the cutting may
    // add line feeds but must neither drop nor change a character. With at most 2000 characters
    // each, 1048574 characters need at least 525 pieces.
    QCOMPARE(zeilen.mid(1).join(QString()), QString::fromLatin1(zeile));
    for (const QString& z : zeilen)
        QVERIFY(z.size() <= 2000);
    setze_base_dir(QString());
}

void TestUebersicht::feedback_link_und_dank() {
    // The expected link is written out in its encoded form, not built with the code under test.
    // Characters outside ASCII are percent-encoded as UTF-8, so "ö" is %C3%B6 and the dash
    // %E2%80%93. Spaces are %20 and not "+", which a mail program would show as a plus sign, and
    // line feeds are %0A.
    const QByteArray erwartet =
        "mailto:" + FEEDBACK_EMPFAENGER.toUtf8() +
        "?subject=Feedback%20/%20Fehlerbericht%20%E2%80%93%20Zensurwerk%20Demo%20v" +
        QUrl::toPercentEncoding(VERSION) +
        "&body=Hallo%20Kreidelicht-Team%2C%0A%0Aich%20m%C3%B6chte%20folgendes%20Feedback%20geben%"
        "20oder%20einen%20Fehler%20melden%3A%0A%0A%28Bitte%20hier%20deinen%20Text%20eingeben%29%0A%"
        "0AViele%20Gr%C3%BC%C3%9Fe%2C%0A";
    // The link is checked at its source first and then as it arrives at the launcher, so a failure
    // shows which of the two steps changed it.
    QCOMPARE(feedback_link(), erwartet);

    modus("btn_punkte");
    waehle(QStringLiteral("💬  Feedback / Fehler melden"));
    QCOMPARE(m_urls.size(), 1);
    // The launcher gets the link byte for byte: QUrl changed nothing.
    QCOMPARE(m_urls[0].toEncoded(), erwartet);
    QCOMPARE(m_urls[0].toString(QUrl::FullyEncoded).toUtf8(), erwartet);
    const QByteArray ohne_empfaenger =
        m_urls[0].toEncoded().mid(int(qstrlen("mailto:")) + FEEDBACK_EMPFAENGER.toUtf8().size());
    // Only visible ASCII is allowed after the recipient. The two limits catch bytes from 0x80 up
    // whether char is signed or not: as a negative number they fail the first one, as a large
    // number the second.
    for (const char c : ohne_empfaenger)
        QVERIFY2(c > ' ' && c < 0x7f, ohne_empfaenger.constData());
    QCOMPARE(m_meldungen,
             (QList<Meldung>{{MeldungsArt::Info, QStringLiteral("Danke für dein Feedback!"),
                              QStringLiteral("Dein Standard-Mailprogramm wurde geöffnet.\n\nDort "
                                             "kannst du dein Feedback oder deinen Fehlerbericht "
                                             "direkt absenden.\nVielen Dank für deine "
                                             "Unterstützung!")}}));

    // No program takes the link: thanks all the same. Only offscreen, where no
    // launcher exists; on a desktop the test would start the mail program.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
    // Without a handler for this scheme, QDesktopServices passes the link on to the platform.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    modus("btn_diktat");
    waehle(QStringLiteral("💬  Feedback / Fehler melden"));
    QCOMPARE(m_meldungen.size(), 2);
    QCOMPARE(m_meldungen[1].titel, QStringLiteral("Danke für dein Feedback!"));
}

// Each deleting command: nothing happens without a yes; after it the files are gone.
void TestUebersicht::loeschen_nur_nach_ja_data() {
    // dateien names the files the command may touch. ok_abbrechen marks the resetting command,
    // which differs in two ways: its question offers OK and Abbrechen, and it leaves a file
    // holding the header row instead of none.
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<QString>("eintrag");
    QTest::addColumn<QStringList>("dateien");
    QTest::addColumn<bool>("ok_abbrechen");
    QTest::addColumn<QString>("titel_danach");
    const QStringList gesamt = {QString::fromLatin1(GESAMT_CSV_FILE),
                                QString::fromLatin1(GESAMT_PDF_FILE),
                                QString::fromLatin1(GESAMT_XLSX_FILE)};
    QTest::newRow("punkte tabelle")
        << "btn_punkte"
        << "🗑️  Tabelle Endergebnis löschen" << QStringList{QString::fromLatin1(EXPORT_FILE)}
        << false << "In den Papierkorb verschoben";
    QTest::newRow("diktat tabelle") << "btn_diktat"
                                    << "🗑️  Tabelle Endergebnis löschen"
                                    << QStringList{QString::fromLatin1(DIKTAT_EXPORT_FILE)} << false
                                    << "In den Papierkorb verschoben";
    QTest::newRow("punkte gesamt") << "btn_punkte"
                                   << "🗑️  Gesamtübersicht löschen" << gesamt << false
                                   << "In den Papierkorb verschoben";
    QTest::newRow("diktat gesamt") << "btn_diktat"
                                   << "🗑️  Gesamtübersicht löschen" << gesamt << false
                                   << "In den Papierkorb verschoben";
    QTest::newRow("diktat zuruecksetzen")
        << "btn_diktat"
        << "🔁  Notenspiegel zurücksetzen" << QStringList{QString::fromLatin1(DIKTAT_EXPORT_FILE)}
        << true << "Zurückgesetzt";
}

void TestUebersicht::loeschen_nur_nach_ja() {
    QFETCH(QString, knopf);
    QFETCH(QString, eintrag);
    QFETCH(QStringList, dateien);
    QFETCH(bool, ok_abbrechen);
    QFETCH(QString, titel_danach);
    // Has to come before the files are written, since schreibe() creates no folders.
    erstelle_datenverzeichnis();
    // All data files, so a command that deletes too much shows.
    const QStringList alle = {
        QString::fromLatin1(EXPORT_FILE), QString::fromLatin1(DIKTAT_EXPORT_FILE),
        QString::fromLatin1(GESAMT_CSV_FILE), QString::fromLatin1(GESAMT_PDF_FILE),
        QString::fromLatin1(GESAMT_XLSX_FILE)};
    for (const QString& datei : alle)
        schreibe(datenpfad(qPrintable(datei)), "Datum;Name\r\n01.02.2025 10:00;Lena\r\n");
    modus(qPrintable(knopf));

    // "Nein"/"Abbrechen", and the window manager's close, which answers the same.
    m_antwort = false;
    waehle(eintrag);
    // Exactly one question of the expected kind is asked, and after the refusal no box follows and
    // all five files are unchanged byte for byte.
    QCOMPARE(m_fragen.size(), 1);
    QCOMPARE(m_fragen[0].art, ok_abbrechen ? MeldungsArt::OkAbbrechen : MeldungsArt::JaNein);
    QVERIFY(!m_fragen[0].titel.isEmpty() && !m_fragen[0].text.isEmpty());
    QVERIFY(m_meldungen.isEmpty());
    for (const QString& datei : alle)
        QCOMPARE(test::lies_datendatei(qPrintable(datei)),
                 QByteArray("Datum;Name\r\n01.02.2025 10:00;Lena\r\n"));

    // Now the real question box is shown. What closes it has to be arranged beforehand, because
    // the box is answered while waehle() is still running.
    m_fragen_zeigen = true;
    test::beantworte([](QWidget* w) { w->close(); });
    waehle(eintrag);
    QVERIFY(m_meldungen.isEmpty());
    for (const QString& datei : alle)
        QVERIFY(QFile::exists(datenpfad(qPrintable(datei))));

    m_antwort = true;
    m_fragen_zeigen = false;
    waehle(eintrag);
    // One box in all, so the two refusals before it added none.
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].art, MeldungsArt::Info);
    QCOMPARE(m_meldungen[0].titel, titel_danach);
    // Three outcomes per file: not named, so still there; named and reset, so only the header row
    // is left; named and deleted, so gone. For "diktat zuruecksetzen" one file is down to its
    // header and the other four remain. That header is longer than the one written above, so it
    // cannot be a leftover of the test data.
    for (const QString& datei : alle) {
        if (!dateien.contains(datei))
            QVERIFY(QFile::exists(datenpfad(qPrintable(datei))));
        else if (ok_abbrechen) // emptied down to the header row
            QCOMPARE(test::lies_datendatei(qPrintable(datei)),
                     QByteArray("Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"));
        else
            QVERIFY(!QFile::exists(datenpfad(qPrintable(datei))));
    }

    // The next grading starts the log anew, with its header row once.
    if (eintrag.contains(QStringLiteral("Tabelle")) || ok_abbrechen) {
        // The lookup returns null in a view without this field, and the grading then runs without
        // points being entered. Where the field exists, it needs a value before the calculation.
        if (auto* punkte = m_root->findChild<QLineEdit*>(QStringLiteral("e_punkte")))
            punkte->setText(QStringLiteral("42"));
        QTest::mouseClick(m_root->findChild<QPushButton*>(QStringLiteral("btn_berechnen")),
                          Qt::LeftButton);
        // Two line ends mean the header and one result row. This holds both for a log that was
        // deleted and is created anew, and for a reset one whose header is already there and must
        // not be written twice.
        const QByteArray log = test::lies_datendatei(qPrintable(dateien[0]));
        QVERIFY2(log.startsWith("Datum;Name;") && log.count("Datum") == 1 && log.count("\r\n") == 2,
                 log.constData());
    }
}

void TestUebersicht::loeschen_ohne_dateien() {
    // With yes as the standing answer, a missing question cannot be mistaken for a refused one.
    m_antwort = true;
    for (const char* knopf : {"btn_punkte", "btn_diktat"}) {
        modus(knopf);
        for (const QString& eintrag : {QStringLiteral("🗑️  Tabelle Endergebnis löschen"),
                                       QStringLiteral("🗑️  Gesamtübersicht löschen")}) {
            // Cleared before each command, so that the single box belongs to this entry and not to
            // the one before.
            m_meldungen.clear();
            waehle(eintrag);
            QCOMPARE(m_meldungen.size(), 1);
            QCOMPARE(m_meldungen[0].art, MeldungsArt::Info);
            QCOMPARE(m_meldungen[0].titel, QStringLiteral("Nichts zu löschen"));
        }
    }
    m_meldungen.clear();
    // Runs in the view the loop switched to last, btn_diktat.
    waehle(QStringLiteral("🔁  Notenspiegel zurücksetzen"));
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].titel, QStringLiteral("Nichts zurückzusetzen"));
    // m_fragen is not cleared in this test, so the check covers all five commands above.
    QVERIFY(m_fragen.isEmpty()); // nothing to delete, nothing to ask
    // Resetting without a log must not create one that holds only a header.
    QVERIFY(!QFile::exists(datenpfad(DIKTAT_EXPORT_FILE)));
}

// A file the system won't let go: the error box, and the file stays.
void TestUebersicht::loeschen_verweigert() {
    // A file system of its own, 1 << 20 bytes = 1 MiB in size, can be switched to read-only as a
    // whole. The home folder is moved onto it for the length of the test, so the data files land
    // there.
    ZW_KLEINES_DATEISYSTEM(platte, 1 << 20);
    const test::HomeAuf home(platte.pfad());
    erstelle_datenverzeichnis();
    for (const char* datei : {EXPORT_FILE, GESAMT_CSV_FILE, GESAMT_PDF_FILE})
        schreibe(datenpfad(datei), "x\r\n");
    // Only after the files are written, since nothing can be created from here on.
    // GESAMT_XLSX_FILE is left out, so the Gesamtübersicht consists of two existing files here.
    QVERIFY(platte.nur_lesbar());

    m_antwort = true;
    modus("btn_punkte");
    waehle(QStringLiteral("🗑️  Tabelle Endergebnis löschen"));
    waehle(QStringLiteral("🗑️  Gesamtübersicht löschen"));
    // One box per command and not per file: the second command fails on two files and names both
    // in the same text.
    QCOMPARE(m_meldungen.size(), 2);
    for (const Meldung& m : m_meldungen) {
        QCOMPARE(m.art, MeldungsArt::Fehler);
        QCOMPARE(m.titel, QStringLiteral("Fehler"));
        QVERIFY2(m.text.contains(QStringLiteral("konnte nicht gelöscht werden: Das Dateisystem "
                                                "ist schreibgeschützt.")),
                 qPrintable(m.text));
    }
    QVERIFY(m_meldungen[1].text.contains(QString::fromLatin1(GESAMT_CSV_FILE)) &&
            m_meldungen[1].text.contains(QString::fromLatin1(GESAMT_PDF_FILE)));
    for (const char* datei : {EXPORT_FILE, GESAMT_CSV_FILE, GESAMT_PDF_FILE})
        QVERIFY(QFile::exists(datenpfad(datei)));
}

// The deleting commands move the files into the desktop's trash, the
// freedesktop.org way: $XDG_DATA_HOME/Trash/files holds the file and
// Trash/info/<name>.trashinfo its original path; a second deletion of the same
// name keeps the first. Where no trash can be made (here: $XDG_DATA_HOME is a
// file), the question says so before the answer, and the files are deleted.
void TestUebersicht::papierkorb_data() {
    QTest::addColumn<QString>("knopf");
    QTest::addColumn<QString>("eintrag");
    QTest::addColumn<QStringList>("dateien");
    QTest::addColumn<bool>("zuruecksetzen"); // leaves a log of the header row
    QTest::addColumn<QString>("korb");       // "~/.local/share", "eigener Ort" or "keiner"
    const QStringList gesamt = {QString::fromLatin1(GESAMT_CSV_FILE),
                                QString::fromLatin1(GESAMT_PDF_FILE),
                                QString::fromLatin1(GESAMT_XLSX_FILE)};
    // Each command is described once and combined below with each of the three trash locations.
    const struct {
        const char* name;
        const char* knopf;
        QString eintrag;
        QStringList dateien;
        bool zuruecksetzen;
    } befehle[] = {
        {"punkte tabelle",
         "btn_punkte",
         QStringLiteral("🗑️  Tabelle Endergebnis löschen"),
         {QString::fromLatin1(EXPORT_FILE)},
         false},
        {"diktat tabelle",
         "btn_diktat",
         QStringLiteral("🗑️  Tabelle Endergebnis löschen"),
         {QString::fromLatin1(DIKTAT_EXPORT_FILE)},
         false},
        {"gesamt", "btn_punkte", QStringLiteral("🗑️  Gesamtübersicht löschen"), gesamt,
         false},
        {"diktat zuruecksetzen",
         "btn_diktat",
         QStringLiteral("🔁  Notenspiegel zurücksetzen"),
         {QString::fromLatin1(DIKTAT_EXPORT_FILE)},
         true},
    };
    // Four commands times three locations give twelve rows, named for instance "gesamt, keiner".
    for (const auto& b : befehle)
        for (const char* korb : {"~/.local/share", "eigener Ort", "keiner"})
            QTest::addRow("%s, %s", b.name, korb)
                << b.knopf << b.eintrag << b.dateien << b.zuruecksetzen << korb;
}

void TestUebersicht::papierkorb() {
    QFETCH(QString, knopf);
    QFETCH(QString, eintrag);
    QFETCH(QStringList, dateien);
    QFETCH(bool, zuruecksetzen);
    QFETCH(QString, korb);
    // Remains of an earlier row would spoil the count of two trashed files per name, so all three
    // places are cleared first. As .local is removed from the home folder, the test has to run
    // with a home folder of its own.
    const QString home = QDir::homePath();
    QDir(home + QStringLiteral("/.local")).removeRecursively();
    QDir(home + QStringLiteral("/daten")).removeRecursively();
    QFile::remove(home + QStringLiteral("/keine-daten"));
    // Takes the variable away again on each way out, including the early return of a failed check.
    // Otherwise the next row would inherit the location, and the default one needs the variable to
    // be unset.
    const auto xdg_zurueck = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    QString ordner = home + QStringLiteral("/.local/share/Trash");
    if (korb == QLatin1String("eigener Ort")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/daten")));
        ordner = home + QStringLiteral("/daten/Trash");
    } else if (korb == QLatin1String("keiner")) {
        // A regular file stands where the data folder should be, so no folder can be created below
        // it.
        schreibe(home + QStringLiteral("/keine-daten"), "eine Datei, kein Ordner");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/keine-daten")));
    }
    const bool mit_korb = korb != QLatin1String("keiner");

    erstelle_datenverzeichnis();
    modus(qPrintable(knopf));
    m_antwort = true;
    // The second round writes the same names again with other content. In the resetting case it
    // also overwrites the header row left by the first round, so both trashed files can be told
    // apart by their round.
    for (int runde = 1; runde <= 2; ++runde) {
        for (const QString& datei : dateien)
            schreibe(datenpfad(qPrintable(datei)),
                     QStringLiteral("Runde %1: %2\r\n").arg(runde).arg(datei).toUtf8());
        m_fragen.clear();
        m_meldungen.clear();
        waehle(eintrag);
        QCOMPARE(m_fragen.size(), 1);
        const QString& frage = m_fragen[0].text;
        // Each phrase has to appear exactly when it applies: with a trash only the first, without
        // one only the second. A question containing both or neither fails.
        QVERIFY2(frage.contains(QStringLiteral("in den Papierkorb verschoben")) == mit_korb &&
                     frage.contains(QStringLiteral("keinen Papierkorb")) == !mit_korb,
                 qPrintable(frage));
        QCOMPARE(m_meldungen.size(), 1);
        QCOMPARE(m_meldungen[0].art, MeldungsArt::Info);
        // Without a trash the box has to say "gelöscht" and must not mention a Papierkorb at all.
        QVERIFY2(m_meldungen[0].text.contains(mit_korb
                                                  ? QStringLiteral("in den Papierkorb verschoben")
                                                  : QStringLiteral("gelöscht")) &&
                     m_meldungen[0].text.contains(QStringLiteral("Papierkorb")) == mit_korb,
                 qPrintable(m_meldungen[0].text));
        for (const QString& datei : dateien) {
            if (zuruecksetzen)
                QCOMPARE(test::lies_datendatei(qPrintable(datei)),
                         QByteArray("Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"));
            else
                QVERIFY(!QFile::exists(datenpfad(qPrintable(datei))));
        }
    }
    if (!mit_korb) {
        // Nothing was put anywhere: no trash in the home folder, none below
        // the working directory.
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.local/share/Trash")));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("files"))));
        return;
    }

    // Both rounds are in the trash, each with its original path.
    const QDir abgelegt(ordner + QStringLiteral("/files"));
    // The trash must give the second file another name. The pattern finds it as long as that name
    // still begins with the full original one.
    for (const QString& datei : dateien) {
        const QStringList namen =
            abgelegt.entryList({datei + QLatin1Char('*')}, QDir::Files, QDir::Name);
        QCOMPARE(namen.size(), 2);
        QStringList inhalte;
        for (const QString& name : namen) {
            QFile f(abgelegt.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            inhalte.append(QString::fromUtf8(f.readAll()));
            // The description is looked up by the name in the trash, not by the original one, so
            // each of the two files needs its own.
            QFile info(ordner + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
            QVERIFY2(info.open(QIODevice::ReadOnly), qPrintable(info.fileName()));
            // value() gives an empty entry past the end of the list, so a description that is too
            // short fails in a comparison and does not crash the test.
            const QList<QByteArray> zeilen = info.readAll().split('\n');
            QCOMPARE(zeilen.value(0), QByteArray("[Trash Info]"));
            // The path is percent-encoded as UTF-8 with the slashes kept, so a space would appear
            // as %20. Of the date only the key is checked, since the time differs from run to run.
            QCOMPARE(zeilen.value(1),
                     "Path=" + QUrl::toPercentEncoding(datenpfad(qPrintable(datei)), "/"));
            QVERIFY(zeilen.value(2).startsWith("DeletionDate="));
        }
        // The names need not sort in the order of the rounds, so the contents are sorted before
        // comparing. Both have to be there, which shows that the second deletion did not replace
        // the first file.
        inhalte.sort();
        QCOMPARE(inhalte, (QStringList{QStringLiteral("Runde 1: %1\r\n").arg(datei),
                                       QStringLiteral("Runde 2: %1\r\n").arg(datei)}));
    }
}

void TestUebersicht::endergebnis_oeffnen() {
    // Pairs each view with its own log, so opening the other view's file would fail.
    for (const auto& [knopf, datei] :
         {std::pair{"btn_punkte", EXPORT_FILE}, std::pair{"btn_diktat", DIKTAT_EXPORT_FILE}}) {
        modus(knopf);
        m_meldungen.clear();
        waehle(QStringLiteral("📄  Endergebnis öffnen"));
        QCOMPARE(m_meldungen.size(), 1);
        QCOMPARE(m_meldungen[0].art, MeldungsArt::Info);
        QCOMPARE(m_meldungen[0].titel, QStringLiteral("Endergebnis"));
        // Without a log there is only the information box, and nothing is handed to the desktop.
        QVERIFY(m_urls.isEmpty());

        if (auto* punkte = m_root->findChild<QLineEdit*>(QStringLiteral("e_punkte")))
            punkte->setText(QStringLiteral("42"));
        // The calculation creates the log. From then on the same entry opens the file and shows no
        // box.
        QTest::mouseClick(m_root->findChild<QPushButton*>(QStringLiteral("btn_berechnen")),
                          Qt::LeftButton);
        QVERIFY(QFile::exists(datenpfad(datei)));
        m_meldungen.clear();
        waehle(QStringLiteral("📄  Endergebnis öffnen"));
        QVERIFY(m_meldungen.isEmpty());
        QCOMPARE(m_urls.size(), 1);
        // Taking the link out leaves m_urls empty, which the second view's first check relies on.
        QCOMPARE(m_urls.takeFirst(), QUrl::fromLocalFile(datenpfad(datei)));
    }
}

void TestUebersicht::diktat_notenspiegel() {
    modus("btn_diktat");
    // No log exists yet, and that counts as empty, not as an error.
    waehle(QStringLiteral("📊  Notenspiegel anzeigen"));
    QCOMPARE(m_meldungen.size(), 1);
    QCOMPARE(m_meldungen[0].titel, QStringLiteral("Leer"));

    // Three counting rows (2-, 2, 3+) and one whose grade counts nothing.
    erstelle_datenverzeichnis();
    schreibe(datenpfad(DIKTAT_EXPORT_FILE),
             "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
             "01.02.2025 10:00;Lena;Tiere;Hördiktat;2.5;2-;gut (2-)\r\n"
             "01.02.2025 10:01;Tom;Tiere;Hördiktat;2.0;2;gut (2)\r\n"
             "01.02.2025 10:02;Ali;Tiere;Hördiktat;3.0;3+;befriedigend (3+)\r\n"
             "01.02.2025 10:03;Eva;Tiere;Hördiktat;3.0;x;?\r\n");
    waehle(QStringLiteral("📊  Notenspiegel anzeigen"));
    // Still the one box from before: this time the command opened a window instead.
    QCOMPARE(m_meldungen.size(), 1);
    QList<QWidget*> offen = fenster(QStringLiteral("notenspiegel"));
    QCOMPARE(offen.size(), 1);
    // Reads a table cell by its object name, row before column. Grade n stands in row n + 1, with
    // the count in column 1 and the share in column 2; the totals follow in rows 8 and 9.
    const auto zelle = [&](int z, int s) {
        return offen[0]->findChild<QLabel*>(QStringLiteral("zelle_%1_%2").arg(z).arg(s))->text();
    };
    // The signs are dropped for counting: 2- and 2 both count as 2, and 3+ as 3. Of the three that
    // count, two are 66.7 % and one is 33.3 %, and the average is (2 + 2 + 3) / 3 = 2.33. The row
    // with "x" is in neither the counts nor the total, as the shares would otherwise be based on
    // four.
    const QStringList anzahl = {"0", "2", "1", "0", "0", "0"};
    const QStringList anteil = {"0.0 %", "66.7 %", "33.3 %", "0.0 %", "0.0 %", "0.0 %"};
    for (int note = 1; note <= 6; ++note) {
        QCOMPARE(zelle(note + 1, 1), anzahl[note - 1]);
        QCOMPARE(zelle(note + 1, 2), anteil[note - 1]);
    }
    QCOMPARE(zelle(8, 0), QStringLiteral("Ergebnisse: 3"));
    QCOMPARE(zelle(9, 0), QStringLiteral("Durchschnitt: 2.33"));

    // Only the rows that count: none, then "Leer".
    schreibe(datenpfad(DIKTAT_EXPORT_FILE),
             "Datum;Name;Diktat-Thema;Art;Fehler;Note;Beschreibung\r\n"
             "01.02.2025 10:03;Eva;Tiere;Hördiktat;3.0;x;?\r\n");
    waehle(QStringLiteral("📊  Notenspiegel anzeigen"));
    // Rows without a usable grade are treated like a missing log, so no table full of zeros is
    // opened.
    QCOMPARE(m_meldungen.size(), 2);
    QCOMPARE(m_meldungen[1].titel, QStringLiteral("Leer"));

    // A log that can't be read: the error box with the reader's description.
    schreibe(datenpfad(DIKTAT_EXPORT_FILE), "Datum;Name\r\n\xff\xfe;kaputt\r\n");
    waehle(QStringLiteral("📊  Notenspiegel anzeigen"));
    QCOMPARE(m_meldungen.size(), 3);
    QCOMPARE(m_meldungen[2].art, MeldungsArt::Fehler);
    QCOMPARE(m_meldungen[2].titel, QStringLiteral("Fehler"));
    QVERIFY2(m_meldungen[2].text.contains(QString::fromLatin1(DIKTAT_EXPORT_FILE)),
             qPrintable(m_meldungen[2].text));
    // The one window is still the one from the first table; neither the empty log nor the
    // unreadable one opened another.
    QCOMPARE(fenster(QStringLiteral("notenspiegel")).size(), 1);
}

// The Q_OBJECT class is defined in a .cpp and not in a header, so the code moc generates for it
// has to be included after the class.
ZW_TEST_MAIN(TestUebersicht)
#include "test_uebersicht.moc"
