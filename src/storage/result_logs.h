#pragma once

#include <QString>

#include <vector>

namespace zw {

// Appends one record (date-time stamp of the moment of writing, then the
// arguments in their order) to the points result log EXPORT_FILE. The header
// row is written only by the append that creates the file, and a new log
// appears with header and record at once. A record follows a torn last record
// on a fresh line. Only a regular file is appended to. Several instances of
// the program may append at once: each record lands whole, in one write, and
// only a record that really was torn gets a line end in front (an instance
// waits up to 2 s for another's append, else it fails and writes nothing).
// Arguments are written as given; the number by zahl_text. Throws Fehler
// naming the file; a failed append leaves the log as it was.
void schreibe_csv_zeile(const QString& name, const QString& fach, double punkte,
                        const QString& note, const QString& beschreibung);

// The same for the dictation result log DIKTAT_EXPORT_FILE.
void diktat_csv_zeile(const QString& name, const QString& thema, const QString& art, double fehler,
                      const QString& note, const QString& beschreibung);

// One record of a whole class test (see schreibe_csv_zeilen).
struct PunkteDatensatz {
    QString name, fach;
    double punkte = 0;
    QString note, beschreibung;
};
struct DiktatDatensatz {
    QString name, thema, art;
    double fehler = 0;
    QString note, beschreibung;
};

// Appends all records with one stamp in one write under the same lock as a
// single append: all of them land, or none (a failure leaves the log as it
// was). Nothing is written for an empty list. Throws Fehler naming the file.
void schreibe_csv_zeilen(const std::vector<PunkteDatensatz>& datensaetze);
void diktat_csv_zeilen(const std::vector<DiktatDatensatz>& datensaetze);
// The same with the stamp `stempel` ("dd.MM.yyyy HH:mm") on every record
// instead of the moment of writing: the class sheet stamps its records with
// the test's date.
void schreibe_csv_zeilen(const std::vector<PunkteDatensatz>& datensaetze, const QString& stempel);
void diktat_csv_zeilen(const std::vector<DiktatDatensatz>& datensaetze, const QString& stempel);

// Appends, resets and deletes of a result log take the log's lock
// (plattform::PfadSperre) for their whole step, so none of them falls
// between the steps of another: a record reported as saved is in the live
// log or in the copy that went to the trash, never lost.

// Resets the dictation result log: the log goes to the trash (`papierkorb`)
// or stays where it is, and then holds only its header row. Throws Fehler
// naming the file: when the move fails, nothing changed; when the header row
// can't be written after the move, the description says that the results
// are in the trash.
void setze_diktat_csv_zurueck(bool papierkorb);

// Removes the result log `dateiname` (EXPORT_FILE or DIKTAT_EXPORT_FILE):
// to the trash (`papierkorb`) or for good. Throws Fehler naming the file;
// the log then stays.
void entferne_protokoll(const char* dateiname, bool papierkorb);

} // namespace zw
