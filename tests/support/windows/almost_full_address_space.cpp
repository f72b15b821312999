#include "support/windows/almost_full_address_space.h"

#include <windows.h>

#include <cstdlib>

AlmostFullAddressSpace::AlmostFullAddressSpace(std::size_t heapMargin) {
    // Blocks of 1 kB, freed again: the heap keeps the segments it grew for them.
    std::vector<void*> grown;
    for (std::size_t held = 0; held < heapMargin; held += 1024) grown.push_back(std::malloc(1024));
    for (void* p : grown) std::free(p);
    regions_.reserve(1 << 16);
    for (std::size_t bytes = std::size_t{1} << 30; bytes >= (std::size_t{64} << 10); bytes /= 2)
        while (regions_.size() < regions_.capacity()) {
            void* base = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
            if (!base) break;
            regions_.push_back(Region{base, bytes});
        }
}

AlmostFullAddressSpace::~AlmostFullAddressSpace() {
    for (const Region& r : regions_) VirtualFree(r.base, 0, MEM_RELEASE);
}

std::size_t AlmostFullAddressSpace::reservedBytes() const {
    std::size_t total = 0;
    for (const Region& r : regions_) total += r.bytes;
    return total;
}
