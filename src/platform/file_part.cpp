/*
 * Opens a byte range of a file and measures how much of it the file really holds.
 */
#include "platform/file_part.h"

std::FILE* OpenFilePart(const FilePart& part, long long& size, bool& sizeKnown) {
    size = 0;
    sizeKnown = false;
    if (part.path.empty() || part.offset < 0) return nullptr;
    std::FILE* file = std::fopen(part.path.c_str(), "rb");
    if (!file) return nullptr;
    long long fileSize = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) fileSize = std::ftell(file);
    if (fileSize >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        sizeKnown = true;
        const long long after = part.offset < fileSize ? fileSize - part.offset : 0;
        // In a file of 1000 bytes, a part at offset 900 with length 200 gets size 100.
        size = part.length >= 0 && part.length < after ? part.length : after;
    }
    // A whole file needs no seek, so it is returned even when its size stayed unknown.
    if (part.WholeFile()) return file;
    // A part lies at a known place in a file that can seek.
    if (!sizeKnown ||
        std::fseek(file, static_cast<long>(part.offset < fileSize ? part.offset : fileSize), SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}
