// The recordings under a set of folders: every regular file whose name ends in .CFG or .cff
// (a combined file) in any letter case, found recursively (symbolic links to folders are not followed), in
// byte order of their paths so that every run lists them alike.
#pragma once

#include <string>
#include <vector>

struct FoundRecording {
    std::string cfgPath;   // as found (root + relative path)
    std::string root;      // the folder it was found under, as given
    std::string relative;  // its path relative to that folder
};

// False with a message when a folder cannot be read. A .CFG or .cff file given instead of a
// folder is taken as itself.
bool FindRecordings(const std::vector<std::string>& roots, std::vector<FoundRecording>& found,
                    std::string& error);
