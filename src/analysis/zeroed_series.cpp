#include "analysis/zeroed_series.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// A value whose bits are all zero: zeroed storage holds it already.
bool ZeroBits(float v) { return v == 0.0f && !std::signbit(v); }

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
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ZeroedSeries::~ZeroedSeries() { std::free(data_); }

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
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

void ZeroedSeries::reallocate(std::size_t n, std::size_t keep) {
    void* block = std::calloc(n, sizeof(float));
    if (!block) throw std::bad_alloc();
    float* fresh = static_cast<float*>(block);
    if (keep > 0) std::copy_n(data_, std::min(keep, n), fresh);
    std::free(data_);
    data_ = fresh;
    capacity_ = n;
}
