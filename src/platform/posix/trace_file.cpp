/*
 * Appends trace lines to a file in the temporary directory whose name ends in the numeric user id,
 * opening and closing it for each line.
 */
#include "platform/trace_file.h"

#include <fcntl.h>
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

bool AppendPhaseTrace(std::string_view line) {
    const std::string path = PhaseTracePath();
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    // Only a regular file owned by this user takes the line.
    struct stat st;
    // Checks the open descriptor, not the path, so the file examined is the one written.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
    // A short write is reported as false and not retried.
    if (ok) ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return ok;
}
