// The .inf recorder configuration reader and the readers of its sections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "comtrade/recording.h"
#include "config/recorder_config.h"
#include "platform/file_part.h"

class IniFile;

namespace velkorn::config {

// Format version from the "Source" value of the public section: the text after its last
// comma, when it holds the version mark, read as a number from its tenth character on
// ("VOLQINF_V2" gives 2); 1 when there is no comma or no mark. Versions 0 and 1 read alike.
int32_t InfVersionOf(std::string_view source);

// Reads the .inf file at infPath (or the information section of a combined file) into `config`: the equipment
// sections, the analog and status channel parameters and the line units, in that order. Reads the recording's
// counts, Separator and channel table; the transformer sections re-rate the H-side voltage channels of
// `recording` (Primary, Secondary). 0 when a usable configuration was read, 1 otherwise.
int32_t ReadInfConfiguration(const FilePart& infPath, Recording& recording, RecorderConfig& config);

// The sections, read from the file parsed once by ReadInfConfiguration, in this order.
// Transformers: config's transformer table; re-rates the H-side voltage channels of `recording`.
void ReadInfTransformerSections(const IniFile& inf, Recording& recording, RecorderConfig& config);
// Generators: config's generator table, with the CT ratings of the recording's channels.
void ReadInfGeneratorSections(const IniFile& inf, const Recording& recording, RecorderConfig& config);
// Excitation systems: config's excitation table.
void ReadInfExcitationSections(const IniFile& inf, RecorderConfig& config);
// Channel parameters: config's AnalogParams (StatusRoles and StatusRolesComplete); true when
// every analog (status) channel of the recording was described.
bool ReadInfAnalogParameters(const IniFile& inf, int32_t infVersion, const Recording& recording,
                             RecorderConfig& config);
bool ReadInfStatusParameters(const IniFile& inf, const Recording& recording, RecorderConfig& config);
// Line units: config's units, their status lists and the voltage groups, from the channel
// parameters read before.
void ReadInfLineUnits(const IniFile& inf, int32_t infVersion, const Recording& recording,
                      RecorderConfig& config);

}  // namespace velkorn::config
