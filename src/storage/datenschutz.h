#pragma once

namespace zw {

// At start: the data directory and the program's own files and folders in it
// (the tables, logs, overview, documents, the class sheets' folder and its
// files, and their locks, journal and temporary files) become the owner's
// only (folders 0700, files 0600), as this version writes them; earlier
// versions left them readable by every account. Anything else in the folder
// is left alone, and nothing outside it is touched.
void schuetze_datenverzeichnis();

} // namespace zw
