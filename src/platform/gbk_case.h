// Letter case of GBK texts (unit texts of the recorder configuration). Only the ASCII letters
// change; the two bytes of a double-byte character stay as they are, although a trail byte may
// lie in the range of the ASCII lower-case letters.
#pragma once

#include <string>
#include <string_view>

std::string UpperCaseGbk(std::string_view text);
