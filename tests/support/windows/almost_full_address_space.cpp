#include "support/windows/almost_full_address_space.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

AlmostFullAddressSpace::AlmostFullAddressSpace(std::size_t margin) {
    regions_.reserve(std::size_t{1} << 16);
    // Until a pass finds nothing: a heap may hand an emptied segment back to the system some
    // time after its last block was freed (wine's does), and the next pass takes it too.
    for (int pass = 0; pass < 8; ++pass) {
        const std::size_t reserved = ReserveFreeRegions();
        std::free(std::malloc(1));
        if (reserved == 0) break;
    }
    // The margin: the first bytes of the largest region given back.
    const auto largest = std::max_element(regions_.begin(), regions_.end(),
                                          [](const Region& a, const Region& b) { return a.bytes < b.bytes; });
    if (largest == regions_.end() || largest->bytes <= margin) return;
    char* base = static_cast<char*>(largest->base);
    VirtualFree(base, 0, MEM_RELEASE);
    largest->base = VirtualAlloc(base + margin, largest->bytes - margin, MEM_RESERVE, PAGE_NOACCESS);
    largest->bytes -= margin;
    if (!largest->base) regions_.erase(largest);
}

std::size_t AlmostFullAddressSpace::ReserveFreeRegions() {
    std::size_t reserved = 0;
    for (std::size_t bytes = std::size_t{1} << 30; bytes >= (std::size_t{64} << 10); bytes /= 2)
        while (regions_.size() < regions_.capacity()) {
            void* base = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
            if (!base) break;
            regions_.push_back(Region{base, bytes});
            ++reserved;
        }
    return reserved;
}

AlmostFullAddressSpace::~AlmostFullAddressSpace() {
    for (const Region& r : regions_) VirtualFree(r.base, 0, MEM_RELEASE);
}
