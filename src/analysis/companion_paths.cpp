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

namespace {

// The files a call reads, found in whatever letter case their extension exists.
bool IsReadExtension(std::string_view extension) {
    return extension == ".dat" || extension == ".inf" || extension == ".ext" || extension == ".dmf";
}

}  // namespace

std::optional<std::string> CompanionPathOf(const std::string& cfgPath, std::string_view extension) {
    const SplitPathParts parts = SplitPath(cfgPath);
    std::string upper = parts.extension;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // A combined file (.cff) names the same companions; its data lie inside it.
    if (upper != ".CFG" && upper != ".CFF") return std::nullopt;
    const std::string path = JoinPath(parts, std::string(extension));
    // The files that are read may carry their extension in any letter case (REC001.DAT).
    return IsReadExtension(extension) ? ExistingPathIgnoringCase(path) : path;
}

bool MakeCompanionPaths(CompanionPaths& paths) {
    const auto named = [&](const char* extension) { return *CompanionPathOf(paths.CfgPath, extension); };
    if (!CompanionPathOf(paths.CfgPath, ".rpt")) return false;
    paths.DatPath = named(".dat");
    paths.RptPath = named(".rpt");
    paths.ExtPath = named(".ext");
    paths.InfPath = named(".inf");
    paths.DmfPath = named(".dmf");
    paths.TxtPath = named(".txt");
    paths.XmlPath = named(".xml");
    return true;
}

}  // namespace velkorn::analysis
