// The names of a recording's files as the library forms them (its one naming rule, through its
// exports), and the parts of a path the tool shows.
#pragma once

#include <optional>
#include <string>

// True when the path names a recording: it ends in ".CFG" or ".cff" (a combined file) in any
// letter case.
bool HasRecordingExtension(const std::string& cfgPath);
// The file beside the recording with another extension (".rpt", ".inf", ...), as the library
// names it; for a path that is not a recording's, the path with its extension replaced.
std::string CompanionPath(const std::string& cfgPath, const std::string& extension);
// The existing file beside the recording that the library reads for that extension (in any
// letter case of its extension), if there is one.
std::optional<std::string> FindCompanion(const std::string& cfgPath, const std::string& extension);
// The .ddt file of a double-ended location beside the local or the remote recording.
std::string DdtPath(const std::string& localCfg, const std::string& remoteCfg, bool besideRemote);
// The last component of a path.
std::string BaseNameOf(const std::string& path);
// The folder of a path with its trailing separator ("" for a bare name).
std::string FolderOf(const std::string& path);
