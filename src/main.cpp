/*
 * Passes the command line to zw::main and returns its result.
 */
#include "ui/anwendung.h"

int main(int argc, char** argv) {
    return zw::main(argc, argv);
}
