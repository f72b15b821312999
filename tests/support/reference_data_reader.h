// The data file readers written straight from their description, as the reference the fast
// readers of src/comtrade/ are compared with: line by line or record by record, each sample
// parsed by the general integer rule and stored in arrays of their own (zeroed, so that the
// entries a failed read leaves behind compare too).
#pragma once

#include <cstdint>
#include <string>

#include "comtrade/recording.h"
#include "velkorn.h"

namespace velkorn::comtrade::reference {

// Same contract as velkorn::comtrade::ReadData.
int32_t ReadData(const FilePart& datPath, const VelkornSampleOverride* sampleOverride, Recording& recording);

}  // namespace velkorn::comtrade::reference
