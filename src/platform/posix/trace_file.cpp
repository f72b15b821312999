#include "platform/trace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

std::string PhaseTracePath() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec || dir.empty()) dir = "/tmp";
    return (dir / ("velkorn-phase-trace-" + std::to_string(static_cast<unsigned long>(::getuid())) + ".txt"))
        .string();
}

namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

// Every appender writes its line with one write on an append-only descriptor, so lines of
// analyses running at once never cut each other. Moving a full file aside is done by one appender
// at a time, under an exclusive lock of the file, and only while the name still holds the file
// that appender opened; an appender that finds the file moved meanwhile, or that opened it just
// before it moved, writes its line into the rotated copy, still whole. The appender that moved
// the file writes its line into a new one. rename() replaces a symbolic link at the rotated name,
// never follows it.
bool AppendCappedLine(const std::string& path, std::string_view line, std::uint64_t cap) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Descriptor fd(
            ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (fd.get() < 0) return false;
        // Only a regular file owned by this user takes the line.
        struct stat st;
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) return false;
        const auto size = static_cast<std::uint64_t>(st.st_size);
        if (attempt == 0 && size > 0 && size + line.size() > cap) {
            if (::flock(fd.get(), LOCK_EX) != 0) return false;
            struct stat named;
            const bool stillNamed =
                ::lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino;
            if (stillNamed) {
                if (::rename(path.c_str(), RotatedTracePath(path).c_str()) == 0) continue;
                if (::ftruncate(fd.get(), 0) != 0) return false;
            }
        }
        return ::write(fd.get(), line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    return false;
}
