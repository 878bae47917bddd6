#pragma once

// The files of the data directory, in one list: what each is, whether the
// start's clean-up knows it and whether a delete command of the program
// removes it. The start's clean-up and the privacy page read it; the
// README's table of the data directory is checked against it by a test.

#include <QString>

#include <span>

namespace zw {

struct DatenordnerEintrag {
    enum class Art {
        Tabelle,       // a grading table (JSON), replaced whole
        Protokoll,     // a result log (CSV), appended to
        Uebersicht,    // one of the total overview's files, replaced as one set
        Journal,       // names the overview's new files while they take their places
        Dokument,      // a PDF written when the teacher asks for it
        Einstellungen, // a settings file (JSON), replaced whole
        Ordner,        // a folder of the program's files (named `muster`)
        Sperrdateien,  // "<file>.sperrdatei": the lock of a path, never removed
        Instanzsperre, // held by every running instance (shared), never removed
    };
    const char* name; // the file's name; for Sperrdateien the pattern "*.sperrdatei"
    Art art;
    // The start removes the temporary files of its saves that a kill left
    // (of a folder: of the files in it); of the journal: completes its set.
    bool aufraeumen;
    // A command of the program deletes it (moves it to the trash).
    bool loeschbefehl;
    const char* muster = nullptr; // of a folder: its files' names (a regular expression)
    // What it holds, in German for the teacher (UTF-8): the privacy page
    // lists every file with it.
    const char* inhalt = nullptr;
};

// Every file and folder the program writes into the data directory.
std::span<const DatenordnerEintrag> datenordner_dateien();

// Called at start, after the data directory was made: completes the
// overview's set that a kill cut short (plattform::vollende_journal, with the
// overview's files as the only targets a journal may name; a journal that
// names anything else is removed with a line on the console and nothing it
// names is touched), then removes the program's temporary files (see
// plattform/namen.h) that no running save holds: those of the list's files
// in the data directory and in its folders, and any in the folders the
// program remembers (einstellungsdatei.h), where the teacher saved
// workbooks. Nothing else is touched, no folder is searched below its own
// files. Returns how many were removed.
int entferne_temporaere_reste_im_datenverzeichnis();

} // namespace zw
