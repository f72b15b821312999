// A file, or one part of it: the byte range of a section that a reader takes as a file of its
// own (the sections of a COMTRADE combined file). A plain path names the whole file.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

struct FilePart {
    std::string path;
    long long offset = 0;   // first byte of the part
    long long length = -1;  // bytes of the part; -1: to the end of the file

    FilePart() = default;
    FilePart(std::string wholeFile) : path(std::move(wholeFile)) {}
    FilePart(const char* wholeFile) : path(wholeFile) {}
    FilePart(std::string file, long long first, long long bytes)
        : path(std::move(file)), offset(first), length(bytes) {}

    bool WholeFile() const { return offset == 0 && length < 0; }
};

// Opens the part for binary reading, positioned at its first byte; null when the file cannot be
// opened or the part's start cannot be reached. `size` is the part's size as far as the file
// holds it, `sizeKnown` whether it could be found (always for a part of a file: reaching the
// part needs a file that can seek).
std::FILE* OpenFilePart(const FilePart& part, long long& size, bool& sizeKnown);
