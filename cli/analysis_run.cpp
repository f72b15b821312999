/*
 * Runs one analysis through the library and gathers its outcome in an AnalysisResult. The output
 * files are stamped before and after the call, and the difference tells which ones this run wrote.
 * Findings and estimates are taken from the handle while it is open; afterwards the status decides
 * between a worded problem and reading back the report text.
 */
#include "analysis_run.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "configuration_lines.h"
#include "file_names.h"
#include "file_stamp.h"
#include "record_names.h"

namespace {

// Opened as binary so that the offset counts bytes, as a file size does. A negative offset reads
// from the start, and a file that can't be opened gives an empty string.
std::string ReadTail(const std::string& path, long long from) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(from < 0 ? 0 : from);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Distinguishes no companion file at all from companions that exist but gave no usable unit. For a
// recording named a, the expected list reads "a.inf, a.ext or a.dmf".
std::string NoConfigurationProblem(const std::string& cfgPath) {
    // The recorder configurations the library reads, in the order it tries them.
    const char* const kinds[] = {".inf", ".ext", ".dmf"};
    std::string expected, there;
    for (const char* kind : kinds) {
        const std::string name = BaseNameOf(CompanionPath(cfgPath, kind));
        expected += expected.empty() ? name : (kind == kinds[2] ? " or " : ", ") + name;
        if (const auto found = FindCompanion(cfgPath, kind))
            there += (there.empty() ? "" : " and ") + BaseNameOf(*found);
    }
    if (there.empty()) return "no recorder configuration beside " + cfgPath + ": expected " + expected;
    return "no readable recorder configuration beside " + cfgPath + ": " + there +
           " describe no unit the analysis can use (expected " + expected + ")";
}

std::string StatusProblem(int32_t status) {
    std::string text = "status " + std::to_string(status) + ": " + StatusMeaning(status);
    const std::string advice = StatusAdvice(status);
    if (!advice.empty()) text += "; " + advice;
    return text;
}

AnalysisResult RunAnalysis(const std::string& cfgPath, const AnalysisOptions& options,
                           VelkornProgressTarget progress) {
    AnalysisResult result;
    result.cfgPath = cfgPath;
    result.flags = options.flags;
    const struct {
        const char* kind;
        const char* extension;
    } outputs[] = {{"rpt", ".rpt"}, {"txt", ".txt"}, {"xml", ".xml"}};
    // Must be taken before the library runs; entry i belongs to outputs[i], and entry 0, the
    // report, is used again for the append offset.
    FileStamp before[3];
    for (int i = 0; i < 3; ++i) before[i] = StampOf(CompanionPath(cfgPath, outputs[i].extension));

    // A status search or an appended report goes without the brief record, and only those runs
    // pass the progress target on.
    const bool briefExport = !options.statusSearch && !options.appendReport;
    VelkornAnalysisRequest request;
    std::memset(&request, 0, sizeof request);
    request.StructSize = sizeof request;
    request.CfgPath = cfgPath.c_str();
    request.Flags = options.flags;
    request.UnitNumber = options.unitNumber;
    request.UseWindow = options.useWindow;
    request.WindowStart = options.windowStart;
    request.WindowEnd = options.windowEnd;
    request.StatusSearchMode = options.statusSearch;
    request.AppendReport = options.appendReport;
    request.LocationCurves = options.locationCurves ? 1 : 0;
    request.Progress = briefExport ? nullptr : progress;
    request.Summary = &result.summary;
    request.BriefRecord = briefExport ? &result.brief : nullptr;
    VelkornAnalysis* analysis = nullptr;
    result.status = Velkorn_Analyse(&request, &analysis);
    VelkornAnalysisInfo info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = sizeof info;
    // An OK status alone doesn't count as a run: there must also be a handle whose info says
    // something was analysed.
    const bool ran = analysis && Velkorn_GetAnalysisInfo(analysis, &info) == VELKORN_OK && info.Analysed;
    // Has to come before the handle is closed below.
    if (ran) result.findings = FindingsOf(analysis);
    if (analysis) Velkorn_GetLocationEstimates(analysis, &result.estimates);
    Velkorn_CloseAnalysis(analysis);

    for (int i = 0; i < 3; ++i) {
        const std::string path = CompanionPath(cfgPath, outputs[i].extension);
        const FileStamp after = StampOf(path);
        // A file left by an earlier run and not touched by this one has an equal stamp and stays
        // off the list.
        if (after.exists && after != before[i]) result.files.push_back({outputs[i].kind, path});
    }
    // Files are added in the order of outputs, so a written report can only be the first.
    const bool reportWritten = !result.files.empty() && result.files.front().kind == "rpt";

    if (result.status != VELKORN_OK) {
        result.problem = StatusProblem(result.status);
        // An unknown data file type: the line that names it.
        if (result.status == VELKORN_E_FILE_TYPE)
            if (const auto line = FileTypeLine(cfgPath))
                result.problem += "; " + QuotedLineNote(cfgPath, *line);
        return result;
    }
    // Status 0 without a report: the pipeline stopped because neither recorder configuration
    // file could be read (the records are then all zero).
    result.analysed = ran;
    if (!result.analysed) {
        result.problem = NoConfigurationProblem(cfgPath);
        return result;
    }
    result.haveBrief = briefExport;
    if (reportWritten) {
        // When appending to a report that held 1200 bytes, reading starts at byte 1200 and returns
        // just this run's text; otherwise the whole file is read.
        const long long from = options.appendReport && before[0].exists ? before[0].size : 0;
        result.reportGbk = ReadTail(result.files.front().path, from);
    }
    return result;
}
