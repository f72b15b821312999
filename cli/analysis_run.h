// One single-ended analysis through the library's exports, with what a person needs to know
// about it: the status in words, whether anything was analysed and why not, both records, the
// files the call wrote and its text report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis_findings.h"
#include "velkorn.h"

struct AnalysisOptions {
    int32_t flags = VELKORN_FLAG_METHOD_A;
    int32_t unitNumber = 0;
    bool useWindow = false;
    int32_t windowStart = 0;
    int32_t windowEnd = 0;
    bool statusSearch = false;
    bool appendReport = false;
    bool locationCurves = false;  // keep each location method's distance over the fault
};

struct WrittenFile {
    std::string kind;  // "rpt", "txt", "xml", "ddt"
    std::string path;
};

struct AnalysisResult {
    std::string cfgPath;
    int32_t flags = VELKORN_FLAG_METHOD_A;
    int32_t status = 0;
    // A recorder configuration was read and the analysis ran.
    bool analysed = false;
    // Why nothing was analysed, in words; empty when the analysis ran.
    std::string problem;
    VelkornFaultSummary summary{};
    // Only AnalysisCOMTRADE_XML gives the brief record; the exports that take the status
    // search or the appending of the report do not.
    bool haveBrief = false;
    VelkornBriefRecord brief{};
    // The location estimates beside the distance of the first fault.
    VelkornLocationEstimates estimates{};
    std::vector<WrittenFile> files;
    // The text report of this call as the library wrote it (GBK).
    std::string reportGbk;
    // The events, switch changes and statements the analysis handed back as data.
    AnalysisFindings findings;
};

// One call of Velkorn_Analyse: both records and the findings as data. The brief record is shown
// for the default analysis only, and the progress goes to the target with --status-search and
// --append (as the exports of those options, Velkorn_UseIOFlag_MSG_RWRPT, take it).
AnalysisResult RunAnalysis(const std::string& cfgPath, const AnalysisOptions& options,
                           VelkornProgressTarget progress = nullptr);

// The sentence for a recording without a readable recorder configuration.
std::string NoConfigurationProblem(const std::string& cfgPath);
// "status N: meaning" and what to do.
std::string StatusProblem(int32_t status);
