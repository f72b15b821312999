// The lines of a recording's configuration as the tool quotes them in its messages: the .CFG
// file, or the CFG section of a combined file (.cff).
#pragma once

#include <optional>
#include <string>

struct QuotedLine {
    int number = 0;  // 1-based line of the file
    std::string text;
};

// The data file type line (the line after the two time stamps), found by the counts of the
// lines before it; nothing when the configuration cannot be read or ends before it.
std::optional<QuotedLine> FileTypeLine(const std::string& cfgPath);

// The message's note on a quoted line: `line 17 of REC.CFG reads "FLOAT64"`.
std::string QuotedLineNote(const std::string& cfgPath, const QuotedLine& line);
