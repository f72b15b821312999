// The files that belong to a recording, beside its configuration file: the names the library
// forms (same folder and base name, lower-case extension) and the recorder configuration files
// it looks for (whatever the letter case of their extension).
#pragma once

#include <optional>
#include <string>

// True when the path names a recording: it ends in ".CFG" or ".cff" (a combined file) in any
// letter case.
bool HasRecordingExtension(const std::string& cfgPath);
// The path with its extension (from the last dot of the last component) replaced.
std::string CompanionPath(const std::string& cfgPath, const std::string& extension);
// The last component of a path.
std::string BaseNameOf(const std::string& path);
// The folder of a path with its trailing separator ("" for a bare name).
std::string FolderOf(const std::string& path);
// An existing file beside the recording whose name is the recording's base name and the
// extension in any letter case.
std::optional<std::string> FindCompanion(const std::string& cfgPath, const std::string& extension);
