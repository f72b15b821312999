// The companion files of a recording, named from its configuration file.
#pragma once

#include "analysis/call_options.h"

namespace velkorn::analysis {

// From paths.CfgPath, the .dat, .inf, .ext, .rpt, .txt and .xml beside it (the files that are
// read in whatever letter case they exist); false, with nothing formed, for a path that ends
// neither in .CFG nor in .cff (in any case).
bool MakeCompanionPaths(CompanionPaths& paths);

}  // namespace velkorn::analysis
