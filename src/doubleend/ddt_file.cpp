// Path, phase texts and the common opening lines of the .ddt result file.
#include "doubleend/ddt_file.h"

#include <cstdio>
#include <string>

#include "platform/c_format.h"
#include "platform/path_split.h"
#include "platform/report_texts.h"

namespace velkorn::doubleend {

// Of directorySource only the drive and directory count. The local name comes first, so swapping
// the two ends gives another file name.
std::string DdtPath(const std::string& directorySource, const std::string& localCfgPath,
                    const std::string& remoteCfgPath) {
    const SplitPathParts where = SplitPath(directorySource);
    return where.drive + where.directory + SplitPath(localCfgPath).baseName + "+" +
           SplitPath(remoteCfgPath).baseName + ".ddt";
}

const char* DdtPhaseText(int32_t phases) {
    static const char* const kTexts[16] = {
        report_text::kDdtPhases0,  report_text::kDdtPhases1,  report_text::kDdtPhases2,
        report_text::kDdtPhases3,  report_text::kDdtPhases4,  report_text::kDdtPhases5,
        report_text::kDdtPhases6,  report_text::kDdtPhases7,  report_text::kDdtPhases8,
        report_text::kDdtPhases9,  report_text::kDdtPhases10, report_text::kDdtPhases11,
        report_text::kDdtPhases12, report_text::kDdtPhases13, report_text::kDdtPhases14,
        report_text::kDdtPhases15};
    // A value outside the table shares the text of 0.
    if (phases < 0 || phases > 15) return report_text::kDdtPhases0;
    return kTexts[phases];
}

DdtFile::~DdtFile() {
    // A file still open here never went through Finish, so it is incomplete and is removed. It is
    // closed first because Windows normally refuses to delete an open file.
    if (file_) {
        std::fclose(file_);
        std::remove(path_.c_str());
    }
}

bool DdtFile::Create(const std::string& path) {
    // Binary mode: the CR LF line ends are in the texts themselves.
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    path_ = path;
    return true;
}

// Needs a successful Create, as file_ is not tested here. Write errors stay in the stream's error
// flag until Finish reads it.
void DdtFile::WriteHeader(const std::string& localCfgPath, const std::string& remoteCfgPath) {
    std::fputs(report_text::kDdtTitleLine, file_);
    std::fputs((std::string(82, '=') + "\r\n").c_str(), file_);
    PrintC(file_, report_text::kDdtLocalFileLine, localCfgPath.c_str());
    PrintC(file_, report_text::kDdtRemoteFileLine, remoteCfgPath.c_str());
    std::fputs("\r\n", file_);
}

bool DdtFile::Finish() {
    if (!file_) return false;
    // The flag must be read before fclose ends the stream. fclose flushes the buffer, so a full
    // disk may show only there.
    const bool written = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    // Cleared on both outcomes, so the destructor neither closes the stream twice nor removes a
    // finished file.
    file_ = nullptr;
    if (written && closed) return true;
    std::remove(path_.c_str());
    return false;
}

}  // namespace velkorn::doubleend
