// Finding a recording's companion file the way the recorder's host file system does: names
// compare without regard to letter case there, so a REC001.DAT beside REC001.CFG is the data
// file even where the file system itself distinguishes case.
#pragma once

#include <string>

// The path itself when it names an existing file; otherwise the existing file of the same
// directory whose name equals the path's last component ignoring ASCII letter case (the first
// in name order when several do); otherwise the path unchanged.
std::string ExistingPathIgnoringCase(const std::string& path);
