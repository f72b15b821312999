/*
 * Turns the raw text of .inf values into elements, numbers and names for the section readers.
 * Lists are cut either from the left, one element per SplitField call, or from the right, where
 * TakeElementsFromRight feeds TakeIntsFromRight and that feeds TakeInfCtChannels. Nothing is kept
 * between calls: the place of a section walk belongs to the caller, and elements taken from the
 * right are views into the caller's text, which must outlive them.
 */
#include "config/inf_value_syntax.h"

#include <algorithm>
#include <utility>

#include "platform/gbk_field.h"
#include "platform/ini_file.h"
#include "platform/number_parse.h"

namespace velkorn::config {

// A trailing separator yields one more, empty element: "1," gives "1" with true, then "" with
// false. The field of the false call still counts as an element.
bool SplitField(std::string& rest, std::string& field, char separator) {
    const std::size_t at = rest.find(separator);
    if (at == std::string::npos) {
        std::string last;
        last.swap(rest);
        field = std::move(last);
        return false;
    }
    std::string before = rest.substr(0, at);
    rest.erase(0, at + 1);
    field = std::move(before);
    return true;
}

bool NextSectionLine(const std::string& sectionText, bool restart, std::size_t& position, std::string& line) {
    if (restart) position = 0;
    // The walk never passes the section buffer, whatever text it is given.
    const std::size_t end = std::min(sectionText.size(), IniFile::kSectionBufferSize - 1);
    // After the last entry the position can lie one past the end, so this test comes before the
    // search.
    if (position >= end) return false;
    std::size_t stop = sectionText.find('\0', position);
    if (stop == std::string::npos || stop > end) stop = end;
    if (stop == position) return false;  // the empty string that ends the list
    line.assign(sectionText, position, stop - position);
    position = stop + 1;
    return true;
}

std::string InfSectionName(const char* prefix, int counter) { return prefix + std::to_string(counter); }

// "7,1,2,3,4" with n = 4 gives 4, 3 and 2 from the right and leaves "7,1" uncut for slot 0.
InfRightElements TakeElementsFromRight(std::string_view value, int n) {
    InfRightElements out;
    if (n < 1 || n > 4) return out;
    std::string_view rest = value;
    for (int k = n - 1; k >= 1; --k) {
        const std::size_t comma = rest.rfind(',');
        if (comma == std::string_view::npos) {
            // Only the last element stands alone: it is the whole value.
            if (k == n - 1) {
                out.element[k] = rest;
                out.taken[k] = true;
            }
            return out;
        }
        out.element[k] = rest.substr(comma + 1);
        out.taken[k] = true;
        rest = rest.substr(0, comma);
    }
    if (!rest.empty()) {
        out.element[0] = rest;
        out.taken[0] = true;
    }
    return out;
}

InfRightElements TakeIntsFromRight(std::string_view value, int32_t* slots, int n) {
    // Without this test an empty value would, for n above 1, count as a taken last element and
    // overwrite the caller's default in slot n-1.
    if (value.empty()) return {};
    const InfRightElements elements = TakeElementsFromRight(value, n);
    for (int k = 0; k < n && k < 4; ++k) {
        if (elements.taken[k]) slots[k] = ParseLeadingInt(elements.element[k]);
    }
    return elements;
}

std::string InfListValue(const IniFile& inf, const std::string& section, const char* key) {
    bool truncated = false;
    std::string value = inf.GetString(section, key, IniFile::kValueBufferSize, &truncated);
    // The flag does not tell where the cut fell, so the last element goes even if it was whole; a
    // lone element leaves an empty list.
    if (truncated) {
        const std::size_t comma = value.rfind(',');
        value.erase(comma == std::string::npos ? 0 : comma);
    }
    return value;
}

// "4,5,6" gives channels 1, 1, 5 and number 6: the 4 has no comma before it and is dropped.
void TakeInfCtChannels(std::string_view value, int32_t (&channels)[3], int32_t& number) {
    int32_t slots[4] = {1, 1, 1, 1};
    TakeIntsFromRight(value, slots, 4);
    for (int k = 0; k < 3; ++k) channels[k] = slots[k];
    number = slots[3];
}

void ReadInfNumberAndName(const IniFile& inf, const std::string& section, const char* key, int32_t& number,
                          char* name, std::size_t nameSize, const char* nameWhenAbsent,
                          const char* nameWithoutComma) {
    const std::string value = inf.GetString(section, key);
    if (value.empty()) {
        number = 0;
        CopyGbkField(name, nameSize, nameWhenAbsent);
        return;
    }
    const std::size_t comma = value.rfind(',');
    if (comma == std::string::npos) {
        number = ParseLeadingInt(value);
        CopyGbkField(name, nameSize, nameWithoutComma);
        return;
    }
    number = ParseLeadingInt(std::string_view(value).substr(0, comma));
    CopyGbkField(name, nameSize, std::string_view(value).substr(comma + 1));
}

}  // namespace velkorn::config
