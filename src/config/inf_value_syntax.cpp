#include "config/inf_value_syntax.h"

#include "platform/gbk_field.h"
#include "platform/ini_file.h"
#include "platform/number_parse.h"

std::string InfSectionName(const char* prefix, int counter) { return prefix + std::to_string(counter); }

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
    if (truncated) {
        const std::size_t comma = value.rfind(',');
        value.erase(comma == std::string::npos ? 0 : comma);
    }
    return value;
}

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
