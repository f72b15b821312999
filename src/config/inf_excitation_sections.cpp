// Excitation system sections of the .inf file. Only their count matters outside the table
// (one excitation system makes the file usable); every present section is read.
#include "config/inf_reader.h"
#include "config/inf_value_syntax.h"
#include "platform/gbk_field.h"
#include "platform/ini_file.h"
#include "platform/number_parse.h"

namespace velkorn::config {
namespace {

// Packs the numbered excitation sections that are present into the front of config.Excitations and
// leaves their number in ExcitationCount. That count is both the result and the next free slot, so
// it is zeroed first and raised only at the end of each section. Absent or empty values fall back
// to fixed defaults, so no key can cause a section to be rejected.
const char kExcitationSection[] = "VOLQ Excitation_#";

}  // namespace

void ReadInfExcitationSections(const IniFile& inf, RecorderConfig& config) {
    config.ExcitationCount = 0;
    for (int counter = 1; counter <= kMaxExcitations; ++counter) {
        const std::string section = InfSectionName(kExcitationSection, counter);
        // A gap in the numbering does not end the scan: with sections 1 and 3 present, section 3
        // lands in entry 1.
        if (inf.GetSection(section).empty()) continue;
        ExcitationEntry& e = config.Excitations[static_cast<std::size_t>(config.ExcitationCount)];
        e = ExcitationEntry{};

        ReadInfNumberAndName(inf, section, "DEV_ID", e.devId, e.devName, sizeof e.devName, "DevName", "");
        const std::string sysId = inf.GetString(section, "SYS_ID");
        e.sysId = ParseLeadingInt(sysId);
        ReadInfNumberAndName(inf, section, "PWR_ID", e.pwrId, e.pwrName, sizeof e.pwrName, "GenName",
                             "GenName");
        const std::string objectType = inf.GetString(section, "OBJECT_TYPE");
        // The comparison is exact, so a missing type or one in another letter case is stored as
        // PRIMARY, in the code and the text alike.
        if (objectType == "SLAVE") {
            e.objectType = kExcitationSlave;
            CopyGbkField(e.objectTypeText, sizeof e.objectTypeText, objectType);
        } else {
            e.objectType = kExcitationPrimary;
            CopyGbkField(e.objectTypeText, sizeof e.objectTypeText, "PRIMARY");
        }
        const std::string freq = inf.GetString(section, "FREQ");
        e.freq = freq.empty() ? 100.0f : static_cast<float>(ParseLeadingDouble(freq));
        const std::string v1 = inf.GetString(section, "V1");
        e.v1 = v1.empty() ? 400.0f : static_cast<float>(ParseLeadingDouble(v1));

        // The defaults must go in before the list is read, or they would overwrite its channels.
        for (int32_t& n : e.tvChannels) n = 1;
        TakeIntsFromRight(inf.GetString(section, "TV_CHNS"), e.tvChannels, 4);
        TakeInfCtChannels(inf.GetString(section, "TA_CHNS"), e.taChannels.channels, e.taChannels.number);
        TakeInfCtChannels(inf.GetString(section, "TA_Z_CHNS"), e.taZChannels.channels, e.taZChannels.number);
        ++config.ExcitationCount;
    }
}

}  // namespace velkorn::config
