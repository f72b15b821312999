#include "platform/ini_file.h"

#include "platform/gbk_text.h"
#include "platform/line_reader.h"

namespace {

// Lookup form of a section or key name: blanks trimmed, ASCII letters upper-cased.
std::string FoldName(std::string_view name) { return GbkUpper(TrimBlanks(name)); }

std::string_view StripEnclosingQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        // The length test above keeps a lone quote character from matching itself as both ends.
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

bool IniFile::Load(const FilePart& file) {
    sections_.clear();
    firstSection_.clear();
    currentIndex_ = kNoSection;
    LineReader reader;
    if (!reader.Open(file)) return false;
    std::string_view line;
    bool first = true;
    while (reader.Next(line)) {
        if (first && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        first = false;
        AddLine(line);
    }
    currentIndex_ = kNoSection;
    return true;
}

void IniFile::AddLine(std::string_view line) {
    const std::size_t nul = line.find('\0');
    if (nul != std::string_view::npos) line = line.substr(0, nul);
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') return;

    if (line.front() == '[') {
        const std::size_t close = GbkFind(line, ']');
        if (close != std::string_view::npos) {
            const std::string name = FoldName(line.substr(1, close - 1));
            if (firstSection_.count(name) == 0) {
                sections_.emplace_back();
                // An index stays valid when sections_ grows and moves its elements; a pointer
                // would not.
                currentIndex_ = sections_.size() - 1;
                firstSection_.emplace(name, currentIndex_);
            } else {
                // The entries below a repeated header are dropped until a header with a new name
                // appears.
                currentIndex_ = kNoSection;  // a repeated section: the first one is the section
            }
            return;
        }
    }
    if (currentIndex_ == kNoSection) return;

    Section& section = sections_[currentIndex_];
    Entry entry;
    // A plain byte search is enough: '=' is 0x3D, below every trail byte.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        entry.key = std::string(line);
    } else {
        entry.key = std::string(TrimBlanks(line.substr(0, equals)));
        entry.value = std::string(TrimBlanks(line.substr(equals + 1)));
        entry.hasValue = true;
        // emplace leaves an existing key alone, so the first duplicate wins. The size is the new
        // entry's index only because this runs before push_back.
        section.firstKey.emplace(GbkUpper(entry.key), section.entries.size());
    }
    section.entries.push_back(std::move(entry));
}

std::string IniFile::GetSection(std::string_view sectionName) const {
    std::string text;
    const auto found = firstSection_.find(FoldName(sectionName));
    if (found == firstSection_.end()) return text;
    // Room for the entries and their NULs; the buffer's final NUL follows.
    const std::size_t room = kSectionBufferSize - 2;
    for (const Entry& entry : sections_[found->second].entries) {
        const std::size_t length = entry.key.size() + (entry.hasValue ? 1 + entry.value.size() : 0);
        if (length == 0) continue;
        // The extra 1 is the entry's NUL. Stopping here, instead of trying shorter entries further
        // on, makes the text an unbroken run from the section's start.
        if (text.size() + length + 1 > room) break;
        text += entry.key;
        if (entry.hasValue) {
            text += '=';
            text += entry.value;
        }
        text += '\0';
    }
    return text;
}

std::string IniFile::GetString(std::string_view sectionName, std::string_view key, std::size_t capacity,
                               bool* truncated) const {
    if (truncated) *truncated = false;
    const auto found = firstSection_.find(FoldName(sectionName));
    // Capacity 0 must leave here, since capacity - 1 would wrap around below.
    if (found == firstSection_.end() || capacity == 0) return {};
    const Section& section = sections_[found->second];
    const auto entry = section.firstKey.find(FoldName(key));
    if (entry == section.firstKey.end()) return {};
    // Quotes come off before the cut and do not use up capacity: "AB" in quotes with capacity 2
    // gives A and reports truncation.
    const std::string_view value = StripEnclosingQuotes(section.entries[entry->second].value);
    const std::size_t length = GbkPrefixLength(value, capacity - 1);
    if (truncated) *truncated = length < value.size();
    return std::string(value.substr(0, length));
}
