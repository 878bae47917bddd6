#pragma once

#include <QString>

namespace zw {

// File names in the data directory.
inline constexpr char CONFIG_FILE[] = "noten_schluessel.json";
inline constexpr char DIKTAT_CONFIG_FILE[] = "diktat_schluessel.json";
inline constexpr char EXPORT_FILE[] = "noten_export_demo.csv";
inline constexpr char DIKTAT_EXPORT_FILE[] = "diktat_export_demo.csv";
inline constexpr char GESAMT_CSV_FILE[] = "gesamt_export_demo.csv";
inline constexpr char GESAMT_PDF_FILE[] = "gesamt_export_demo.pdf";
// The overview as a spreadsheet workbook with typed cells, written with the two above.
inline constexpr char GESAMT_XLSX_FILE[] = "gesamt_export_demo.xlsx";
// Names the overview's new files while they take their places (see
// schreibe_dateisatz); only there after a kill in that moment.
inline constexpr char GESAMT_JOURNAL_FILE[] = "gesamt_export_demo.journal";
// The grading tables as documents, written when the teacher asks for them.
inline constexpr char NOTENSCHLUESSEL_PDF_FILE[] = "notenschluessel.pdf";
inline constexpr char DIKTATGRENZEN_PDF_FILE[] = "diktatgrenzen.pdf";
// The class sheet's files: its page and slips, its settings file, and the
// folder of the saved sheets, each "<yyyy-MM-dd>_<id>.json"
// (KLASSENARBEIT_DATEI_MUSTER).
inline constexpr char KLASSENARBEIT_PDF_FILE[] = "klassenarbeit.pdf";
inline constexpr char EINLEGER_PDF_FILE[] = "klassenarbeit_einleger.pdf";
inline constexpr char KLASSENARBEIT_EINSTELLUNGEN_FILE[] = "klassenarbeit_einstellungen.json";
inline constexpr char KLASSENARBEITEN_ORDNER[] = "klassenarbeiten";
inline constexpr char KLASSENARBEIT_DATEI_MUSTER[] = "^\\d{4}-\\d{2}-\\d{2}_[0-9a-f]{8}\\.json$";
// The folder of the gradebooks: one file "<id>.json" per learning group
// (no typed text in a path).
inline constexpr char NOTENBUECHER_ORDNER[] = "notenbuecher";
inline constexpr char NOTENBUCH_DATEI_MUSTER[] = "^[0-9a-f]{8}\\.json$";
// What the program remembers between runs (see common/einstellungsdatei.h).
inline constexpr char EINSTELLUNGEN_FILE[] = "einstellungen.json";
// Every running instance holds a shared lock on this file; a restore holds it
// alone (see plattform/instanz.h).
inline constexpr char INSTANZ_SPERRDATEI[] = "zensurwerk.laeuft";

// The data directory ".zensurwerk_demo" in the user's home directory. Read
// anew on every call, so it follows HOME.
QString config_dir();

// Path of a file in the data directory.
QString datenpfad(const char* dateiname);

// Creates the data directory with missing parents unless it exists, the
// directory itself for its owner only (0700). Throws Fehler with a German
// description naming the folder.
void erstelle_datenverzeichnis();

// The desktop's folder variables (XDG_DATA_HOME and its kin) hold absolute
// paths only: the base directory rules say to ignore a relative one, and so
// does the program. Qt takes it as it is, below the working directory (the
// trash would be made there). Removes such values from the process's
// environment; called at start-up, before any thread runs.
void ignoriere_relative_xdg_ordner();

// The folder with the program's resources ("logo.png", "changelog.txt"):
// beside the program, else the installed share folder (found relative to the
// program first, then at its configured absolute place).
QString base_dir();
QString logo_path();
// Tests point the resource folder elsewhere; an empty text restores the default.
void setze_base_dir(const QString& ordner);

} // namespace zw
