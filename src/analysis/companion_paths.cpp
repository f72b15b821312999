// Companion file names: every file of a recording lies beside its configuration file (or its
// combined file), with the same drive, directory and base name and its own lower-case
// extension.
#include "analysis/companion_paths.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/path_lookup.h"
#include "platform/path_split.h"

namespace velkorn::analysis {

std::optional<std::string> CompanionPathOf(const std::string& cfgPath, std::string_view extension,
                                           bool existing) {
    const SplitPathParts parts = SplitPath(cfgPath);
    std::string upper = parts.extension;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // A combined file (.cff) names the same companions; its data lie inside it.
    if (upper != ".CFG" && upper != ".CFF") return std::nullopt;
    const std::string path = JoinPath(parts, std::string(extension));
    // The files that are read may carry their extension in any letter case (REC001.DAT).
    return existing ? ExistingPathIgnoringCase(path) : path;
}

bool MakeCompanionPaths(CompanionPaths& paths) {
    if (!CompanionPathOf(paths.CfgPath, ".rpt", false)) return false;
    const auto read = [&](const char* extension) { return *CompanionPathOf(paths.CfgPath, extension, true); };
    const auto written = [&](const char* extension) {
        return *CompanionPathOf(paths.CfgPath, extension, false);
    };
    paths.DatPath = read(".dat");
    paths.RptPath = written(".rpt");
    paths.ExtPath = read(".ext");
    paths.InfPath = read(".inf");
    paths.DmfPath = read(".dmf");
    paths.TxtPath = written(".txt");
    paths.XmlPath = written(".xml");
    return true;
}

}  // namespace velkorn::analysis
