// Where the library writes the files of the recordings one command analyses. The library writes
// its reports (.rpt, .txt, .xml, .ddt) beside the .CFG it is given; to leave a read-only archive
// untouched, the recording's files are staged in another folder (linked or copied, see
// mirror_tree.h) and the staged .CFG is analysed instead: under an --out folder, or in a private
// temporary folder that is removed with this object.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

enum class OutputPlace {
    BesideRecording,  // the recording itself is analysed
    OutFolder,        // staged under the folder given with --out
    PrivateFolder,    // staged in a temporary folder, removed afterwards
};

class StagedRecordings {
  public:
    StagedRecordings() = default;
    ~StagedRecordings();
    StagedRecordings(const StagedRecordings&) = delete;
    StagedRecordings& operator=(const StagedRecordings&) = delete;

    // Stages the recordings for place (outFolder is the --out folder). Several recordings are
    // staged as batch mirrors a tree: each in the sub-folder that its own folder has below the
    // folder common to them, so that recordings of one name in different folders never meet.
    // False with a message when a folder cannot be created or a file cannot be staged.
    bool Stage(const std::vector<std::string>& cfgPaths, OutputPlace place, const std::string& outFolder,
               std::string& error);
    // The .CFG to analyse in place of the i-th recording (the recording itself beside it).
    const std::string& Path(size_t i) const { return staged_[i]; }
    // text with each staged path named by the recording's own path, for messages about it.
    std::string AsGiven(std::string text) const;

  private:
    std::vector<std::string> given_;
    std::vector<std::string> staged_;
    std::string privateFolder_;
};

// The sub-path of each recording below the folder common to all of them (with one recording,
// its base name alone), with '/' between folders; paths are made absolute first.
std::vector<std::string> PathsBelowCommonFolder(const std::vector<std::string>& cfgPaths);

// Where a command's --out option puts the library's files: under its folder when given, else
// withoutOut. False with a message when the folder is named empty.
bool OutputPlaceOf(const ParsedArgs& args, OutputPlace withoutOut, OutputPlace& place, std::string& folder,
                   std::string& error);
