// The names the library exports: the seven analysis entry points, the location estimates and the data exports
// beside them (recordings, findings, companion names). Both platforms' export-table tests read them, and the
// Linux one also checks them against the build's one export list.
#pragma once

#include <set>
#include <string>

// Returns a reference to one set that is built on the first call and lives until the program ends.
// Being inline, the function can be included in several sources of a test program, and they all
// share that same set.
inline const std::set<std::string>& ExpectedExportNames() {
    // The order of the entries doesn't matter, since the set sorts them: AnalysisCOMTRADE comes
    // before every Velkorn_ name when iterated. A name entered twice would collapse into one, so
    // the set's size counts distinct names. Matching is exact and case-sensitive, so each entry
    // has to be spelled as the export table shows it, without decoration. An export that is added,
    // renamed or removed needs the same change here.
    static const std::set<std::string> names = {"Velkorn_UseIOFlag",
                                                "Velkorn_UseIOFlag_MSG",
                                                "Velkorn_UseIOFlag_MSG_RWRPT",
                                                "AnalysisCOMTRADE",
                                                "AnalysisCOMTRADE_XML",
                                                "DoubleSideAna",
                                                "DoubleSideAnaByRuvo",
                                                "Velkorn_OpenRecording",
                                                "Velkorn_OpenRecordingHeader",
                                                "Velkorn_CloseRecording",
                                                "Velkorn_GetRecordingInfo",
                                                "Velkorn_GetChannelInfo",
                                                "Velkorn_GetSegmentInfo",
                                                "Velkorn_GetUnitInfo",
                                                "Velkorn_ReadTimes",
                                                "Velkorn_ReadChannel",
                                                "Velkorn_ReadPhasor",
                                                "Velkorn_CompanionPath",
                                                "Velkorn_DdtPath",
                                                "Velkorn_Analyse",
                                                "Velkorn_CloseAnalysis",
                                                "Velkorn_GetAnalysisInfo",
                                                "Velkorn_GetEvent",
                                                "Velkorn_GetSwitchChange",
                                                "AnalysisCOMTRADE_Estimates",
                                                "DoubleSideAna_Estimates",
                                                "Velkorn_GetLocationEstimates",
                                                "Velkorn_GetLocationCurve",
                                                "Velkorn_ReadLocationCurve"};
    // The reference is const because the set is shared: a test that wants to add or erase names
    // has to work on its own copy.
    return names;
}
