// The gradebook's rules without widgets: tendency values, area means and
// totals as exact fractions, the shown total and the suggestion it gives,
// the flags, the Bavarian rule, the year grade, the decision and the presets.

#include "common/fehler.h"
#include "notenbuch/notenbuch.h"
#include "notenbuch/notenbuch_rechnung.h"
#include "notenbuch_aufbau.h"
#include "test_umgebung.h"

using namespace zw;
using zw::test::Aufbau;
using zw::test::IM_ERSTEN;
using zw::test::IM_ZWEITEN;

// QTest::addColumn and QFETCH pass these types through QVariant, which needs them declared as
// metatypes. The macro has to stand at global scope with the full type name, so it comes before
// the unnamed namespace.
Q_DECLARE_METATYPE(zw::Lerngruppe)
Q_DECLARE_METATYPE(zw::Zeitpunkt)
Q_DECLARE_METATYPE(zw::Tendenz)
Q_DECLARE_METATYPE(zw::Rundung)
Q_DECLARE_METATYPE(zw::Jahresmodus)

namespace {

// Keeps the order of e.hinweise. The rows compare whole lists, so they fix the order of the flags
// as well as their wording.
QStringList _hinweise(const Ergebnis& e) {
    QStringList texte;
    for (const Hinweis& h : e.hinweise)
        texte.append(h.text);
    return texte;
}

// "2,28 (3)" per area, "–" for an area without grade.
QStringList _bereiche(const Ergebnis& e) {
    QStringList texte;
    for (const Bereichsergebnis& b : e.bereiche)
        texte.append(b.mittel ? QStringLiteral("%1 (%2)").arg(b.text).arg(b.anzahl)
                              : QStringLiteral("–"));
    return texte;
}

// Flag texts that several tables expect. They are compared letter by letter with what the
// calculation returns, so a changed wording there has to be changed here too.
const QString GRENZFALL = QStringLiteral("Grenzfall");
const QString OHNE_MUENDLICH = QStringLiteral("Bereich ohne Note: mündlich und sonstige");
const QString OHNE_SCHRIFTLICH = QStringLiteral("Bereich ohne Note: schriftlich");

// The tables of the three rounding rules use these groups, each worked out by
// hand: the exact total is in the row's name.
Aufbau _gruppe_629_252() {
    // ⅓: schriftlich (2+·1 + 2·2 + 3+·3)/6 = 41/18, mündlich (2+·1 + 3+·2 + 3·4)/7 = 57/21.
    return std::move(Aufbau()
                         .note(0, QStringLiteral("2+"), 1)
                         .note(0, QStringLiteral("2"), 2)
                         .note(0, QStringLiteral("3+"), 3)
                         .note(1, QStringLiteral("2+"), 1)
                         .note(1, QStringLiteral("3+"), 2)
                         .note(1, QStringLiteral("3"), 4));
}

// Both areas weigh 1, so the total is (62/25 + 177/70)/2 = 1753/700, about 2,504. The chained
// calls return a reference to the temporary builder; std::move lets the returned object take over
// its contents before the temporary ends with the statement.
Aufbau _gruppe_1753_700() {
    // 0,3: schriftlich (2+·2 + 3·3)/5 = 2,48, mündlich (2-·3 + 3+·4)/7 = 177/70.
    return std::move(Aufbau()
                         .regeln([](Regeln& r) { r.tendenz = Tendenz::DreiZehntel; })
                         .note(0, QStringLiteral("2+"), 2)
                         .note(0, QStringLiteral("3"), 3)
                         .note(1, QStringLiteral("2-"), 3)
                         .note(1, QStringLiteral("3+"), 4));
}

// With 3- at 10/3 and 4+ at 11/3 the second area sums to 1 + 20/3 + 11 = 56/3 and its mean is
// 28/9. The total is (1 + 2·28/9)/3 = 65/27, about 2,407.
Aufbau _gruppe_65_27() {
    // ⅓, areas 1 : 2: schriftlich 1, mündlich (1·1 + 3-·2 + 4+·3)/6 = 47/18.
    return std::move(Aufbau()
                         .regeln([](Regeln& r) { setze_bereichsgewicht(r, 1, 2); })
                         .note(0, QStringLiteral("1"))
                         .note(1, QStringLiteral("1"), 1)
                         .note(1, QStringLiteral("3-"), 2)
                         .note(1, QStringLiteral("4+"), 3));
}

// The preset has a single area, so the area's mean is the total: (8,1 + 24 + 18)/20 = 50,1/20 =
// 501/200. It lies exactly halfway between two hundredths.
Aufbau _gruppe_2505() {
    // 0,3, one pool: (3+·3 + 3·8 + 2·9)/20 = 2,505 exactly.
    return std::move(Aufbau(QStringLiteral("Nur schriftlich"))
                         .regeln([](Regeln& r) { r.tendenz = Tendenz::DreiZehntel; })
                         .note(0, QStringLiteral("3+"), 3)
                         .note(0, QStringLiteral("3"), 8)
                         .note(0, QStringLiteral("2"), 9));
}

// Takes the builder by value and returns it, so one group can be used under each rounding rule
// while its grades, and with them the exact total, stay the same.
Aufbau _mit_rundung(Aufbau a, Rundung r) {
    a.g.regeln.rundung = r;
    return a;
}

} // namespace

// Qt Test runs each private slot as a test and fills it from the slot of the same name with _data,
// once per row. The column names and types given to addColumn must match those in QFETCH, and the
// values of a row must follow the order of the columns; a mismatch shows up at run time, not when
// compiling.
class TestNotenbuch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A grade is worth 60 sixtieths per step; a plus subtracts the tendency and a minus adds it.
    // So 2+ with a third is 120 - 20 = 100, and 3- with 0,3 is 180 + 18 = 198.
    void tendenzwerte_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Tendenz>("tendenz");
        QTest::addColumn<int>("sechzigstel"); // -1: no grade
        QTest::newRow("2 ohne Zeichen") << "2" << Tendenz::Drittel << 120;
        QTest::newRow("2+ mit Drittel") << "2+" << Tendenz::Drittel << 100;
        QTest::newRow("2- mit Drittel") << "2-" << Tendenz::Drittel << 140;
        QTest::newRow("3+ mit Viertel") << "3+" << Tendenz::Viertel << 165;
        QTest::newRow("3- mit 0,3") << "3-" << Tendenz::DreiZehntel << 198;
        // Without tendencies the sign stays valid but adds nothing: 4+ is worth the same 240 as a
        // plain 4.
        QTest::newRow("4+ ohne Tendenz") << "4+" << Tendenz::Keine << 240;
        QTest::newRow("1- mit Drittel") << "1-" << Tendenz::Drittel << 80;
        QTest::newRow("5- mit Drittel") << "5-" << Tendenz::Drittel << 320;
        // The scale ends without signs on the outer side: 1+, 6+ and 6- are no grades, while 1-
        // and 5- are.
        QTest::newRow("6 hat keine Tendenz") << "6" << Tendenz::Drittel << 360;
        QTest::newRow("1+ gibt es nicht") << "1+" << Tendenz::Drittel << -1;
        QTest::newRow("6- gibt es nicht") << "6-" << Tendenz::Drittel << -1;
        QTest::newRow("6+ gibt es nicht") << "6+" << Tendenz::Drittel << -1;
        QTest::newRow("0") << "0" << Tendenz::Drittel << -1;
        QTest::newRow("7") << "7" << Tendenz::Drittel << -1;
        // The value function does not trim. White space is taken off earlier, when setze_note
        // stores a typed cell, so a code that still carries a blank counts as no grade.
        QTest::newRow("Leerzeichen") << "2 " << Tendenz::Drittel << -1;
        // The typographic minus looks like the hyphen but is another character; a code with it has
        // no value.
        QTest::newRow("Minuszeichen U+2212") << "2\u2212" << Tendenz::Drittel << -1;
        QTest::newRow("Komma") << "2,5" << Tendenz::Drittel << -1;
        QTest::newRow("Punkte") << "12" << Tendenz::Drittel << -1;
    }
    void tendenzwerte() {
        QFETCH(QString, code);
        QFETCH(Tendenz, tendenz);
        QFETCH(int, sechzigstel);
        const std::optional<int> wert = notenwert_sechzigstel(code, tendenz);
        // -1 can stand for "no value" because the valid codes are worth 60 to 360 sixtieths.
        QCOMPARE(wert.value_or(-1), sechzigstel);
        // The cell's reason agrees with the value: every code that counts is valid.
        QCOMPARE(notencode_fehler(code).isEmpty(), wert.has_value());
    }

    // Sixtieths hold all four tendencies as whole numbers, since 60 is the least common multiple
    // of 3, 4 and 10: 60/4 = 15, 60·0,3 = 18, 60/3 = 20. This is what lets the means and totals
    // stay exact fractions.
    void tendenztabelle() {
        // The one table: 0, ¼, 0,3 and ⅓ of a grade in sixtieths.
        QCOMPARE(tendenz_sechzigstel(Tendenz::Keine), 0);
        QCOMPARE(tendenz_sechzigstel(Tendenz::Viertel), 15);
        QCOMPARE(tendenz_sechzigstel(Tendenz::DreiZehntel), 18);
        QCOMPARE(tendenz_sechzigstel(Tendenz::Drittel), 20);
        // The message quotes the rejected text and lists all fifteen valid codes, so this
        // comparison also fixes which codes are allowed.
        QCOMPARE(notencode_fehler(QStringLiteral("2x")),
                 QStringLiteral("„2x“ ist keine Note: erlaubt sind 1, 1-, 2+, 2, 2-, 3+, 3, 3-, "
                                "4+, 4, 4-, 5+, 5, 5- und 6. Die Zelle zählt nicht."));
    }

    // The shown total from the exact value, and what each rule makes of it.
    void gezeigte_summe_data() {
        // Numerator and denominator are given apart and as 64-bit values, hence the LL on each
        // literal: the type streamed into a row has to be the type of its column.
        QTest::addColumn<qint64>("zaehler");
        QTest::addColumn<qint64>("nenner");
        QTest::addColumn<Rundung>("rundung");
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<int>("vorschlag"); // 0: none
        QTest::addColumn<bool>("grenzfall");
        const auto S = Rundung::SchlechtereNote, B = Rundung::BessereNote,
                   L = Rundung::LehrkraftEntscheidet;
        // 629/252 is about 2,496 and thus below 2,5, yet it shows as 2,50. The suggestion follows
        // the shown value, so the rule for the worse grade gives 3 here.
        QTest::newRow("629/252 schlechtere") << 629LL << 252LL << S << "2,50" << 3 << true;
        QTest::newRow("629/252 bessere") << 629LL << 252LL << B << "2,50" << 2 << true;
        // At a shown ,50 this rule makes no suggestion; value_or turns the empty result into the 0
        // expected here.
        QTest::newRow("629/252 Lehrkraft") << 629LL << 252LL << L << "2,50" << 0 << true;
        QTest::newRow("1753/700 schlechtere") << 1753LL << 700LL << S << "2,50" << 3 << true;
        QTest::newRow("1753/700 bessere") << 1753LL << 700LL << B << "2,50" << 2 << true;
        QTest::newRow("1753/700 Lehrkraft") << 1753LL << 700LL << L << "2,50" << 0 << true;
        // 65/27 is about 2,407 and shows as 2,41, the first value inside the band from 41 to 59.
        // The flag is set although all three rules agree on 2, because they differ just at ,50.
        QTest::newRow("65/27 schlechtere") << 65LL << 27LL << S << "2,41" << 2 << true;
        QTest::newRow("65/27 bessere") << 65LL << 27LL << B << "2,41" << 2 << true;
        QTest::newRow("65/27 Lehrkraft") << 65LL << 27LL << L << "2,41" << 2 << true;
        // 501/200 lies exactly halfway and is rounded up to 2,51. That is past ,50, so even the
        // rule for the better grade gives 3.
        QTest::newRow("2,505 genau schlechtere") << 501LL << 200LL << S << "2,51" << 3 << true;
        QTest::newRow("2,505 genau bessere") << 501LL << 200LL << B << "2,51" << 3 << true;
        QTest::newRow("2,505 genau Lehrkraft") << 501LL << 200LL << L << "2,51" << 3 << true;
        // Guards against rounding twice: going through 2,505 would lead to 2,51 and a 3. Rounded
        // once from the exact fraction it shows 2,50, and the better grade is 2.
        QTest::newRow("2,5049… bleibt 2,50") << 2504999LL << 1000000LL << B << "2,50" << 2 << true;
        // This row and the next lie one hundredth outside the band. With 2,41 and 2,59 both
        // flagged, the rows show that its two ends belong to it.
        QTest::newRow("2,40 kein Grenzfall") << 12LL << 5LL << S << "2,40" << 2 << false;
        QTest::newRow("2,60 kein Grenzfall") << 13LL << 5LL << S << "2,60" << 3 << false;
        QTest::newRow("2,59 Grenzfall") << 259LL << 100LL << S << "2,59" << 3 << true;
        QTest::newRow("1,00 ganz") << 1LL << 1LL << S << "1,00" << 1 << false;
        // No valid code is worth less than 1, so this row and the next test the functions below
        // the range that grades can reach.
        QTest::newRow("0,67 unter 1") << 2LL << 3LL << S << "0,67" << 1 << false;
        // Rounding 0,50 to the better grade would give 0. The suggestion is held at 1, while the
        // flag still looks at the hundredths alone.
        QTest::newRow("0,50 bessere bleibt 1") << 1LL << 2LL << B << "0,50" << 1 << true;
        QTest::newRow("6,00") << 6LL << 1LL << S << "6,00" << 6 << false;
        QTest::newRow("5,50 schlechtere") << 11LL << 2LL << S << "5,50" << 6 << true;
    }
    void gezeigte_summe() {
        QFETCH(qint64, zaehler);
        QFETCH(qint64, nenner);
        QFETCH(Rundung, rundung);
        QFETCH(QString, gezeigt);
        QFETCH(int, vorschlag);
        QFETCH(bool, grenzfall);
        // From here on the row goes the way of a real total: reduced fraction, then hundredths,
        // then text, suggestion and flag. The last three all start from the same rounded
        // hundredths.
        const Bruch b = kuerze(zaehler, nenner);
        QCOMPARE(hundertstel_text(hundertstel(b)), gezeigt);
        QCOMPARE(vorschlag_aus(hundertstel(b), rundung).value_or(0), vorschlag);
        // The band comes from the rules, not from the function; this preset has 41 to 59.
        QCOMPARE(ist_grenzfall(hundertstel(b), *vorlage(EIGENE_GEWICHTUNG)), grenzfall);
    }

    // A pupil's whole result at a moment, from grades to flags.
    void ergebnis_data() {
        // Each row holds a complete group, so a failure can be traced by its name alone. The area
        // texts carry the mean and the number of grades that counted.
        QTest::addColumn<Lerngruppe>("gruppe");
        QTest::addColumn<Zeitpunkt>("zeitpunkt");
        QTest::addColumn<QStringList>("bereiche");
        QTest::addColumn<qint64>("zaehler"); // 0/0: no total
        QTest::addColumn<qint64>("nenner");
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<int>("vorschlag");
        QTest::addColumn<QStringList>("hinweise");
        const auto H = Zeitpunkt::Halbjahr;
        const auto S = Rundung::SchlechtereNote, B = Rundung::BessereNote,
                   L = Rundung::LehrkraftEntscheidet;

        // The area means are 41/18 and 57/21, and the total is (41/18 + 19/7)/2 = 629/252. The
        // three rows with this group differ in suggestion and flags, not in the numbers.
        QTest::newRow("629/252 zur schlechteren Note")
            << Lerngruppe(_mit_rundung(_gruppe_629_252(), S)) << H
            << QStringList{"2,28 (3)", "2,71 (3)"} << 629LL << 252LL << "2,50" << 3
            << QStringList{GRENZFALL};
        QTest::newRow("629/252 zur besseren Note")
            << Lerngruppe(_mit_rundung(_gruppe_629_252(), B)) << H
            << QStringList{"2,28 (3)", "2,71 (3)"} << 629LL << 252LL << "2,50" << 2
            << QStringList{GRENZFALL};
        // The two flags are separate: one says that the total lies in the band, the other that the
        // rule leaves the grade open. Their order is part of the expected result.
        QTest::newRow("629/252 Lehrkraft entscheidet")
            << Lerngruppe(_mit_rundung(_gruppe_629_252(), L)) << H
            << QStringList{"2,28 (3)", "2,71 (3)"} << 629LL << 252LL << "2,50" << 0
            << QStringList{GRENZFALL, "Lehrkraft entscheidet"};
        QTest::newRow("1753/700 zur schlechteren Note")
            << Lerngruppe(_gruppe_1753_700()) << H << QStringList{"2,48 (2)", "2,53 (2)"} << 1753LL
            << 700LL << "2,50" << 3 << QStringList{GRENZFALL};
        // Shows that the total is built from the exact means. Averaging the shown 2,48 and 2,53
        // would give 2,505, hence 2,51 and a suggestion of 3; the exact 1753/700 shows 2,50 and
        // gives 2.
        QTest::newRow("1753/700 zur besseren Note")
            << Lerngruppe(_mit_rundung(_gruppe_1753_700(), B)) << H
            << QStringList{"2,48 (2)", "2,53 (2)"} << 1753LL << 700LL << "2,50" << 2
            << QStringList{GRENZFALL};
        // The second area counts twice: (1 + 2·28/9)/3 = 65/27. The area texts are the rounded 1
        // and 28/9, while the total is compared as the fraction.
        QTest::newRow("65/27 Grenzfall, 1 : 2")
            << Lerngruppe(_gruppe_65_27()) << H << QStringList{"1,00 (1)", "3,11 (3)"} << 65LL
            << 27LL << "2,41" << 2 << QStringList{GRENZFALL};
        QTest::newRow("2,505 genau zeigt 2,51, auch zur besseren Note")
            << Lerngruppe(_mit_rundung(_gruppe_2505(), B)) << H << QStringList{"2,51 (3)"} << 501LL
            << 200LL << "2,51" << 3 << QStringList{GRENZFALL};
        // 6 is 360 sixtieths and 5- is 320, so the mean is 680/120 = 17/3. It shows 5,67, outside
        // the band, and the suggested 6 alone is enough for the flag.
        QTest::newRow("6 ohne Tendenz") << Lerngruppe(Aufbau(QStringLiteral("Nur schriftlich"))
                                                          .note(0, QStringLiteral("6"))
                                                          .note(0, QStringLiteral("5-")))
                                        << H << QStringList{"5,67 (2)"} << 17LL << 3LL << "5,67"
                                        << 6 << QStringList{"gefährdet"};
        // The 6 of weight 0 is left out of the mean and also out of the number in brackets. The
        // total is (1 + 3)/2 = 2, and the two grades left still meet the minimum of two.
        QTest::newRow("Gewicht 0 wird gezeigt, zählt nicht")
            << Lerngruppe(Aufbau()
                              .note(0, QStringLiteral("1"))
                              .note(0, QStringLiteral("6"), 0)
                              .note(1, QStringLiteral("3")))
            << H << QStringList{"1,00 (1)", "3,00 (1)"} << 2LL << 1LL << "2,00" << 2
            << QStringList{};
        // An area without a grade drops out together with its weight instead of counting as 0. The
        // total is then the mean of the other area, (7/3 + 3)/2 = 8/3, and a flag names the empty
        // area.
        QTest::newRow("Bereich ohne Note")
            << Lerngruppe(Aufbau().note(0, QStringLiteral("2-")).note(0, QStringLiteral("3"))) << H
            << QStringList{"2,67 (2)", "–"} << 8LL << 3LL << "2,67" << 3
            << QStringList{OHNE_MUENDLICH};
        // Three of the four cells hold no valid code. They enter neither a mean nor the count, so
        // the second area is empty and a single grade is left, one below the minimum.
        QTest::newRow("ungültige Texte zählen nirgends")
            << Lerngruppe(Aufbau()
                              .note(0, QStringLiteral("2"))
                              .note(0, QStringLiteral("7"))
                              .note(0, QStringLiteral("2\u2212"))
                              .note(1, QStringLiteral("1+")))
            << H << QStringList{"2,00 (1)", "–"} << 2LL << 1LL << "2,00" << 2
            << QStringList{OHNE_MUENDLICH, "weniger als 2 Noten"};
        // The 6 is dated 1 March 2027. If it were let in, the second area would show 3,50 (2)
        // instead of 1,00 (1).
        QTest::newRow("Note des zweiten Halbjahres zählt nicht im ersten")
            << Lerngruppe(Aufbau()
                              .note(0, QStringLiteral("1"))
                              .note(1, QStringLiteral("1"))
                              .note(1, QStringLiteral("6"), 1, IM_ZWEITEN))
            << H << QStringList{"1,00 (1)", "1,00 (1)"} << 1LL << 1LL << "1,00" << 1
            << QStringList{};
        // Both ends of the half-year belong to it: 31 January 2027 and 1 August 2026 count. The 1
        // from 31 July 2026 lies before the school year and must not improve the second area's
        // 4,00.
        QTest::newRow("Halbjahresende gehört zum ersten Halbjahr")
            << Lerngruppe(Aufbau()
                              .note(0, QStringLiteral("4"), 1, QDate(2027, 1, 31))
                              .note(1, QStringLiteral("4"), 1, QDate(2026, 8, 1))
                              .note(1, QStringLiteral("1"), 1, QDate(2026, 7, 31)))
            << H << QStringList{"4,00 (1)", "4,00 (1)"} << 4LL << 1LL << "4,00" << 4
            << QStringList{};
        // With no grade at all there is no total, no suggestion and an empty text rather than
        // "0,00". Both areas are flagged in their order, followed by the count.
        QTest::newRow("keine Note")
            << Lerngruppe(Aufbau()) << H << QStringList{"–", "–"} << 0LL << 0LL << "" << 0
            << QStringList{OHNE_SCHRIFTLICH, OHNE_MUENDLICH, "weniger als 2 Noten"};
        // The flag takes its number from the rules. Two grades are below the set minimum of 3, but
        // the total and the suggestion are still worked out.
        QTest::newRow("weniger als N Noten, N eingestellt")
            << Lerngruppe(Aufbau()
                              .regeln([](Regeln& r) { r.mindestnoten = 3; })
                              .note(0, QStringLiteral("2"))
                              .note(1, QStringLiteral("2")))
            << H << QStringList{"2,00 (1)", "2,00 (1)"} << 2LL << 1LL << "2,00" << 2
            << QStringList{"weniger als 3 Noten"};
        // Two times 2- gives 7/3, shown as 2,33. The preset's band starts at 41 and would not flag
        // it; the band from 30 to 35 does.
        QTest::newRow("Grenzfall-Band eingestellt")
            << Lerngruppe(Aufbau()
                              .regeln([](Regeln& r) {
                                  r.grenzfall_von = 30;
                                  r.grenzfall_bis = 35;
                              })
                              .note(0, QStringLiteral("2-"))
                              .note(1, QStringLiteral("2-")))
            << H << QStringList{"2,33 (1)", "2,33 (1)"} << 7LL << 3LL << "2,33" << 2
            << QStringList{GRENZFALL};
        // The band has no say in whether a suggestion is made. The shown ,50 lies outside 30 to
        // 35, so the borderline flag is missing, yet the rule still leaves the grade to the
        // teacher.
        QTest::newRow("Lehrkraft entscheidet außerhalb des Bandes")
            << Lerngruppe(Aufbau()
                              .regeln([](Regeln& r) {
                                  r.rundung = Rundung::LehrkraftEntscheidet;
                                  r.grenzfall_von = 30;
                                  r.grenzfall_bis = 35;
                              })
                              .note(0, QStringLiteral("2"))
                              .note(1, QStringLiteral("3")))
            << H << QStringList{"2,00 (1)", "3,00 (1)"} << 5LL << 2LL << "2,50" << 0
            << QStringList{"Lehrkraft entscheidet"};
        // This preset ignores the signs, so 2+ counts as 2 and 3- as 3. With thirds the same codes
        // would be worth 100 and 200 sixtieths instead of 120 and 180.
        QTest::newRow("Niedersachsen: ganze Noten")
            << Lerngruppe(Aufbau(QStringLiteral("Niedersachsen (ganze Noten)"))
                              .note(0, QStringLiteral("2+"))
                              .note(1, QStringLiteral("3-")))
            << H << QStringList{"2,00 (1)", "3,00 (1)"} << 5LL << 2LL << "2,50" << 3
            << QStringList{GRENZFALL};
        // All grades share one area here, and the extra importance comes from the column's weight:
        // (2·1 + 4)/3 = 2. The number in brackets counts grades, not weights, so it stays 2.
        QTest::newRow("Bayern Realschule: Schulaufgabe zählt doppelt im Pool")
            << Lerngruppe(Aufbau(QStringLiteral("Bayern Realschule"))
                              .spalte(0, {"1"}, 2, IM_ERSTEN, QStringLiteral("Schulaufgabe"))
                              .note(0, QStringLiteral("4")))
            << H << QStringList{"2,00 (2)"} << 2LL << 1LL << "2,00" << 2 << QStringList{};
    }
    void ergebnis() {
        QFETCH(Lerngruppe, gruppe);
        QFETCH(Zeitpunkt, zeitpunkt);
        QFETCH(QStringList, bereiche);
        QFETCH(qint64, zaehler);
        QFETCH(qint64, nenner);
        QFETCH(QString, gezeigt);
        QFETCH(int, vorschlag);
        QFETCH(QStringList, hinweise);
        // The rows look at the first pupil, whose index is 0.
        const Ergebnis e = berechne(gruppe, 0, zeitpunkt);
        QCOMPARE(_bereiche(e), bereiche);
        // Checked before the total is read: a failing QCOMPARE leaves the function, so a missing
        // total is reported here and not passed over by the condition below.
        QCOMPARE(e.gesamt.has_value(), nenner != 0);
        if (e.gesamt)
            QCOMPARE(*e.gesamt, (Bruch{zaehler, nenner}));
        QCOMPARE(e.gesamt_text, gezeigt);
        QCOMPARE(e.vorschlag.value_or(0), vorschlag);
        QCOMPARE(_hinweise(e), hinweise);
        pruefe_lerngruppe(gruppe);
    }

    // GSO § 28: 1 : 1 while the group has at most two Schulaufgaben of weight
    // above 0 in the period, 2 : 1 from the third; the same for every pupil.
    void bayern_gymnasium_data() {
        // The area weights are compared beside the totals, because a total alone could come out
        // right with the wrong weights.
        QTest::addColumn<Lerngruppe>("gruppe");
        QTest::addColumn<Zeitpunkt>("zeitpunkt");
        QTest::addColumn<QList<int>>("gewichte");
        QTest::addColumn<QStringList>("gezeigt"); // per pupil
        const QString SA = QStringLiteral("Schulaufgabe");
        const auto H = Zeitpunkt::Halbjahr;
        // Both pupils have the same grades: the first area's mean is (2 + 4)/2 = 3 and the
        // second's is 1, so 1 : 1 gives 2,00. The rows add one column each, and 2 : 1 would give
        // 7/3.
        auto zwei = [&] {
            return std::move(Aufbau(QStringLiteral("Bayern Gymnasium (GSO § 28)"), 2)
                                 .spalte(0, {"2", "2"}, 1, IM_ERSTEN, SA)
                                 .spalte(0, {"4", "4"}, 1, IM_ERSTEN, SA)
                                 .spalte(1, {"1", "1"}, 1, IM_ERSTEN, QStringLiteral("mündlich")));
        };
        QTest::newRow("zwei Schulaufgaben: 1 : 1")
            << Lerngruppe(zwei()) << H << QList<int>{1, 1} << QStringList{"2,00", "2,00"};
        // The columns of the group are counted, not the grades of the pupil. The second pupil has
        // an empty cell in the third column, keeps the mean 3 and still gets (2·3 + 1)/3 = 7/3,
        // shown as 2,33.
        QTest::newRow("die dritte: 2 : 1, auch für den, der sie versäumt hat")
            << Lerngruppe(zwei().spalte(0, {"3", ""}, 1, IM_ERSTEN, SA)) << H << QList<int>{2, 1}
            << QStringList{"2,33", "2,33"};
        // With weight 0 the column changes neither the ratio nor a mean, although the first pupil
        // has a grade in it.
        QTest::newRow("eine Schulaufgabe mit Gewicht 0 zählt nicht mit")
            << Lerngruppe(zwei().spalte(0, {"3", ""}, 0, IM_ERSTEN, SA)) << H << QList<int>{1, 1}
            << QStringList{"2,00", "2,00"};
        // The count looks at the period asked for, so a column dated in March leaves the first
        // half-year at two and at 1 : 1.
        QTest::newRow("eine Schulaufgabe des zweiten Halbjahres zählt im ersten nicht")
            << Lerngruppe(zwei().spalte(0, {"3", "3"}, 1, IM_ZWEITEN, SA)) << H << QList<int>{1, 1}
            << QStringList{"2,00", "2,00"};
        // The kind of the column decides, not its area: the third column lies in the first area
        // and its grade counts there, but the number of Schulaufgaben stays two.
        QTest::newRow("eine Stegreifaufgabe ist keine Schulaufgabe")
            << Lerngruppe(
                   zwei().spalte(0, {"3", "3"}, 1, IM_ERSTEN, QStringLiteral("Stegreifaufgabe")))
            << H << QList<int>{1, 1} << QStringList{"2,00", "2,00"};
        // Setting a weight switches the rule off even when the value is the one already there. The
        // third Schulaufgabe then no longer leads to 2 : 1.
        QTest::newRow("getippte Bereichsgewichte schalten die Regel ab")
            << Lerngruppe(zwei().spalte(0, {"3", ""}, 1, IM_ERSTEN, SA).regeln([](Regeln& r) {
                   setze_bereichsgewicht(r, 0, 1);
               }))
            << H << QList<int>{1, 1} << QStringList{"2,00", "2,00"};
        // The weights shown for the year are those of the second half, which has one Schulaufgabe;
        // the three of the first half do not carry over. Its total is (4 + 1)/2 = 2,5, and with
        // the decided 2 in the ratio 1 : 2 the year is (2 + 2·2,5)/3 = 7/3.
        QTest::newRow("Schuljahr: die Schulaufgaben des zweiten Halbjahres")
            << Lerngruppe(Aufbau(QStringLiteral("Bayern Gymnasium (GSO § 28)"), 1)
                              .spalte(0, {"2"}, 1, IM_ERSTEN, SA)
                              .spalte(0, {"2"}, 1, IM_ERSTEN, SA)
                              .spalte(0, {"2"}, 1, IM_ERSTEN, SA)
                              .spalte(0, {"4"}, 1, IM_ZWEITEN, SA)
                              .spalte(1, {"1"}, 1, IM_ZWEITEN, QStringLiteral("mündlich"))
                              .entscheide(0, Zeitpunkt::Halbjahr, 2))
            << Zeitpunkt::Schuljahr << QList<int>{1, 1} << QStringList{"2,33"};
    }
    void bayern_gymnasium() {
        QFETCH(Lerngruppe, gruppe);
        QFETCH(Zeitpunkt, zeitpunkt);
        QFETCH(QList<int>, gewichte);
        QFETCH(QStringList, gezeigt);
        const std::vector<Ergebnis> alle = berechne_alle(gruppe, zeitpunkt);
        QStringList texte;
        for (const Ergebnis& e : alle) {
            QList<int> g;
            // The weight in the result is the one used for the calculation, after the rule has
            // been applied, and may differ from the one stored in the rules.
            for (const Bereichsergebnis& b : e.bereiche)
                g.append(b.gewicht);
            QCOMPARE(g, gewichte);
            texte.append(e.gesamt_text);
        }
        QCOMPARE(texte, gezeigt);
    }

    // The year: the half-year's grade and the second half's total in a
    // ratio, or all grades of the year.
    void jahresnote_data() {
        // Each row is computed for the school year. The flags expected are those of the year's
        // result, including what it reports about a half-year's grade that is not decided.
        QTest::addColumn<Lerngruppe>("gruppe");
        QTest::addColumn<QString>("gezeigt");
        QTest::addColumn<int>("vorschlag");
        QTest::addColumn<int>("halbjahresnote"); // 0: none entered
        QTest::addColumn<QStringList>("hinweise");
        const QString POOL = QStringLiteral("Nur schriftlich");
        // The first half has the mean 1,50, which the preset's rounding to the worse grade turns
        // into a suggested 2; the second half has 3,00. The rows change how the two are joined and
        // what was decided.
        auto jahr = [&](Jahresmodus m) {
            return std::move(Aufbau(POOL)
                                 .regeln([m](Regeln& r) { r.jahr = m; })
                                 .note(0, QStringLiteral("2"), 1, IM_ERSTEN)
                                 .note(0, QStringLiteral("1"), 1, IM_ERSTEN)
                                 .note(0, QStringLiteral("3"), 1, IM_ZWEITEN)
                                 .note(0, QStringLiteral("3"), 1, IM_ZWEITEN));
        };
        // Half-year decided 2, second half 3,00.
        QTest::newRow("1 : 2")
            << Lerngruppe(jahr(Jahresmodus::EinsZuZwei).entscheide(0, Zeitpunkt::Halbjahr, 2, "x"))
            << "2,67" << 3 << 2 << QStringList{};
        // The parts are 3/10 and 7/10: 0,3·2 + 0,7·3 = 2,70. For 1 : 2 above it is (2 + 2·3)/3 =
        // 8/3, and for 1 : 1 below 2,50, which falls into the band.
        QTest::newRow("3 : 7") << Lerngruppe(jahr(Jahresmodus::DreiZuSieben)
                                                 .entscheide(0, Zeitpunkt::Halbjahr, 2, "x"))
                               << "2,70" << 3 << 2 << QStringList{};
        QTest::newRow("1 : 1")
            << Lerngruppe(jahr(Jahresmodus::EinsZuEins).entscheide(0, Zeitpunkt::Halbjahr, 2, "x"))
            << "2,50" << 3 << 2 << QStringList{GRENZFALL};
        // Here the four grades are pooled, (2 + 1 + 3 + 3)/4 = 2,25. The decided 5 has no
        // influence, and the result carries no half-year grade.
        QTest::newRow("alle Noten des Jahres")
            << Lerngruppe(jahr(Jahresmodus::AlleNoten).entscheide(0, Zeitpunkt::Halbjahr, 5, "x"))
            << "2,25" << 2 << 0 << QStringList{};
        // The whole suggested grade 2 enters the ratio, not the mean 1,50 behind it, which would
        // give 2,50 instead of 2,67. The flag says that the grade used has not been decided.
        QTest::newRow("Halbjahr nicht entschieden: der Vorschlag steht ein")
            << Lerngruppe(jahr(Jahresmodus::EinsZuZwei)) << "2,67" << 3 << 2
            << QStringList{"Halbjahresnote nicht entschieden"};
        // With nothing to suggest in the first half, its part of the ratio drops out and (3 + 4)/2
        // = 3,50 is the year's total. No flag asks for a decision in this case.
        QTest::newRow("ohne Note im ersten Halbjahr zählt das zweite allein")
            << Lerngruppe(Aufbau(POOL)
                              .note(0, QStringLiteral("3"), 1, IM_ZWEITEN)
                              .note(0, QStringLiteral("4"), 1, IM_ZWEITEN))
            << "3,50" << 4 << 0 << QStringList{GRENZFALL};
        // The decided 4 is the whole total, although the grade behind it is a 3. The flags look at
        // the second half: the area is reported as empty despite the grade from October.
        QTest::newRow("ohne Note im zweiten Halbjahr zählt die Halbjahresnote")
            << Lerngruppe(Aufbau(POOL)
                              .note(0, QStringLiteral("3"), 1, IM_ERSTEN)
                              .entscheide(0, Zeitpunkt::Halbjahr, 4, "mündlich schwach"))
            << "4,00" << 4 << 4 << QStringList{OHNE_SCHRIFTLICH, "weniger als 2 Noten"};
        // The first half stands at 2,50, where this rule suggests nothing, so there is no grade to
        // put in the ratio. The second half counts alone with 4,00, and unlike a half-year without
        // grades the open decision is flagged.
        QTest::newRow("unentschieden und ohne Vorschlag: das zweite allein")
            << Lerngruppe(Aufbau(POOL)
                              .regeln([](Regeln& r) { r.rundung = Rundung::LehrkraftEntscheidet; })
                              .note(0, QStringLiteral("2"), 1, IM_ERSTEN)
                              .note(0, QStringLiteral("3"), 1, IM_ERSTEN)
                              .note(0, QStringLiteral("4"), 1, IM_ZWEITEN)
                              .note(0, QStringLiteral("4"), 1, IM_ZWEITEN))
            << "4,00" << 4 << 0 << QStringList{"Halbjahresnote nicht entschieden"};
    }
    void jahresnote() {
        QFETCH(Lerngruppe, gruppe);
        QFETCH(QString, gezeigt);
        QFETCH(int, vorschlag);
        QFETCH(int, halbjahresnote);
        QFETCH(QStringList, hinweise);
        const Ergebnis e = berechne(gruppe, 0, Zeitpunkt::Schuljahr);
        QCOMPARE(e.gesamt_text, gezeigt);
        QCOMPARE(e.vorschlag.value_or(0), vorschlag);
        // The half-year grade in the result may be a decision or the suggestion standing in for
        // it; 0 also covers the mode that does not use one.
        QCOMPARE(e.halbjahresnote.value_or(0), halbjahresnote);
        QCOMPARE(_hinweise(e), hinweise);
    }

    // The decision beside the suggestion, and "gefährdet".
    void entscheidung_data() {
        // 0 in the second column means that nothing was decided. The flags are then judged by the
        // suggestion.
        QTest::addColumn<Lerngruppe>("gruppe");
        QTest::addColumn<int>("entscheidung");
        QTest::addColumn<QStringList>("hinweise");
        const auto H = Zeitpunkt::Halbjahr;
        // The suggestion is 3 with no flag, so each flag in the rows that use this group comes
        // from the decision. The next group does the same with a suggested 5, which is flagged by
        // itself.
        auto drei = [] {
            return std::move(Aufbau().note(0, QStringLiteral("3")).note(1, QStringLiteral("3")));
        };
        auto fuenf = [] {
            return std::move(Aufbau().note(0, QStringLiteral("5")).note(1, QStringLiteral("5")));
        };
        QTest::newRow("wie vorgeschlagen")
            << Lerngruppe(drei().entscheide(0, H, 3)) << 3 << QStringList{};
        QTest::newRow("abweichend ohne Begründung")
            << Lerngruppe(drei().entscheide(0, H, 2)) << 2 << QStringList{"Begründung fehlt"};
        // A reason of blanks and line breaks counts as none.
        QTest::newRow("abweichend, nur Leerzeichen")
            << Lerngruppe(drei().entscheide(0, H, 2, " \n ")) << 2
            << QStringList{"Begründung fehlt"};
        QTest::newRow("abweichend mit Begründung")
            << Lerngruppe(drei().entscheide(0, H, 2, "mündlich deutlich gesteigert")) << 2
            << QStringList{};
        // The total is 2,50 and the rule makes no suggestion, so there is nothing the 3 could
        // agree with and a reason is required. The first two flags stay after the decision is
        // made.
        QTest::newRow("ohne Vorschlag braucht jede Entscheidung eine Begründung")
            << Lerngruppe(Aufbau()
                              .regeln([](Regeln& r) { r.rundung = Rundung::LehrkraftEntscheidet; })
                              .note(0, QStringLiteral("2"))
                              .note(1, QStringLiteral("3"))
                              .entscheide(0, H, 3))
            << 3 << QStringList{GRENZFALL, "Lehrkraft entscheidet", "Begründung fehlt"};
        // A minimum of 0 removes the flag for too few grades. The decision is kept although there
        // is neither a total nor a suggestion, but it needs a reason.
        QTest::newRow("ohne Note entschieden")
            << Lerngruppe(
                   Aufbau().regeln([](Regeln& r) { r.mindestnoten = 0; }).entscheide(0, H, 3))
            << 3 << QStringList{OHNE_SCHRIFTLICH, OHNE_MUENDLICH, "Begründung fehlt"};
        // A decision takes the place of the suggestion when the flag is set: 5 against a suggested
        // 3 raises it here, and 4 against a suggested 5 clears it two rows further down.
        QTest::newRow("gefährdet durch die Entscheidung")
            << Lerngruppe(drei().entscheide(0, H, 5, "Arbeitsverweigerung im Praktikum")) << 5
            << QStringList{"gefährdet"};
        QTest::newRow("gefährdet durch den Vorschlag")
            << Lerngruppe(fuenf()) << 0 << QStringList{"gefährdet"};
        QTest::newRow("die Entscheidung 4 hebt die Gefährdung auf")
            << Lerngruppe(fuenf().entscheide(0, H, 4, "Referat nachgereicht")) << 4
            << QStringList{};
        // The builder has no call for this date, so it is written into the group directly. Slot 0
        // belongs to the half-year; once the date is there, it is added to the flag's text instead
        // of making a second flag.
        Aufbau mitteilung = fuenf();
        mitteilung.g.schueler[0].mitteilung[0] = QDate(2026, 12, 3);
        QTest::newRow("gefährdet mit Mitteilung an die Eltern")
            << Lerngruppe(mitteilung) << 0
            << QStringList{"gefährdet – Mitteilung an die Eltern am 03.12.2026"};
    }
    void entscheidung() {
        QFETCH(Lerngruppe, gruppe);
        QFETCH(int, entscheidung);
        QFETCH(QStringList, hinweise);
        const Ergebnis e = berechne(gruppe, 0, Zeitpunkt::Halbjahr);
        QCOMPARE(e.entscheidung.value_or(0), entscheidung);
        QCOMPARE(_hinweise(e), hinweise);
        // The other moment is untouched by the half-year's decision.
        QVERIFY(!berechne(gruppe, 0, Zeitpunkt::Schuljahr).entscheidung);
    }

    // The window's steps: a decision keeps the suggestion of its moment and
    // its date, a later one keeps the reason; taking it back leaves no trace.
    void entscheiden() {
        // The mean of 3 and 5 is 4,00, so the suggestion is 4 and the 3 decided below departs from
        // it.
        Lerngruppe g = Aufbau().note(0, QStringLiteral("3")).note(1, QStringLiteral("5"));
        const QDate heute(2027, 1, 25);
        entscheide(g, 0, Zeitpunkt::Halbjahr, 3, heute);
        // The last member is the suggestion at the time of the decision. Reading through
        // operator[] would insert a missing key and upset the isEmpty checks below; here the
        // pupil's entry already exists.
        QCOMPARE(*g.entscheidungen[test::schueler_id(0)][0],
                 (Entscheidung{3, QString(), heute, 4}));
        QCOMPARE(_hinweise(berechne(g, 0, Zeitpunkt::Halbjahr)), QStringList{"Begründung fehlt"});
        // Adds the reason to the stored decision, which clears the one flag there was.
        begruende(g, 0, Zeitpunkt::Halbjahr, QStringLiteral("Projekt überzeugend"));
        QVERIFY(berechne(g, 0, Zeitpunkt::Halbjahr).hinweise.empty());
        // A new decision replaces grade and date but takes over the reason, so the teacher need
        // not type it again after a change.
        entscheide(g, 0, Zeitpunkt::Halbjahr, 2, heute.addDays(1));
        QCOMPARE(g.entscheidungen[test::schueler_id(0)][0]->begruendung,
                 QStringLiteral("Projekt überzeugend"));
        QCOMPARE(g.entscheidungen[test::schueler_id(0)][0]->datum, heute.addDays(1));
        // 7 is no grade and is refused with an exception. The call is aimed at the year, so a
        // leftover entry would be noticed when the map has to be empty below.
        QVERIFY_THROWS_EXCEPTION(Fehler, entscheide(g, 0, Zeitpunkt::Schuljahr, 7, heute));
        // An empty optional takes the decision back. The pupil's key must disappear too, not
        // merely the value in its slot, or the map would not be empty.
        entscheide(g, 0, Zeitpunkt::Halbjahr, std::nullopt, heute);
        QVERIFY(g.entscheidungen.isEmpty());
        // A reason without a decision goes nowhere.
        begruende(g, 0, Zeitpunkt::Schuljahr, QStringLiteral("x"));
        QVERIFY(g.entscheidungen.isEmpty());
    }

    // "+ Note" takes the kind's area and weight; a typed cell loses the
    // white space at its ends, an empty one removes the grade.
    void neue_spalte_und_zelle() {
        // This preset gives a Schulaufgabe the weight 2, so the weight can be seen to come from
        // the rules and not from a general default of 1.
        Lerngruppe g = Aufbau(QStringLiteral("Bayern Realschule"));
        // The new column is returned and not yet part of the group; it is added below, after its
        // cells have been edited.
        Leistung l = neue_leistung(g, QStringLiteral("Schulaufgabe"), IM_ERSTEN);
        QCOMPARE(l.gewicht, 2);
        QCOMPARE(l.bereich, 0);
        QCOMPARE(l.titel, QStringLiteral("Schulaufgabe"));
        // A carriage return is white space too and goes with the blank. What is stored is a code
        // that the calculation accepts, which " 2-\r" would not be.
        setze_note(l, test::schueler_id(0), QStringLiteral(" 2-\r"));
        QCOMPARE(l.noten.value(test::schueler_id(0)), QStringLiteral("2-"));
        // Once trimmed nothing is left, and the entry is removed instead of being stored as an
        // empty text.
        setze_note(l, test::schueler_id(0), QStringLiteral("  "));
        QVERIFY(l.noten.isEmpty());
        // Added before the next column is created, so the second id is compared with one that the
        // group already uses.
        g.leistungen.push_back(l);
        // A kind that the preset does not know is allowed and gets the weight 1.
        const Leistung zweite = neue_leistung(g, QStringLiteral("Gruppenpuzzle"), IM_ZWEITEN);
        QVERIFY(zweite.id != l.id);
        QCOMPARE(zweite.gewicht, 1);
        g.leistungen.push_back(zweite);
        pruefe_lerngruppe(g);
        // In this preset the area depends on the kind: a Stegreifaufgabe belongs to the second
        // area, index 1.
        Lerngruppe gym = Aufbau(QStringLiteral("Bayern Gymnasium (GSO § 28)"));
        QCOMPARE(neue_leistung(gym, QStringLiteral("Stegreifaufgabe"), IM_ERSTEN).bereich, 1);
    }

    // One row per preset with the values in which presets differ. What they have in common is
    // checked once in the test function, so a new preset with other rounding or another band needs
    // further columns.
    void voreinstellungen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bereiche");
        QTest::addColumn<bool>("bayern");
        QTest::addColumn<Tendenz>("tendenz");
        QTest::addColumn<Jahresmodus>("jahr");
        // Each pair is area index and weight: "0/2" means the first area with weight 2. The four
        // pairs follow the order of the kinds in the loop of the test function.
        QTest::addColumn<QString>(
            "vorgaben"); // Schulaufgabe, Klassenarbeit, mündlich, eigenes Wort
        const auto D = Tendenz::Drittel;
        const auto J12 = Jahresmodus::EinsZuZwei, ALLE = Jahresmodus::AlleNoten;
        QTest::newRow("Eigene Gewichtung")
            << "Eigene Gewichtung"
            << "schriftlich 1, mündlich und sonstige 1" << false << D << J12 << "0/1 0/1 1/1 1/1";
        QTest::newRow("Hessen Hauptfach")
            << "Hessen Hauptfach (schriftlich ½)"
            << "schriftlich 1, mündlich und sonstige 1" << false << D << J12 << "0/1 0/1 1/1 1/1";
        // One third written work is stored as the ratio 1 : 2, since 1/(1 + 2) = 1/3; one half is
        // 1 : 1.
        QTest::newRow("Hessen Nebenfach")
            << "Hessen Nebenfach (schriftlich ⅓)"
            << "schriftlich 1, mündlich und sonstige 2" << false << D << J12 << "0/1 0/1 1/1 1/1";
        // Just the Schulaufgabe goes into the first area here; a Klassenarbeit falls under the
        // small ones, unlike in the presets above.
        QTest::newRow("Bayern Gymnasium")
            << "Bayern Gymnasium (GSO § 28)"
            << "große Leistungsnachweise 1, kleine Leistungsnachweise 1" << true << D << J12
            << "0/1 1/1 1/1 1/1";
        QTest::newRow("Bayern Realschule")
            << "Bayern Realschule"
            << "Leistungen 1" << false << D << ALLE << "0/2 0/1 0/1 0/1";
        QTest::newRow("Niedersachsen") << "Niedersachsen (ganze Noten)"
                                       << "schriftlich 1, mündlich und sonstige 1" << false
                                       << Tendenz::Keine << ALLE << "0/1 0/1 1/1 1/1";
        QTest::newRow("Nur schriftlich")
            << "Nur schriftlich"
            << "schriftlich 1" << false << D << J12 << "0/1 0/1 0/1 0/1";
        // Index 0 is the first area that the preset has, not a fixed one for written work. With a
        // single area all kinds land in it.
        QTest::newRow("Nur mündlich")
            << "Nur mündlich"
            << "mündlich und sonstige 1" << false << D << J12 << "0/1 0/1 0/1 0/1";
    }
    void voreinstellungen() {
        QFETCH(QString, name);
        QFETCH(QString, bereiche);
        QFETCH(bool, bayern);
        QFETCH(Tendenz, tendenz);
        QFETCH(Jahresmodus, jahr);
        QFETCH(QString, vorgaben);
        // Checked before the optional is read, so an unknown name in a row fails here instead of
        // reading an empty value.
        QVERIFY(vorlagen().contains(name));
        const Regeln r = *vorlage(name);
        QCOMPARE(r.vorlage, name);
        QVERIFY(!r.geaendert);
        QStringList b;
        for (const Bereich& x : r.bereiche)
            b.append(QStringLiteral("%1 %2").arg(x.name).arg(x.gewicht));
        QCOMPARE(b.join(QStringLiteral(", ")), bereiche);
        QCOMPARE(r.bayern_gso, bayern);
        QCOMPARE(r.tendenz, tendenz);
        QCOMPARE(r.jahr, jahr);
        // What the preset does not name is "Eigene Gewichtung"'s.
        QCOMPARE(r.rundung, Rundung::SchlechtereNote);
        QCOMPARE(r.grenzfall_von, 41);
        QCOMPARE(r.grenzfall_bis, 59);
        QCOMPARE(r.mindestnoten, 2);
        QStringList v;
        // The last word is known to no preset and shows where a kind typed by the teacher ends up.
        for (const QString& art : {QStringLiteral("Schulaufgabe"), QStringLiteral("Klassenarbeit"),
                                   QStringLiteral("mündlich"), QStringLiteral("Gruppenpuzzle")}) {
            const ArtVorgabe a = vorgabe_fuer_art(r, art);
            v.append(QStringLiteral("%1/%2").arg(a.bereich).arg(a.gewicht));
        }
        QCOMPARE(v.join(QLatin1Char(' ')), vorgaben);
        // Each preset must also give a group that passes the general check, not merely the
        // expected single values.
        Lerngruppe g = Aufbau(name);
        pruefe_lerngruppe(g);

        // Edited afterwards: the name stays, with the note.
        Regeln geaendert = r;
        // Works on a copy, so r can still serve as the unedited side of the comparison.
        setze_bereichsgewicht(geaendert, 0, 3);
        QCOMPARE(vorlage_text(r), name);
        // The stored name does not change; the addition is made for display when the rules have
        // been edited. The last check matters for the Gymnasium row, where the flag was set
        // before: editing a weight switches the automatic ratio off.
        QCOMPARE(vorlage_text(geaendert), name + QStringLiteral(" (geändert)"));
        QVERIFY(!geaendert.bayern_gso);
    }

    // "Bayern" is the beginning of two preset names. The lookup needs the full name and returns
    // nothing for a part of it.
    void unbekannte_vorlage() { QVERIFY(!vorlage(QStringLiteral("Bayern")).has_value()); }

    // The school year and its halves.
    void zeitraeume() {
        // The outer ends follow from the school year's text, 1 August to 31 July; the border
        // inside comes from halbjahr_ende. The second half begins on the day after it, so no day
        // is missed or counted twice.
        Lerngruppe g = Aufbau();
        QCOMPARE(zeitraum(g, Abschnitt::ErstesHalbjahr)->von, QDate(2026, 8, 1));
        QCOMPARE(zeitraum(g, Abschnitt::ErstesHalbjahr)->bis, QDate(2027, 1, 31));
        QCOMPARE(zeitraum(g, Abschnitt::ZweitesHalbjahr)->von, QDate(2027, 2, 1));
        QCOMPARE(zeitraum(g, Abschnitt::Schuljahr)->bis, QDate(2027, 7, 31));
        // The text must have four digits, a slash and the two last digits of the following year.
        // "2026/28" has the right form but skips a year; an empty text is refused as well.
        for (const char* falsch : {"2026/28", "2026-27", "26/27", "2026/2027", ""}) {
            g.schuljahr = QString::fromUtf8(falsch);
            QVERIFY2(!zeitraum(g, Abschnitt::Schuljahr), falsch);
        }
        // The two digits wrap at the century: 2099 is followed by 00.
        g.schuljahr = QStringLiteral("2099/00");
        // The border has to move along with the year, as it must lie inside the school year.
        g.halbjahr_ende = QDate(2100, 1, 31);
        QCOMPARE(zeitraum(g, Abschnitt::Schuljahr)->bis, QDate(2100, 7, 31));
        // Ending on the last day of the school year, the first half leaves nothing for the second.
        // The periods are then refused altogether, even the first half asked for here.
        g.halbjahr_ende = QDate(2100, 7, 31); // no second half left
        QVERIFY(!zeitraum(g, Abschnitt::ErstesHalbjahr));
        // The last day of July still belongs to the old school year; one day later the new one
        // begins.
        const Lerngruppe neu = neue_lerngruppe(QDate(2027, 7, 31));
        QCOMPARE(neu.schuljahr, QStringLiteral("2026/27"));
        QCOMPARE(neue_lerngruppe(QDate(2027, 8, 1)).schuljahr, QStringLiteral("2027/28"));
        QCOMPARE(neu.regeln.vorlage, EIGENE_GEWICHTUNG);
        pruefe_lerngruppe(neu);
    }

    // At the limits (500 columns of weight 10, three areas of weight 100,
    // 99 and 97, sums of weights that share no factor) the exact total agrees
    // with the unreduced cross products taken in 128 bits.
    void grenzen_ohne_ueberlauf_data() {
        // The tendency changes the numerators and so how far the fractions can be reduced.
        QTest::addColumn<Tendenz>("tendenz");
        QTest::newRow("⅓") << Tendenz::Drittel;
        QTest::newRow("0,3") << Tendenz::DreiZehntel;
        QTest::newRow("¼") << Tendenz::Viertel;
    }
    void grenzen_ohne_ueberlauf() {
        QFETCH(Tendenz, tendenz);
        // Filled up to the allowed number of pupils; the areas are then replaced directly, since
        // no preset has three.
        Aufbau a(EIGENE_GEWICHTUNG, NOTENBUCH_HOECHSTENS_SCHUELER);
        a.g.regeln.tendenz = tendenz;
        a.g.regeln.bereiche = {
            {QStringLiteral("a"), 100}, {QStringLiteral("b"), 99}, {QStringLiteral("c"), 97}};
        const QStringList codes = {"1",  "1-", "2+", "2",  "2-", "3+", "3", "3-",
                                   "4+", "4",  "4-", "5+", "5",  "5-", "6"};
        // Weighted sums in sixtieths and sums of weights per area, kept for the first pupil
        // alongside the group. They are 128 bits wide because the products below need it.
        Ganz128 summe[3] = {0, 0, 0}, gewicht[3] = {0, 0, 0};
        for (int i = 0; i < NOTENBUCH_HOECHSTENS_LEISTUNGEN; ++i) {
            // The columns go round the three areas, so 500 give 167, 167 and 166.
            const int bereich = i % 3;
            // Sums of weights 1669, 1663 and 1657, all prime.
            int w = 10;
            // Only the first column of each area departs from weight 10: 9 + 166·10 = 1669, 3 +
            // 166·10 = 1663 and 7 + 165·10 = 1657. With equal weights the sums would share factors
            // and the denominators would stay small.
            if (i == 0)
                w = 9;
            else if (i == 1)
                w = 3;
            else if (i == 2)
                w = 7;
            QStringList zeile;
            // The index runs from 0 to 14 and hits a valid code in each cell, so each pupil has a
            // grade in each column. The last term shifts the pattern every five columns.
            for (int s = 0; s < NOTENBUCH_HOECHSTENS_SCHUELER; ++s)
                zeile.append(codes[(i * 7 + s * 3 + i / 5) % 15]);
            a.spalte(bereich, zeile, w);
            // zeile[0] is the first pupil's grade, the one compared below. Reading the optional is
            // fine because the list holds valid codes.
            summe[bereich] += Ganz128(w) * *notenwert_sechzigstel(zeile[0], tendenz);
            gewicht[bereich] += w;
        }
        // Fixes the prime sums. If the limit for columns or the weights change, this fails first
        // and shows that the case no longer tests large denominators.
        QCOMPARE(int(gewicht[0]), 1669);
        QCOMPARE(int(gewicht[1]), 1663);
        QCOMPARE(int(gewicht[2]), 1657);
        const Lerngruppe g = a;
        pruefe_lerngruppe(g);
        const Ergebnis e = berechne(g, 0, Zeitpunkt::Halbjahr);
        QVERIFY(e.gesamt);
        // total = Σ A_i S_i / (60 W_i) / Σ A, over one denominator, unreduced.
        const Ganz128 A[3] = {100, 99, 97};
        // This is 17760 times the three prime sums, about 8,2·10^13. It fits into 64 bits, but the
        // product of two numbers of this size does not.
        const Ganz128 nenner =
            Ganz128(60) * (A[0] + A[1] + A[2]) * gewicht[0] * gewicht[1] * gewicht[2];
        const Ganz128 zaehler = A[0] * summe[0] * gewicht[1] * gewicht[2] +
                                A[1] * summe[1] * gewicht[0] * gewicht[2] +
                                A[2] * summe[2] * gewicht[0] * gewicht[1];
        // Two fractions are equal when their cross products are, so the reduced result can be
        // compared with the unreduced one without dividing.
        QVERIFY(Ganz128(e.gesamt->zaehler) * nenner == zaehler * Ganz128(e.gesamt->nenner));
        // Rounds half up in whole numbers: 100·z/n + 1/2 is (200·z + n)/(2·n), cut off by the
        // division. For 501/200 that is 100400/400 = 251.
        QCOMPARE(hundertstel(*e.gesamt),
                 std::int64_t((Ganz128(200) * zaehler + nenner) / (Ganz128(2) * nenner)));
        // Every pupil of the largest group is computed.
        const std::vector<Ergebnis> alle = berechne_alle(g, Zeitpunkt::Schuljahr);
        // All columns are dated in October, so the year rests on the first half's suggestion for
        // each pupil. The loop asks for a grade or the flag that explains why there is none.
        QCOMPARE(int(alle.size()), NOTENBUCH_HOECHSTENS_SCHUELER);
        for (const Ergebnis& x : alle)
            QVERIFY(x.vorschlag.has_value() || x.hat(HinweisArt::LehrkraftEntscheidet));
    }
};

// The generated moc file is included after this line because the class with Q_OBJECT is declared
// in a source file and not in a header.
ZW_TEST_MAIN(TestNotenbuch)
#include "test_notenbuch.moc"
