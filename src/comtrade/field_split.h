// Fields of a configuration line, split at the recording's field separator.
#pragma once

#include <string_view>

namespace velkorn::comtrade {

// The text before the first separator, or the whole text when it holds none.
std::string_view FieldBefore(std::string_view text, char separator);
// The text after the first separator, or the whole text when it holds none.
std::string_view FieldAfter(std::string_view text, char separator);

}  // namespace velkorn::comtrade
