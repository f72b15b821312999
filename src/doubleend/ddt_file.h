// The .ddt result file of a double-ended location.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace velkorn::doubleend {

// "<drive><directory><local base>+<remote base>.ddt", drive and directory taken from
// directorySource.
std::string DdtPath(const std::string& directorySource, const std::string& localCfgPath,
                    const std::string& remoteCfgPath);

// Phase text of a 4-bit phase code (A = 8, B = 4, C = 2, N = 1); empty for other values.
const char* DdtPhaseText(int32_t phases);

// One .ddt file, written with CR LF line ends. A file that is not closed successfully is
// removed, so no partial result stays on disk.
class DdtFile {
  public:
    DdtFile() = default;
    ~DdtFile();
    DdtFile(const DdtFile&) = delete;
    DdtFile& operator=(const DdtFile&) = delete;

    // Creates (or truncates) the file; false when it cannot be created.
    bool Create(const std::string& path);
    // The title, the two recording paths and the empty line that open both layouts.
    void WriteHeader(const std::string& localCfgPath, const std::string& remoteCfgPath);
    std::FILE* Stream() const { return file_; }
    // Closes the file; false (and the file removed) when anything could not be written.
    bool Finish();

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

}  // namespace velkorn::doubleend
