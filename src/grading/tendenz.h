#pragma once

#include <QString>

#include <array>
#include <optional>

namespace zw {

// What a "+" or "−" beside a grade is worth. Grade values are counted in
// sixtieths of a grade, so each of these is a whole number and no mean is
// ever decided on a float: 0, ¼ (15), 0.3 (18) or ⅓ (20).
enum class Tendenz { Keine, Viertel, DreiZehntel, Drittel };

inline constexpr int SECHZIGSTEL = 60;

// The one table of tendency values, in sixtieths, in the order of the enum.
inline constexpr std::array<int, 4> TENDENZ_SECHZIGSTEL = {0, 15, 18, 20};

constexpr int tendenz_sechzigstel(Tendenz t) {
    return TENDENZ_SECHZIGSTEL[std::size_t(t)];
}

// The tendency's name as the rules show it: "keine", "¼", "0,3", "⅓".
QString tendenz_text(Tendenz t);

// The value in sixtieths of one of the 15 codes of the points road ("1",
// "1-", "2+", …, "5-", "6"): "n" counts n × 60, "n+" n × 60 − t, "n-"
// n × 60 + t; "6" has no tendency. Any other text gives nullopt.
std::optional<int> notenwert_sechzigstel(const QString& code, Tendenz t);

} // namespace zw
