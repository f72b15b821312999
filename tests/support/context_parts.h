// The parts of a test's analysis context as the analyses after the input stages take them, the
// way the stage runner forms them.
#pragma once

#include "analysis/analysis_parts.h"
#include "analysis/fault_analyzer.h"

namespace velkorn::test {

inline AnalysisInput InputOf(const CFaultAnalyzer& a) {
    return AnalysisInput{a.paths, a.recording, a.config};
}

inline AnalysisState StateOf(CFaultAnalyzer& a) {
    return AnalysisState{a.options, a.line, a.work, a.findings, a.results};
}

}  // namespace velkorn::test
