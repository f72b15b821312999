// What a call hands back: the two records in one contiguous block, the text report stream and
// the events found, as data.
#pragma once

#include <cstdio>
#include <memory>

#include "analysis/event_log.h"
#include "interface/result_records.h"

// Closes the text report stream when the context releases it.
struct ReportFileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using ReportStream = std::unique_ptr<std::FILE, ReportFileCloser>;

struct AnalysisResults {
    ResultRecords Records{};
    ReportStream ReportFile;
    EventLog Events;
};
