#include "comtrade/field_split.h"

namespace velkorn::comtrade {

// Configuration lines are consumed field by field: the current field is FieldBefore of the
// rest of the line, and the rest becomes FieldAfter of itself. Once no separator is left the
// rest stays whole, so a short line repeats its last field for every missing one.
std::string_view FieldBefore(std::string_view text, char separator) {
    const std::size_t sep = text.find(separator);
    return sep == std::string_view::npos ? text : text.substr(0, sep);
}

std::string_view FieldAfter(std::string_view text, char separator) {
    const std::size_t sep = text.find(separator);
    return sep == std::string_view::npos ? text : text.substr(sep + 1);
}

}  // namespace velkorn::comtrade
