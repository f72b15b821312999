// The readable account of an analysis for the terminal (UTF-8).
#pragma once

#include <string>

#include "analysis_findings.h"
#include "analysis_run.h"

std::string AnalysisText(const AnalysisResult& result, const AnalysisFindings& findings);
// The fault summary's lines alone (also used for the double-ended result).
std::string SummaryText(const VelkornFaultSummary& summary);
