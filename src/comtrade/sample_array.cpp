#include "comtrade/sample_array.h"

#include <cstring>
#include <mutex>

#include "platform/large_block.h"

namespace {

// The storage block of the last recording released, kept for the next one so that a process
// analysing recordings one after the other fills memory it already has instead of taking
// every page fresh from the system (one page fault per 4 kB). One block at most, and none
// larger than this, so a host holds little between its calls.
constexpr std::size_t kLargestKeptBlock = std::size_t{64} << 20;

struct KeptBlock {
    std::mutex lock;
    unsigned char* data = nullptr;
    std::size_t size = 0;
    // Returned when the library is unloaded (or the process ends), so a host that loads and
    // unloads the library does not lose the block.
    ~KeptBlock() { ReleaseLargeBlock(data, size); }
};

KeptBlock& Kept() {
    static KeptBlock kept;
    return kept;
}

}  // namespace

bool SampleStorage::Obtain(std::size_t bytes) {
    Release();
    unsigned char* reused = nullptr;
    std::size_t reusedSize = 0;
    {
        KeptBlock& kept = Kept();
        std::lock_guard<std::mutex> hold(kept.lock);
        reused = kept.data;
        reusedSize = kept.size;
        kept.data = nullptr;
        kept.size = 0;
    }
    // A kept block serves a recording that needs between half of it and all of it; it is
    // cleared first, as a fresh block from the system would be.
    if (reused && reusedSize >= bytes && reusedSize / 2 <= bytes) {
        std::memset(reused, 0, bytes);
        data_ = reused;
        size_ = reusedSize;
        return true;
    }
    ReleaseLargeBlock(reused, reusedSize);
    data_ = static_cast<unsigned char*>(ObtainLargeBlock(bytes));
    if (!data_) return false;
    size_ = bytes;
    return true;
}

void SampleStorage::Release() {
    if (!data_) return;
    if (size_ <= kLargestKeptBlock) {
        KeptBlock& kept = Kept();
        std::lock_guard<std::mutex> hold(kept.lock);
        if (!kept.data) {
            kept.data = data_;
            kept.size = size_;
            data_ = nullptr;
            size_ = 0;
            return;
        }
    }
    ReleaseLargeBlock(data_, size_);
    data_ = nullptr;
    size_ = 0;
}
