// Recorder configuration from the .inf file: the file is parsed once, then its sections are
// read in the order in which they depend on each other (equipment, channel parameters,
// lines: the lines take their ratings and switch roles from the channel parameters).
#include <algorithm>
#include <string_view>

#include "analysis/fault_analyzer.h"
#include "platform/ini_file.h"
#include "platform/number_parse.h"

namespace {

const char kPublicSection[] = "Public Record_Information";
const char kVersionMark[] = "VOLQINF_V";

// Format version from the "Source" value: the text after its last comma, when it holds the
// version mark, read as a number from its tenth character on ("VOLQINF_V2" gives 2; a text
// that does not begin with the mark usually gives 0). Versions 0 and 1 read alike.
int32_t InfVersionOf(std::string_view source) {
    const std::size_t comma = source.rfind(',');
    if (comma == std::string_view::npos) return 1;
    const std::string_view last = source.substr(comma + 1);
    if (last.find(kVersionMark) == std::string_view::npos) return 1;
    const std::size_t digits = sizeof kVersionMark - 1;
    return last.size() > digits ? ParseLeadingInt(last.substr(digits)) : 0;
}

}  // namespace

int32_t CFaultAnalyzer::ReadInfConfiguration() {
    IniFile inf;
    if (!inf.Load(paths.InfPath)) return 1;

    config.VoltageGroupCount = 0;
    config.UnitCount = 0;
    if (inf.GetSection(kPublicSection).empty()) return 1;
    const std::string source = inf.GetString(kPublicSection, "Source");
    if (source.empty()) return 1;
    InfVersion = InfVersionOf(source);

    ReadInfTransformerSections(inf);
    bool nothingUsable = config.TransformerCount == 0;
    ReadInfGeneratorSections(inf);
    if (config.GeneratorCount > 0) nothingUsable = false;
    ReadInfExcitationSections(inf);
    if (config.ExcitationCount > 0) nothingUsable = false;
    if (ReadInfAnalogParameters(inf)) nothingUsable = false;
    if (ReadInfStatusParameters(inf)) nothingUsable = false;
    ReadInfLineUnits(inf);

    if (config.UnitCount > 0) return 0;
    return nothingUsable ? 1 : 0;
}

bool CFaultAnalyzer::SplitField(std::string& rest, std::string& field) const {
    const std::size_t separator = rest.find(recording.Separator);
    if (separator == std::string::npos) {
        std::string last;
        last.swap(rest);
        field = std::move(last);
        return false;
    }
    std::string before = rest.substr(0, separator);
    rest.erase(0, separator + 1);
    field = std::move(before);
    return true;
}

bool CFaultAnalyzer::NextSectionLine(const std::string& sectionText, bool restart, std::string& line) {
    if (restart) InfSectionPosition = 0;
    // The walk never passes the section buffer, whatever text it is given.
    const std::size_t end = std::min(sectionText.size(), IniFile::kSectionBufferSize - 1);
    if (InfSectionPosition >= end) return false;
    std::size_t stop = sectionText.find('\0', InfSectionPosition);
    if (stop == std::string::npos || stop > end) stop = end;
    if (stop == InfSectionPosition) return false;  // the empty string that ends the list
    line.assign(sectionText, InfSectionPosition, stop - InfSectionPosition);
    InfSectionPosition = stop + 1;
    return true;
}
