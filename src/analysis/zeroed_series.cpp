#include "analysis/zeroed_series.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/large_block.h"

namespace {

// A value whose bits are all zero: zeroed storage holds it already.
bool ZeroBits(float v) { return v == 0.0f && !std::signbit(v); }

// From this size on the storage comes straight from the system: an allocator may hand out
// recycled memory, which calloc has to clear page by page.
constexpr std::size_t kSystemBlockBytes = std::size_t{64} << 10;

bool FromSystem(std::size_t entries) { return entries * sizeof(float) >= kSystemBlockBytes; }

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
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ZeroedSeries& ZeroedSeries::operator=(ZeroedSeries&& other) noexcept {
    if (this != &other) {
        freeStorage();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ZeroedSeries::~ZeroedSeries() { freeStorage(); }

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
    freeStorage();
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void ZeroedSeries::reallocate(std::size_t n, std::size_t keep) {
    if (n > static_cast<std::size_t>(-1) / sizeof(float)) throw std::bad_alloc();
    void* block = FromSystem(n) ? ObtainLargeBlock(n * sizeof(float)) : std::calloc(n, sizeof(float));
    if (!block) throw std::bad_alloc();
    float* fresh = static_cast<float*>(block);
    if (keep > 0) std::copy_n(data_, std::min(keep, n), fresh);
    freeStorage();
    data_ = fresh;
    capacity_ = n;
}

void ZeroedSeries::freeStorage() {
    if (!data_) return;
    if (FromSystem(capacity_))
        ReleaseLargeBlock(data_, capacity_ * sizeof(float));
    else
        std::free(data_);
}
