#include "analysis/zeroed_series.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "comtrade/sample_array.h"
#include "platform/large_block.h"

namespace {

// A value whose bits are all zero: zeroed storage holds it already.
bool ZeroBits(float v) { return v == 0.0f && !std::signbit(v); }

// From this size on the storage comes straight from the system: an allocator may hand out
// recycled memory, which calloc has to clear page by page.
constexpr std::size_t kSystemBlockBytes = std::size_t{64} << 10;

// A zeroed block of `bytes` bytes, released when its last holder goes.
std::shared_ptr<void> ZeroedBlock(std::size_t bytes) {
    const bool fromSystem = bytes >= kSystemBlockBytes;
    void* block = fromSystem ? ObtainLargeBlockReleasingKept(bytes) : std::calloc(bytes, 1);
    if (!block) throw std::bad_alloc();
    // Should the holder's own allocation fail, it releases the block itself.
    if (fromSystem) return std::shared_ptr<void>(block, [bytes](void* p) { ReleaseLargeBlock(p, bytes); });
    return std::shared_ptr<void>(block, [](void* p) { std::free(p); });
}

std::size_t BytesOf(std::size_t entries) {
    if (entries > static_cast<std::size_t>(-1) / sizeof(float)) throw std::bad_alloc();
    return std::max<std::size_t>(entries, 1) * sizeof(float);
}

}  // namespace

ZeroedSeries::ZeroedSeries(const ZeroedSeries& other) {
    if (other.size_ == 0) return;
    reallocate(other.size_, 0);
    std::copy(other.begin(), other.end(), data_);
    size_ = other.size_;
}

ZeroedSeries& ZeroedSeries::operator=(const ZeroedSeries& other) {
    if (this != &other) {
        ZeroedSeries copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ZeroedSeries::ZeroedSeries(ZeroedSeries&& other) noexcept
    : storage_(std::move(other.storage_)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ZeroedSeries& ZeroedSeries::operator=(ZeroedSeries&& other) noexcept {
    if (this != &other) {
        storage_ = std::move(other.storage_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void ZeroedSeries::assign(std::size_t n, float value) {
    if (n > capacity_) {
        // New zeroed storage: only a value other than zero is written.
        reallocate(n, 0);
        size_ = n;
        if (!ZeroBits(value)) std::fill_n(data_, n, value);
        return;
    }
    std::fill_n(data_, n, value);
    size_ = n;
}

void ZeroedSeries::resize(std::size_t n, float value) {
    if (n <= size_) {
        size_ = n;
        return;
    }
    if (n > capacity_) {
        reallocate(n, size_);
        if (!ZeroBits(value)) std::fill(data_ + size_, data_ + n, value);
    } else {
        std::fill(data_ + size_, data_ + n, value);
    }
    size_ = n;
}

void ZeroedSeries::release() {
    storage_.reset();
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void ZeroedSeries::reallocate(std::size_t n, std::size_t keep) {
    std::shared_ptr<void> fresh = ZeroedBlock(BytesOf(n));
    float* entries = static_cast<float*>(fresh.get());
    if (keep > 0) std::copy_n(data_, std::min(keep, n), entries);
    storage_ = std::move(fresh);
    data_ = entries;
    capacity_ = n;
}

void ZeroedSeries::AssignZeros(ZeroedSeries* const* series, std::size_t count, std::size_t n) {
    // Each series starts on a 64-byte boundary of the block.
    constexpr std::size_t kAlign = 64 / sizeof(float);
    const std::size_t stride = (n + kAlign - 1) / kAlign * kAlign;
    if (count != 0 && stride > static_cast<std::size_t>(-1) / sizeof(float) / count) throw std::bad_alloc();
    const std::shared_ptr<void> block = ZeroedBlock(BytesOf(stride * count));
    float* next = static_cast<float*>(block.get());
    for (std::size_t k = 0; k < count; ++k) {
        ZeroedSeries* s = series[k];
        s->storage_ = block;
        s->data_ = next;
        s->size_ = n;
        s->capacity_ = n;
        next += stride;
    }
}
