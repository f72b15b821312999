// The tool's terminal: whether stderr is one that can show a progress line, rewritten in place
// with a carriage return and the erase-line sequence.
#pragma once

// True when stderr is a terminal that understands the erase-line sequence.
bool StderrIsTerminal();
