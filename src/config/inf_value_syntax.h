// Value syntax shared by the sections of the .inf recorder configuration file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class IniFile;

namespace velkorn::config {

// Takes the next element of a separator-separated list: true when a separator followed it
// (field = the text before it, rest = the text after it); false for the last element (field =
// the whole rest, rest emptied).
bool SplitField(std::string& rest, std::string& field, char separator);

// The entries of a section text one by one in file order, each as the section reader delivers
// it ("key=value"). `position` is the walk's place in the text: restart starts again at the
// first entry. False at the end of the section (and for every later call until a restart).
bool NextSectionLine(const std::string& sectionText, bool restart, std::size_t& position, std::string& line);

// Name of a numbered section: prefix and the 1-based counter ("VOLQ Line_#" and 3 give
// "VOLQ Line_#3").
std::string InfSectionName(const char* prefix, int counter);

// Elements of a comma list taken from the right into n slots (1 <= n <= 4): the last element
// goes to slot n-1 (the whole value when it holds no comma); each slot to its left is taken
// only when a comma precedes the element just taken; slot 0, the text left over after n-1
// commas, only when it is not empty. So "b,c,d" fills only the last two of four slots.
struct InfRightElements {
    std::string_view element[4];
    bool taken[4] = {};
};
InfRightElements TakeElementsFromRight(std::string_view value, int n);

// Integer values of the taken elements into slots[0..n-1]; slots not taken keep what they
// hold. An empty value (an absent key) takes nothing. Returns which slots were taken.
InfRightElements TakeIntsFromRight(std::string_view value, int32_t* slots, int n);

// Current channel keys: channels A, B, C and then a number, taken from the right; each is 1
// when not given.
void TakeInfCtChannels(std::string_view value, int32_t (&channels)[3], int32_t& number);

// "number,name" keys of the generator and excitation sections: the name after the last
// comma, the number before it; without a comma the whole value is the number and the name is
// nameWithoutComma. Absent: number 0 and nameWhenAbsent. The name is cut to its field.
void ReadInfNumberAndName(const IniFile& inf, const std::string& section, const char* key, int32_t& number,
                          char* name, std::size_t nameSize, const char* nameWhenAbsent,
                          const char* nameWithoutComma);

// Value of a list key (channel numbers ...). When the value was longer than the key buffer,
// the element that the cut split is dropped, so that no list yields a cut number.
std::string InfListValue(const IniFile& inf, const std::string& section, const char* key);

// True when n is a 1-based position among count entries.
inline bool InfInRange(int32_t n, int32_t count) { return n >= 1 && n <= count; }

}  // namespace velkorn::config
