// A working series of the analysis context: f32 entries with the value semantics of a
// std::vector<float> (new entries are zeros, or the value given), whose storage is obtained
// already zeroed: a long one straight from the system (platform/large_block.h), a short one
// from calloc. A long array that is sized for the longest segment but written only where a step
// forms its values then costs no page of memory it never touches: the system's fresh pages stay
// untouched until written, and no clearing pass runs over them, whatever the allocator keeps.
#pragma once

#include <cstddef>
#include <memory>

class ZeroedSeries {
  public:
    ZeroedSeries() = default;
    explicit ZeroedSeries(std::size_t n) { resize(n); }
    ZeroedSeries(const ZeroedSeries& other);
    ZeroedSeries& operator=(const ZeroedSeries& other);
    ZeroedSeries(ZeroedSeries&& other) noexcept;
    ZeroedSeries& operator=(ZeroedSeries&& other) noexcept;
    ~ZeroedSeries() = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    float* data() { return data_; }
    const float* data() const { return data_; }
    float& operator[](std::size_t i) { return data_[i]; }
    const float& operator[](std::size_t i) const { return data_[i]; }
    float* begin() { return data_; }
    float* end() { return data_ + size_; }
    const float* begin() const { return data_; }
    const float* end() const { return data_ + size_; }

    // n entries, every one `value`.
    void assign(std::size_t n, float value);
    // n entries: the first ones kept, the new ones `value`.
    void resize(std::size_t n, float value = 0.0f);
    // No entries; the storage is kept.
    void clear() { size_ = 0; }
    // No entries and no storage.
    void release();

    // Every one of the series becomes n zeros, all of them in one zeroed block from the system
    // (one request and one release instead of one per series); a series that grows later takes
    // storage of its own.
    static void AssignZeros(ZeroedSeries* const* series, std::size_t count, std::size_t n);

  private:
    // Storage for n entries, zeroed, holding the first `keep` entries of the old storage.
    void reallocate(std::size_t n, std::size_t keep);

    std::shared_ptr<void> storage_;  // what data_ lies in: its own block, or one shared block
    float* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
