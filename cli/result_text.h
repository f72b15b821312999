// The readable account of an analysis for the terminal (UTF-8).
#pragma once

#include <string>

#include "analysis_run.h"
#include "report_reading.h"

std::string AnalysisText(const AnalysisResult& result, const ReportFindings& findings);
// The fault summary's lines alone (also used for the double-ended result).
std::string SummaryText(const VelkornFaultSummary& summary);
