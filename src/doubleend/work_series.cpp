// The thirty-three working series of a double-ended location, obtained together and released together.
#include <new>
#include <stdexcept>

#include "doubleend/double_end_location.h"

namespace velkorn::doubleend {

// Allocate and Release both walk this one list, so a series left out here would be neither sized
// nor freed. Each end gives 3 * 4 + 4 = 16 series, and InstantDistance makes 33.
template <typename Visit>
void WorkSeries::ForEach(Visit visit) {
    for (EndSeries* end : {&Local, &Remote}) {
        for (int phase = 0; phase < 3; ++phase) {
            visit(end->VoltageRe[phase]);
            visit(end->VoltageIm[phase]);
            visit(end->CurrentRe[phase]);
            visit(end->CurrentIm[phase]);
        }
        visit(end->URe);
        visit(end->UIm);
        visit(end->IRe);
        visit(end->IIm);
    }
    visit(InstantDistance);
}

bool WorkSeries::Allocate(size_t n) {
    // The old contents go first, so they are lost even when the new allocation fails.
    Release();
    try {
        ForEach([n](std::vector<float>& series) { series.assign(n, 0.0f); });
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    } catch (const std::length_error&) {
        Release();
        return false;
    }
    length_ = n;
    return true;
}

void WorkSeries::Release() {
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    ForEach([](std::vector<float>& series) { std::vector<float>().swap(series); });
    length_ = 0;
}

}  // namespace velkorn::doubleend
