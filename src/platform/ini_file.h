// Initialisation-file reading of the recorder configuration (.inf), in place of the host
// platform's profile functions: a whole section as its entries, one key as its value.
//
// The file is parsed once (Load) into sections and entries in file order; every query then
// works on that parse. Behaviour, following the platform where it is known:
// - Lines end with LF or CR LF; a Ctrl-Z byte ends the file; a NUL byte ends its line; a
//   UTF-8 byte-order mark before the first line is skipped.
// - A line whose first non-blank character is ';' is a comment and is never delivered.
//   A ';' later in a line is part of the value (no trailing comments).
// - "[name]" starts a section; the name is the text up to the first ']' (GBK-aware: a
//   double-byte character whose trail byte is ']' does not end it), blanks around it removed;
//   text after the ']' is ignored. A '[' line without ']' is an ordinary line.
// - Other lines are entries of the current section (lines before the first section belong to
//   none and are ignored; blank lines are skipped). "key=value" splits at the first '=';
//   blanks around the key and around the value are removed. A line without '=' is an entry
//   without a value: it is delivered in its section's text, but it is not a key.
// - Section and key names compare with ASCII letters case-insensitive (double-byte
//   characters compare exactly).
// - Duplicate sections: the first one in the file is the section; later ones are ignored.
//   Duplicate keys: the first one in the section gives the value; the section's text holds
//   every entry.
// - GetString strips one pair of matching enclosing quotes (' or ") from the value, as the
//   platform does; GetSection delivers entries as written (normalised to key=value).
// - Buffer limits: a section's text fits the platform's 32767-character section buffer and
//   holds only whole entries (an entry that does not fit, and every one after it, is left
//   out rather than delivered cut); a value is cut to capacity - 1 bytes at a whole GBK
//   character and the caller is told that it was cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_part.h"

class IniFile {
  public:
    // The section buffer of the platform's section reader, final NUL included.
    static constexpr std::size_t kSectionBufferSize = 32767;
    // The value buffer of the platform's key reader (values of at most 255 characters).
    static constexpr std::size_t kValueBufferSize = 256;

    // Reads and parses the file (or the part of one); false when it cannot be opened.
    bool Load(const FilePart& file);

    // The section's entries ("key=value", or the line itself for an entry without '='), each
    // followed by a NUL byte, in file order. At most kSectionBufferSize - 2 characters (the
    // buffer then ends with two NULs). Empty when the section is missing or holds no entry.
    std::string GetSection(std::string_view section) const;

    // The key's value, at most capacity - 1 bytes; empty when the section or key is missing
    // or the value is empty. When truncated is given it tells whether the value was cut.
    std::string GetString(std::string_view section, std::string_view key,
                          std::size_t capacity = kValueBufferSize, bool* truncated = nullptr) const;

  private:
    struct Entry {
        std::string key;
        std::string value;
        bool hasValue = false;  // the line held '='
    };
    struct Section {
        std::vector<Entry> entries;
        std::unordered_map<std::string, std::size_t> firstKey;  // folded key -> first entry
    };

    void AddLine(std::string_view line);

    std::vector<Section> sections_;
    std::unordered_map<std::string, std::size_t> firstSection_;  // folded name -> section
    static constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
    std::size_t currentIndex_ = kNoSection;  // section that receives the lines being parsed
};
