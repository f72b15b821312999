// Recorder configuration from the .inf file: the file is parsed once, then its sections are
// read in the order in which they depend on each other (equipment, channel parameters,
// lines: the lines take their ratings and switch roles from the channel parameters).
#include "config/inf_reader.h"

#include <string_view>

#include "platform/ini_file.h"
#include "platform/number_parse.h"

namespace velkorn::config {
namespace {

const char kPublicSection[] = "Public Record_Information";
const char kVersionMark[] = "VOLQINF_V";

}  // namespace

// A text that holds the mark but does not begin with it usually gives 0.
int32_t InfVersionOf(std::string_view source) {
    const std::size_t comma = source.rfind(',');
    if (comma == std::string_view::npos) return 1;
    const std::string_view last = source.substr(comma + 1);
    if (last.find(kVersionMark) == std::string_view::npos) return 1;
    const std::size_t digits = sizeof kVersionMark - 1;
    return last.size() > digits ? ParseLeadingInt(last.substr(digits)) : 0;
}

int32_t ReadInfConfiguration(const FilePart& infPath, Recording& recording, RecorderConfig& config) {
    IniFile inf;
    if (!inf.Load(infPath)) return 1;

    config.VoltageGroupCount = 0;
    config.UnitCount = 0;
    if (inf.GetSection(kPublicSection).empty()) return 1;
    const std::string source = inf.GetString(kPublicSection, "Source");
    if (source.empty()) return 1;
    const int32_t version = InfVersionOf(source);

    ReadInfTransformerSections(inf, recording, config);
    bool nothingUsable = config.TransformerCount == 0;
    ReadInfGeneratorSections(inf, recording, config);
    if (config.GeneratorCount > 0) nothingUsable = false;
    ReadInfExcitationSections(inf, config);
    if (config.ExcitationCount > 0) nothingUsable = false;
    if (ReadInfAnalogParameters(inf, version, recording, config)) nothingUsable = false;
    if (ReadInfStatusParameters(inf, recording, config)) nothingUsable = false;
    ReadInfLineUnits(inf, version, recording, config);

    if (config.UnitCount > 0) return 0;
    return nothingUsable ? 1 : 0;
}

}  // namespace velkorn::config
