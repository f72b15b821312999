// The COMTRADE configuration file (.CFG) reader.
#pragma once

#include <cstdint>
#include <string>

#include "comtrade/recording.h"

namespace velkorn::comtrade {

// Reads the configuration file at cfgPath into `recording`: station line, channel counts and
// the channel table, line frequency, sampling-rate segments and sample count, the first-sample
// and trigger time texts, the file type and (1999 form) the time multiplier, and finally the
// trigger time (ParseTriggerTime). Reads the recording's Separator; writes everything else it
// names. A combined file (.cff) is read from its CFG section, and its DAT and INF sections are
// noted in DataPart and InformationPart (a combined file without them: 1002). Names written in
// UTF-8 or a single-byte code page, recognised or named by VELKORN_CFG_ENCODING, are converted
// to GBK (cfg_text_encoding.h). 0, or 1001
// (cannot open), 1002 (ends early, unusable line), 1003 (segment table) or 1004 (memory).
int32_t ReadConfiguration(const std::string& cfgPath, Recording& recording);

}  // namespace velkorn::comtrade
