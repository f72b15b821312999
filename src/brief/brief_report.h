// The two renderings of the brief-report record: the boxed table and the XML document, as
// text with "\n" line ends (the writer turns them into CR LF).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "interface/result_records.h"

// faultTypeCode: the first fault's code of the summary (0 = no fault classified: the location,
// fault values and phasors stay blank); lineLengthKm: the analysed line's length, for the range.
std::string ComposeBriefTable(const BriefReportRecord& record, int32_t faultTypeCode, float lineLengthKm);
std::string ComposeBriefXml(const BriefReportRecord& record);

// The text of a NUL-terminated character field, never read past the field's end.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

// One of the three phasor blocks (0 = the cycle before, 1 and 2 = the cycles after the fault).
using PhasorBlock = std::array<double, 16>;
PhasorBlock CopyBlock(const BriefReportRecord& record, std::size_t block);
