// A 32-bit host whose address space is nearly taken: every free region of 64 kB or more is
// reserved (never committed) while the object lives, but for `margin` bytes in one piece (a
// multiple of 64 kB) where the heap can grow for the small allocations that follow.
#pragma once

#include <cstddef>
#include <vector>

class AlmostFullAddressSpace {
  public:
    explicit AlmostFullAddressSpace(std::size_t margin);
    ~AlmostFullAddressSpace();
    AlmostFullAddressSpace(const AlmostFullAddressSpace&) = delete;
    AlmostFullAddressSpace& operator=(const AlmostFullAddressSpace&) = delete;

  private:
    struct Region {
        void* base;
        std::size_t bytes;
    };
    // Reserves free regions, the largest first; returns how many it reserved.
    std::size_t ReserveFreeRegions();
    std::vector<Region> regions_;
};
