// The companion files of a recording, named from its configuration file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/call_options.h"

namespace velkorn::analysis {

// From paths.CfgPath, the .dat, .inf, .ext, .rpt, .txt and .xml beside it (the files that are
// read in whatever letter case they exist); false, with nothing formed, for a path that ends
// neither in .CFG nor in .cff (in any case).
bool MakeCompanionPaths(CompanionPaths& paths);

// The one naming rule: the file beside cfgPath with the same drive, directory and base name and
// the extension given (lower case); with existing, the file of that name in whatever letter case
// of its extension exists, as a call finds the files it reads. Nothing for a path that ends
// neither in .CFG nor in .cff.
std::optional<std::string> CompanionPathOf(const std::string& cfgPath, std::string_view extension,
                                           bool existing);

}  // namespace velkorn::analysis
