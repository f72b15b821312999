// The tool's terminal: whether stderr is one that can show a progress line (rewritten in place
// with a carriage return and the erase-line sequence), and the standard streams set up so that
// every platform writes the same bytes (UTF-8 text, lines ending in a line feed).
#pragma once

// Once, before anything is written.
void PrepareStandardStreams();
// True when stderr is a terminal that understands the erase-line sequence.
bool StderrIsTerminal();
