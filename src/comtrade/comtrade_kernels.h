// The kernels of the data file readers at every instruction-set level (platform/kernel_level.h).
#pragma once

#include "comtrade/analog_transpose.h"
#include "comtrade/ascii_line_scan.h"
#include "comtrade/plain_field_conversion.h"
#include "comtrade/sample_store_kernels.h"
#include "platform/kernel_level.h"

namespace velkorn::comtrade {

struct ComtradeKernels {
    // An ASCII line's end, commas and plainness: eight bytes at a time in integer registers,
    // sixteen with SSE2, thirty-two with AVX2, sixty-four with AVX-512 (which also packs the
    // commas' offsets by byte compression). All give the same scan.
    LineScanner scanLine;
    // A plain line's fields: one at a time, two with SSE2, four with AVX2, eight with AVX-512.
    PlainFieldConverter convertFields;
    // A channel's Values from its raw samples: one at a time, four at a time when streamed with
    // SSE2, eight at a time with AVX2 (also at the AVX-512 level).
    ValueStore storeValues;
    // Eight BINARY analog channels into their rows: one record at a time, or eight by eight in
    // SSE2 registers (also at the wider levels).
    AnalogTranspose transposeAnalog;
};

const KernelTable<ComtradeKernels>& ComtradeKernelTable();

inline const ComtradeKernels& ComtradeKernelsInForce() { return KernelsInForce(ComtradeKernelTable()); }

}  // namespace velkorn::comtrade
