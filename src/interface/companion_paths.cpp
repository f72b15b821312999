// Companion file names: every file of a recording lies beside its configuration file, with
// the same drive, directory and base name and its own lower-case extension.
#include <string>

#include "interface/fault_analyzer.h"
#include "platform/path_lookup.h"
#include "platform/path_split.h"

bool CFaultAnalyzer::MakeCompanionPaths() {
    const SplitPathParts parts = SplitPath(CfgPath);
    std::string upper = parts.extension;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (upper != ".CFG") return false;

    DatPath = JoinPath(parts, ".dat");
    RptPath = JoinPath(parts, ".rpt");
    ExtPath = JoinPath(parts, ".ext");
    InfPath = JoinPath(parts, ".inf");
    TxtPath = JoinPath(parts, ".txt");
    XmlPath = JoinPath(parts, ".xml");
    // The files that are read may carry their extension in any letter case (REC001.DAT).
    DatPath = ExistingPathIgnoringCase(DatPath);
    InfPath = ExistingPathIgnoringCase(InfPath);
    ExtPath = ExistingPathIgnoringCase(ExtPath);
    return true;
}
