// Line-at-a-time reading of the recording's text files, as the host platform's text-mode
// file reader delivers them: one line without its line end (LF or CR LF), a last line without
// a line end included, and a Ctrl-Z byte taken as the end of the file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_part.h"

class LineReader {
  public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens the file, or the part of one, for reading; false when it cannot be opened. A part
    // reads as a file of its own that ends with the part.
    bool Open(const FilePart& part);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();

    // Bytes that may be read past the end of a line from Next or of the lines from NextLines
    // (not part of the file's text there: a parser may load whole words or vectors and keep
    // only what lies inside the line).
    static constexpr std::size_t kReadablePastLine = 64;

    // Next line without its line end; false at the end of the file. The view stays valid
    // until the next call.
    bool Next(std::string_view& line);
    // All the whole lines read into the buffer from here on, at least one, each with its line
    // end: the same lines Next gives (a CR before the LF still to be taken off by the caller),
    // except that a last line without a line end comes with an LF the file does not hold.
    // False at the end of the file. The view stays valid until the next call.
    bool NextLines(std::string_view& lines);
    // The same, copied into a string.
    bool ReadLine(std::string& line);

    // Where in the file the next unread byte lies (from the file's start, also for a part).
    long long Position() const { return start_ + consumed_ + static_cast<long long>(begin_); }

    // Size of the open file (or part) in bytes (0 when unknown).
    long long FileSize() const { return fileSize_; }
    // Whether FileSize is the file's real size (false for a stream that cannot seek).
    bool FileSizeKnown() const { return fileSizeKnown_; }

  private:
    // Room for the LF given to a last line without one, and kReadablePastLine bytes after it.
    static constexpr std::size_t kPadding = kReadablePastLine + 1;

    bool Fill();

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;  // the last kPadding bytes are never filled from the file
    std::size_t begin_ = 0;     // first unread byte in buffer_
    std::size_t end_ = 0;       // one past the last valid byte
    bool eof_ = false;
    long long start_ = 0;      // the part's first byte in the file
    long long consumed_ = 0;   // bytes moved out of the buffer before buffer_[0]
    long long remaining_ = 0;  // bytes of the part not yet read from the file; -1: no limit
    long long fileSize_ = 0;
    bool fileSizeKnown_ = false;
};
