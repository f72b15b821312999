// Report opening: sizes and obtains the working arrays every analysis shares, clears the
// brief record, creates (or appends to) the text report beside the recording and writes its
// header.
#include "driver/report_opening.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "comtrade/line_cycle.h"
#include "platform/c_format.h"
#include "platform/gbk_field.h"
#include "platform/report_texts.h"

namespace velkorn::driver {

int32_t OpenReport(const Recording& recording, const CompanionPaths& paths, int32_t appendReport,
                   SegmentWork& work, AnalysisResults& results) {
    BriefReportRecord& brief = results.Records.Brief;
    int32_t longest = 0;
    for (int32_t s = 0; s < recording.SegmentCount && recording.Segments; ++s)
        longest = std::max(longest, recording.Segments[s].Count);
    work.BufferLength = longest;
    if (work.BufferLength < 1) return VELKORN_E_FORMAT;

    std::memset(&brief, 0, sizeof(BriefReportRecord));

    // Every working array has room for the longest segment; allocation failure surfaces as
    // memory exhaustion at the export. They share one zeroed block, whose pages only the
    // steps that write them touch.
    ZeroedSeries* arrays[4 + 4 * kSignalSlots];
    size_t count = 0;
    for (auto& a : work.ImpedanceMagnitude) arrays[count++] = &a;
    for (auto* group : {&work.SignalSamples, &work.SignalRms, &work.PhasorRe, &work.PhasorIm})
        for (auto& a : *group) arrays[count++] = &a;
    ZeroedSeries::AssignZeros(arrays, count, static_cast<size_t>(work.BufferLength));

    results.ReportFile.reset(
        paths.RptPath.empty() ? nullptr : std::fopen(paths.RptPath.c_str(), appendReport ? "a+b" : "wb"));
    if (!results.ReportFile) return VELKORN_E_OPEN;

    std::FILE* f = results.ReportFile.get();
    if (appendReport) {
        std::fputs(report_text::kAppendedReportHeader, f);
        std::fputs((std::string(80, '-') + "\r\n").c_str(), f);
    } else {
        std::fputs((std::string(35, ' ') + report_text::kReportTitle + std::string(33, ' ') + "\r\n").c_str(),
                   f);
        std::fputs((std::string(81, '=') + "\r\n").c_str(), f);
        PrintC(f, report_text::kStationNameLine, recording.StationName.c_str());
    }
    // Every cycle the analysis takes is one of the recording's own line frequency.
    const float frequency = velkorn::comtrade::AnalysedLineFrequency(recording);
    if (frequency != velkorn::signal::kNominalFrequency)
        PrintC(f, report_text::kLineFrequencyLine, static_cast<double>(frequency));

    // Both fields keep a terminating zero; a name is cut between whole characters.
    CopyGbkField(brief.FileName, sizeof(brief.FileName), paths.CfgPath);
    CopyGbkField(brief.SubStation, sizeof(brief.SubStation), recording.StationName);

    return 0;
}

}  // namespace velkorn::driver
