// Text for XML character data and attribute values: the five characters with a meaning in
// markup as their references. Used by every document the tool writes (pictures, pages, models).
#pragma once

#include <string>

std::string XmlEscape(const std::string& text);
