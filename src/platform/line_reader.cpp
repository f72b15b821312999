#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kChunk = 1 << 17;
constexpr char kCtrlZ = 0x1A;

}  // namespace

LineReader::~LineReader() { Close(); }

bool LineReader::Open(const FilePart& part) {
    Close();
    file_ = OpenFilePart(part, fileSize_, fileSizeKnown_);
    if (!file_) return false;
    start_ = part.WholeFile() ? 0 : part.offset;
    consumed_ = 0;
    remaining_ = part.WholeFile() ? -1 : fileSize_;
    // A small file needs no more than its own size (a longer line still grows the buffer).
    std::size_t initial = kChunk;
    if (fileSizeKnown_ && fileSize_ + 1 < static_cast<long long>(kChunk))
        initial = std::max<std::size_t>(static_cast<std::size_t>(fileSize_) + 1, 4096);
    buffer_.assign(initial + kPadding, '\0');
    begin_ = end_ = 0;
    eof_ = false;
    return true;
}

void LineReader::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    begin_ = end_ = 0;
    eof_ = true;
}

// Moves the unread bytes to the front and reads more; false when nothing more can come.
bool LineReader::Fill() {
    if (eof_ || !file_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        consumed_ += static_cast<long long>(begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t capacity = buffer_.size() - kPadding;
    if (end_ == capacity) buffer_.resize(2 * capacity + kPadding);  // a line longer than the buffer
    std::size_t want = buffer_.size() - kPadding - end_;
    if (remaining_ >= 0 && static_cast<unsigned long long>(remaining_) < want)
        want = static_cast<std::size_t>(remaining_);
    const std::size_t got = want > 0 ? std::fread(buffer_.data() + end_, 1, want, file_) : 0;
    if (remaining_ >= 0) remaining_ -= static_cast<long long>(got);
    if (got == 0) {
        eof_ = true;
        return false;
    }
    // Text mode ends the file at a Ctrl-Z byte.
    if (const void* z = std::memchr(buffer_.data() + end_, kCtrlZ, got)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_.data());
        eof_ = true;
        return true;
    }
    end_ += got;
    return true;
}

bool LineReader::Next(std::string_view& line) {
    if (!file_) return false;
    std::size_t scanFrom = begin_;
    for (;;) {
        const void* nl = std::memchr(buffer_.data() + scanFrom, '\n', end_ - scanFrom);
        if (nl) {
            const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(nl) - buffer_.data());
            std::size_t stop = pos;
            if (stop > begin_ && buffer_[stop - 1] == '\r') --stop;
            line = std::string_view(buffer_.data() + begin_, stop - begin_);
            begin_ = pos + 1;
            return true;
        }
        const std::size_t scanned = end_ - begin_;
        if (!Fill()) {
            if (begin_ == end_) return false;
            // Last line without a line end.
            std::size_t stop = end_;
            if (stop > begin_ && buffer_[stop - 1] == '\r') --stop;
            line = std::string_view(buffer_.data() + begin_, stop - begin_);
            begin_ = end_;
            return true;
        }
        scanFrom = begin_ + scanned;
    }
}

bool LineReader::NextLines(std::string_view& lines) {
    if (!file_) return false;
    std::size_t scanFrom = begin_;
    for (;;) {
        // The last LF of the bytes not yet searched.
        std::size_t last = end_;
        while (last > scanFrom && buffer_[last - 1] != '\n') --last;
        if (last > scanFrom) {
            lines = std::string_view(buffer_.data() + begin_, last - begin_);
            begin_ = last;
            return true;
        }
        const std::size_t scanned = end_ - begin_;
        if (!Fill()) {
            if (begin_ == end_) return false;
            // Last line without a line end: it is given one in the padding.
            buffer_[end_] = '\n';
            lines = std::string_view(buffer_.data() + begin_, end_ + 1 - begin_);
            begin_ = end_;
            return true;
        }
        scanFrom = begin_ + scanned;
    }
}

bool LineReader::ReadLine(std::string& line) {
    std::string_view view;
    if (!Next(view)) return false;
    line.assign(view.data(), view.size());
    return true;
}
