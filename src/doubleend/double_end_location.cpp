#include "doubleend/double_end_locator.h"

// Location by matching the negative-sequence voltage along the line from both ends; until it
// is in place no distance is produced and no .ddt file is written.
int32_t CDoubleEndLocator::LocateFromEnds(CFaultAnalyzer&, CFaultAnalyzer&, float& distanceKm, bool& located) {
    distanceKm = 0.0f;
    located = false;
    return 0;
}
