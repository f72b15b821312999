// The standard streams of the programs around the library (the tool, the synthesiser), set up so
// that every platform writes the same bytes: UTF-8 text, lines ending in a line feed.
#pragma once

// Once, before anything is written.
void PrepareStandardStreams();
