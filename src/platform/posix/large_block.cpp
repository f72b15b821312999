#include "platform/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

// Transparent huge pages are 2 MB on the usual systems; a block at least this large is mapped
// on a 2 MB boundary and advised to use them.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Asked for only in a build with VELKORN_HUGE_PAGES=ON: on a virtual machine whose host takes
// back the guest's free 2 MB blocks (a balloon that reports free pages), the first huge pages
// of a process cost far more than their 512 small ones.
#if defined(VELKORN_NO_HUGE_PAGES)
constexpr bool kAskForHugePages = false;
#else
constexpr bool kAskForHugePages = true;
#endif

}  // namespace

void* ObtainLargeBlock(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes < kHugePage || !kAskForHugePages) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }
    // Map a huge page more than asked and give back the ends around the aligned block.
    const std::size_t mapped = bytes + kHugePage;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    const std::uintptr_t end = start + mapped;
    const std::uintptr_t blockEnd = aligned + bytes;
    // munmap takes whole pages: the block's end is rounded up to one.
    const long systemPage = sysconf(_SC_PAGESIZE);
    const std::uintptr_t page = systemPage > 0 ? static_cast<std::uintptr_t>(systemPage) : 4096;
    const std::uintptr_t keptEnd = (blockEnd + page - 1) & ~(page - 1);
    if (aligned > start) munmap(p, aligned - start);
    if (end > keptEnd) munmap(reinterpret_cast<void*>(keptEnd), end - keptEnd);
        // Only advice: a system without huge pages keeps the block in small pages.
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), keptEnd - aligned, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void ReleaseLargeBlock(void* block, std::size_t bytes) {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    munmap(block, bytes);
}
