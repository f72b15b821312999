/*
 * Forms the rotated file's name and sends trace lines through the platform's capped append.
 */
#include "platform/trace_file.h"

std::string RotatedTracePath(const std::string& path) {
    const std::size_t name = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot in a directory name is no extension: a.b/log becomes a.b/log.1.
    if (dot == std::string::npos || (name != std::string::npos && dot < name)) return path + ".1";
    return path.substr(0, dot) + ".1" + path.substr(dot);
}

bool AppendPhaseTrace(std::string_view line) {
    return AppendCappedLine(PhaseTracePath(), line, kPhaseTraceCap);
}
