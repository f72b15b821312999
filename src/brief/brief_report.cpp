// The brief report: the boxed table (.txt) and then the XML document (.xml) beside the
// recording, both rendered from the brief-report record. Nothing the analyses found changes.
#include "brief/brief_report.h"

#include <cstring>

#include "platform/text_mode_file.h"

namespace velkorn::brief {

PhasorBlock CopyBlock(const BriefReportRecord& record, std::size_t block) {
    const char* base = reinterpret_cast<const char*>(&record);
    const std::size_t offsets[3] = {offsetof(BriefReportRecord, CycBefort),
                                    offsetof(BriefReportRecord, Cyc1After),
                                    offsetof(BriefReportRecord, Cyc2After)};
    PhasorBlock values{};
    if (block < 3) std::memcpy(values.data(), base + offsets[block], sizeof(values));
    return values;
}

void WriteBriefReport(const ResultRecords& records, const CompanionPaths& paths, const LineModel& line) {
    // Without the table there is no XML either.
    if (!WriteTextModeFile(paths.TxtPath, ComposeBriefTable(records.Brief, records.Summary.FaultTypeCode,
                                                            line.LineLengthKm)))
        return;
    WriteTextModeFile(paths.XmlPath, ComposeBriefXml(records.Brief, line.LineLengthKm));
}

}  // namespace velkorn::brief
