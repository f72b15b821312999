#include "terminal.h"

#include <unistd.h>

// The streams already carry bytes unchanged; a terminal takes the erase-line sequence.
void PrepareStandardStreams() {}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }
