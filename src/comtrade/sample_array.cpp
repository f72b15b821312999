#include "comtrade/sample_array.h"

#include <array>
#include <mutex>

#include "platform/large_block.h"

namespace {

// Storage blocks of released recordings, kept for the next ones so that a process analysing
// recordings one after the other (or several at a time, one per thread) fills memory it
// already has instead of taking every page fresh from the system (one page fault per 4 kB).
// Bounded so that a host holds little between its calls: a few blocks, none larger than
// kLargestKeptBlock, and no more than kMostKeptBytes in all. A 32-bit process has 2 GB of
// address space (4 GB at most) for everything it does; there the blocks kept between calls
// take 64 MB at most, so that a host's own memory and the next, larger recording find room.
constexpr std::size_t kKeptBlocks = 8;
constexpr std::size_t kLargestKeptBlock = std::size_t{64} << 20;
constexpr std::size_t kMostKeptBytes = sizeof(void*) >= 8 ? std::size_t{256} << 20 : std::size_t{64} << 20;

struct KeptBlocks {
    struct Block {
        unsigned char* data = nullptr;
        std::size_t size = 0;
    };
    std::mutex lock;
    std::array<Block, kKeptBlocks> blocks{};
    std::size_t keptBytes = 0;
    // Returned when the library is unloaded (or the process ends), so a host that loads and
    // unloads the library does not lose them.
    ~KeptBlocks() {
        for (Block& b : blocks) ReleaseLargeBlock(b.data, b.size);
    }
};

KeptBlocks& Kept() {
    static KeptBlocks kept;
    return kept;
}

}  // namespace

std::size_t ReleaseKeptSampleStorage() {
    KeptBlocks& kept = Kept();
    std::lock_guard<std::mutex> hold(kept.lock);
    const std::size_t released = kept.keptBytes;
    for (KeptBlocks::Block& b : kept.blocks) {
        ReleaseLargeBlock(b.data, b.size);
        b = KeptBlocks::Block{};
    }
    kept.keptBytes = 0;
    return released;
}

// The kept blocks may be what stands in the way: in a 32-bit process they cut the address space
// into pieces too small for a larger recording that a fresh process analyses.
void* ObtainLargeBlockReleasingKept(std::size_t bytes) {
    if (void* block = ObtainLargeBlock(bytes)) return block;
    if (ReleaseKeptSampleStorage() == 0) return nullptr;
    return ObtainLargeBlock(bytes);
}

bool SampleStorage::Obtain(std::size_t bytes) {
    Release();
    {
        // The smallest kept block that holds `bytes` and is at most twice as large.
        KeptBlocks& kept = Kept();
        std::lock_guard<std::mutex> hold(kept.lock);
        KeptBlocks::Block* best = nullptr;
        for (KeptBlocks::Block& b : kept.blocks)
            if (b.data && b.size >= bytes && b.size / 2 <= bytes && (!best || b.size < best->size)) best = &b;
        if (best) {
            data_ = best->data;
            size_ = best->size;
            kept.keptBytes -= best->size;
            *best = KeptBlocks::Block{};
        }
    }
    if (data_) {
        cleared_ = false;
        return true;
    }
    data_ = static_cast<unsigned char*>(ObtainLargeBlockReleasingKept(bytes));
    if (!data_) return false;
    size_ = bytes;
    cleared_ = true;
    return true;
}

void SampleStorage::Release() {
    if (!data_) return;
    if (size_ <= kLargestKeptBlock) {
        KeptBlocks& kept = Kept();
        std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.keptBytes + size_ <= kMostKeptBytes) {
            for (KeptBlocks::Block& b : kept.blocks) {
                if (b.data) continue;
                b = KeptBlocks::Block{data_, size_};
                kept.keptBytes += size_;
                data_ = nullptr;
                size_ = 0;
                cleared_ = false;
                return;
            }
        }
    }
    ReleaseLargeBlock(data_, size_);
    data_ = nullptr;
    size_ = 0;
    cleared_ = false;
}
