#pragma once

// What the program needs from the operating system, in its own words, with
// the promise each operation keeps written above it:
//   ergebnis.h  how an operation ended;
//   dateien.h   reading, appending and the lock of a path;
//   ersetzen.h  creating and replacing whole files, sets of them, and the
//               start's clean-up;
//   ordner.h    folders, the desktop's trash and the process;
//   instanz.h   whether another instance runs on the data folder;
//   namen.h     the names of the program's temporary files (no system call).
// The implementation for Linux and other Unix systems is in the files unix_*.cpp
// (shared internals in unix_intern.h); a port to another system
// adds its own files beside them and selects them in this folder's
// CMakeLists.txt. No other file of the program calls the system's file
// functions directly.
//
// Durability: "synced" means the bytes were handed to the disk (fsync or
// fdatasync) and the disk reported success, so a power cut right after the
// call keeps them. Names put into a folder are synced with the folder.

#include "plattform/dateien.h"
#include "plattform/ergebnis.h"
#include "plattform/ersetzen.h"
#include "plattform/instanz.h"
#include "plattform/namen.h"
#include "plattform/ordner.h"
