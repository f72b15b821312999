// One sample array of a channel (or the sample times): either an array of its own, or a view
// into the recording's sample storage, the one block the data file readers fill.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

template <class T>
class SampleArray {
  public:
    SampleArray() = default;
    // An array of its own (as tests and synthesised recordings build them).
    SampleArray(std::unique_ptr<T[]> owned) : owned_(std::move(owned)), data_(owned_.get()) {}
    SampleArray& operator=(std::unique_ptr<T[]> owned) {
        owned_ = std::move(owned);
        data_ = owned_.get();
        return *this;
    }
    SampleArray(SampleArray&& other) noexcept : owned_(std::move(other.owned_)), data_(other.data_) {
        other.data_ = nullptr;
    }
    SampleArray& operator=(SampleArray&& other) noexcept {
        owned_ = std::move(other.owned_);
        data_ = other.data_;
        other.data_ = nullptr;
        return *this;
    }

    // Takes `owned` (an array of new[], or nullptr) as the array of its own.
    void reset(T* owned = nullptr) { *this = std::unique_ptr<T[]>(owned); }
    // Views `entries` of the recording's sample storage, which outlives the array.
    void View(T* entries) {
        owned_.reset();
        data_ = entries;
    }

    T* get() const { return data_; }
    T& operator[](std::size_t i) const { return data_[i]; }
    explicit operator bool() const { return data_ != nullptr; }
    friend bool operator==(const SampleArray& a, std::nullptr_t) { return a.data_ == nullptr; }
    friend bool operator!=(const SampleArray& a, std::nullptr_t) { return a.data_ != nullptr; }

  private:
    std::unique_ptr<T[]> owned_;
    T* data_ = nullptr;
};

// The block that holds every sample array of a recording read from its data file. Released
// blocks of up to 64 MB are kept for the next recordings of the process (eight blocks and
// 256 MB at most, 64 MB in a 32-bit process), so that analysing recordings one after the other,
// or one per thread, does not take every page fresh from the system; a kept block is not
// cleared again. When the system has no block to give, the kept ones go back to it first and
// the block is asked for once more.
// Gives every kept block back to the system; returns their bytes.
std::size_t ReleaseKeptSampleStorage();
// A block of ObtainLargeBlock (zeroed, 64-byte aligned); when the system has none, the kept
// blocks are given back to it and the block is asked for once more. nullptr when there is still
// none.
void* ObtainLargeBlockReleasingKept(std::size_t bytes);

class SampleStorage {
  public:
    SampleStorage() = default;
    ~SampleStorage() { Release(); }
    SampleStorage(SampleStorage&& other) noexcept
        : data_(other.data_), size_(other.size_), cleared_(other.cleared_) {
        other.data_ = nullptr;
        other.size_ = 0;
    }
    SampleStorage& operator=(SampleStorage&& other) noexcept {
        if (this != &other) {
            Release();
            data_ = other.data_;
            size_ = other.size_;
            cleared_ = other.cleared_;
            other.data_ = nullptr;
            other.size_ = 0;
        }
        return *this;
    }

    // A block of at least `bytes` bytes in place of the current one; false when there is none.
    // A block fresh from the system reads as zero (Cleared()); a kept block holds what its last
    // recording left, and whoever fills it writes every entry that is read.
    bool Obtain(std::size_t bytes);
    void Release();
    unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool Cleared() const { return cleared_; }

  private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool cleared_ = false;
};
