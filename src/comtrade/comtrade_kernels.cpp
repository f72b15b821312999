/*
 * Gathers the scan, convert, store and transpose kernels into one constant set per instruction-set
 * level, from which KernelsInForce picks. A level this build does not compile repeats the set
 * below it, so the table has an entry for each.
 */
#include "comtrade/comtrade_kernels.h"

#include "comtrade/ascii_line_scan_blocks.h"
#include "comtrade/plain_field_conversion_kernels.h"

namespace velkorn::comtrade {
namespace {

constexpr ComtradeKernels kPortable{ScanLinePortable, ConvertFieldsPortable, StoreValuesPortable,
                                    TransposeAnalogPortable};
#if defined(__SSE2__)
constexpr ComtradeKernels kSse2{ScanLineSse2, ConvertFieldsSse2, StoreValuesSse2, TransposeAnalogSse2};
#else
constexpr ComtradeKernels kSse2 = kPortable;
#endif
#if defined(VELKORN_AVX2_KERNELS)
constexpr ComtradeKernels kAvx2{ScanLineAvx2, ConvertFieldsAvx2, StoreValuesAvx2, kSse2.transposeAnalog};
// Storing stays with the AVX2 form, and transposing with whatever kSse2 holds.
constexpr ComtradeKernels kAvx512{ScanLineAvx512, ConvertFieldsAvx512, kAvx2.storeValues,
                                  kAvx2.transposeAnalog};
#else
constexpr ComtradeKernels kAvx2 = kSse2;
constexpr ComtradeKernels kAvx512 = kAvx2;
#endif

constexpr KernelTable<ComtradeKernels> kTable{kPortable, kSse2, kAvx2, kAvx512};

}  // namespace

const KernelTable<ComtradeKernels>& ComtradeKernelTable() { return kTable; }

}  // namespace velkorn::comtrade
