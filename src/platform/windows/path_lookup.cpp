#include "platform/path_lookup.h"

// Windows file systems already compare names without regard to letter case.
std::string ExistingPathIgnoringCase(const std::string& path) { return path; }
