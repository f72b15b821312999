// Analog channels brought to secondary volts and amperes.
#pragma once

#include <cstdint>

#include "comtrade/recording.h"

namespace velkorn::comtrade {

// A 1999-form recording (RevisionYear >= 1999) rates each channel itself; an older one is
// rescaled from its unit text only when unitsPrescaled (the recorder configuration's word that
// the values are already scaled) is 0. Writes the analog channels' A, B, Values, Unit and (1999
// form) the ratios still zero.
void NormaliseChannelUnits(int32_t unitsPrescaled, Recording& recording);

}  // namespace velkorn::comtrade
