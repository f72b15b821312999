// Companion file names: every file of a recording lies beside its configuration file (or its
// combined file), with the same drive, directory and base name and its own lower-case
// extension.
#include "analysis/companion_paths.h"

#include <string>

#include "platform/path_lookup.h"
#include "platform/path_split.h"

namespace velkorn::analysis {

bool MakeCompanionPaths(CompanionPaths& paths) {
    const SplitPathParts parts = SplitPath(paths.CfgPath);
    std::string upper = parts.extension;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // A combined file (.cff) names the same companions; its data lie inside it.
    if (upper != ".CFG" && upper != ".CFF") return false;

    paths.DatPath = JoinPath(parts, ".dat");
    paths.RptPath = JoinPath(parts, ".rpt");
    paths.ExtPath = JoinPath(parts, ".ext");
    paths.InfPath = JoinPath(parts, ".inf");
    paths.DmfPath = JoinPath(parts, ".dmf");
    paths.TxtPath = JoinPath(parts, ".txt");
    paths.XmlPath = JoinPath(parts, ".xml");
    // The files that are read may carry their extension in any letter case (REC001.DAT).
    paths.DatPath = ExistingPathIgnoringCase(paths.DatPath);
    paths.InfPath = ExistingPathIgnoringCase(paths.InfPath);
    paths.ExtPath = ExistingPathIgnoringCase(paths.ExtPath);
    paths.DmfPath = ExistingPathIgnoringCase(paths.DmfPath);
    return true;
}

}  // namespace velkorn::analysis
