#include "analysis/fault_analyzer.h"

// Configuration lines are consumed field by field: the current field is FieldBefore of the
// rest of the line, and the rest becomes FieldAfter of itself. Once no separator is left the
// rest stays whole, so a short line repeats its last field for every missing one.
std::string_view CFaultAnalyzer::FieldBefore(std::string_view text) const {
    const std::size_t sep = text.find(recording.Separator);
    return sep == std::string_view::npos ? text : text.substr(0, sep);
}

std::string_view CFaultAnalyzer::FieldAfter(std::string_view text) const {
    const std::size_t sep = text.find(recording.Separator);
    return sep == std::string_view::npos ? text : text.substr(sep + 1);
}
