#pragma once

// The names of the program's temporary files (see plattform.h). No system
// call: the same rule on every operating system.

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace zw::plattform {

// A save writes its new content to a temporary file beside the target and
// renames it over the target at the end (see Ersatzdatei, lege_exklusiv_an).
// That file is named
//
//     ".<target's name>.zw-tmp-XXXXXX"     (XXXXXX: six letters or digits)
//
// hidden by the leading dot and marked by ".zw-tmp-", a name no person gives
// a copy of a file. So the start's clean-up can tell the program's own
// leftovers from a teacher's copies such as "noten_export_demo.csv.backup"
// or "….csv.Kopie1", which the older pattern "<name>.XXXXXX" could not. A
// target's name so long that the temporary name would pass the file
// systems' limit of 255 bytes is cut (before a character, never inside one).
inline constexpr char TEMPORAER_KENNUNG[] = ".zw-tmp-";
inline constexpr int TEMPORAER_ENDUNG_LAENGE = 6;
inline constexpr int NAME_HOECHSTENS = 255;

// The temporary name for the target's file name `ziel_name` (no folder) with
// `endung`: six letters or digits, or "XXXXXX" as a template for mkstemp.
QByteArray temporaerer_name(QByteArrayView ziel_name, QByteArrayView endung);

// Six random letters or digits.
QByteArray zufallsendung();

// The target's file name (cut as above when it was long) if `name` is a
// temporary name of the program's, else nullopt.
std::optional<QByteArray> ziel_des_temporaeren_namens(QByteArrayView name);

// Whether `name` is "<ziel_name>.XXXXXX", the pattern of earlier versions.
// Only a journal an earlier version left is trusted with such a name (it is
// completed once); the clean-up never takes one: teachers' copies look alike.
bool ist_alter_temporaerer_name(QByteArrayView name, QByteArrayView ziel_name);

} // namespace zw::plattform
