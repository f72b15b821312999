// The .CFG's names in the GBK every file of the library keeps: a configuration written in
// UTF-8 or a single-byte code page (CP1251, Latin-1) has its station, recorder and channel
// names converted, so that the reports, the records and the names matched against switch
// roles read as the recorder wrote them.
#pragma once

#include "comtrade/recording.h"
#include "platform/text_encodings.h"

namespace velkorn::comtrade {

// The encoding of the recording's names taken together: the one asked for (not kAuto), else
// the one their bytes show (DetectTextEncoding).
TextEncoding NamesEncoding(const Recording& recording, TextEncoding asked);

// Converts the station and recorder names and the channels' name, phase and circuit texts
// from `encoding` to GBK; GBK leaves them as they are.
void ConvertNamesToGbk(Recording& recording, TextEncoding encoding);

}  // namespace velkorn::comtrade
