// The forty working series of a double-ended location, obtained together and released together.
#include <new>
#include <stdexcept>

#include "doubleend/double_end_locator.h"

template <typename Visit>
void CDoubleEndLocator::ForEachSeries(Visit visit) {
    for (EndSeries* end : {&Local, &Remote}) {
        for (int phase = 0; phase < 3; ++phase) {
            visit(end->VoltageRe[phase]);
            visit(end->VoltageIm[phase]);
            visit(end->CurrentRe[phase]);
            visit(end->CurrentIm[phase]);
        }
        visit(end->U2Re);
        visit(end->U2Im);
        visit(end->I2Re);
        visit(end->I2Im);
    }
    visit(PreFaultUaRe);
    visit(PreFaultUaIm);
    visit(PreFaultIaRe);
    visit(PreFaultIaIm);
    visit(FarEndRe);
    visit(FarEndIm);
    visit(FarEndAngle);
    visit(InstantDistance);
}

bool CDoubleEndLocator::AllocateWork(size_t n) {
    ReleaseWork();
    try {
        ForEachSeries([n](std::vector<float>& series) { series.assign(n, 0.0f); });
    } catch (const std::bad_alloc&) {
        ReleaseWork();
        return false;
    } catch (const std::length_error&) {
        ReleaseWork();
        return false;
    }
    workLength_ = n;
    return true;
}

void CDoubleEndLocator::ReleaseWork() {
    ForEachSeries([](std::vector<float>& series) { std::vector<float>().swap(series); });
    workLength_ = 0;
}
