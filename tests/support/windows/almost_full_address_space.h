// A 32-bit host whose address space is nearly taken: every free region of 64 kB or more is
// reserved (never committed) while the object lives, after the process heap has been grown by
// `heapMargin` bytes for the small allocations that follow.
#pragma once

#include <cstddef>
#include <vector>

class AlmostFullAddressSpace {
  public:
    explicit AlmostFullAddressSpace(std::size_t heapMargin);
    ~AlmostFullAddressSpace();
    AlmostFullAddressSpace(const AlmostFullAddressSpace&) = delete;
    AlmostFullAddressSpace& operator=(const AlmostFullAddressSpace&) = delete;

    std::size_t reservedBytes() const;

  private:
    struct Region {
        void* base;
        std::size_t bytes;
    };
    std::vector<Region> regions_;
};
