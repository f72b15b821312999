// The two renderings of the brief-report record: the boxed table and the XML document, as
// text with "\n" line ends (the writer turns them into CR LF).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/call_options.h"
#include "analysis/line_model.h"
#include "interface/result_records.h"

// faultTypeCode: the first fault's code of the summary (the location, fault values and
// phasors are written only for one of the eleven fault types); lineLengthKm: the analysed
// line's length, for the range.
namespace velkorn::brief {

std::string ComposeBriefTable(const BriefReportRecord& record, int32_t faultTypeCode, float lineLengthKm);
// The XML's Range says "OutSide" wherever the table's range says "区外".
std::string ComposeBriefXml(const BriefReportRecord& record, float lineLengthKm);

// "In zone" reaches from 10 km behind the station to one and a half line lengths.
bool InZone(double position, float lineLengthKm);

// Whether the table and the XML show the fault outside the line: the record's range says so
// (the analysis judged the fault off the line), or its position lies out of the zone.
bool ShownOutside(const BriefReportRecord& record, float lineLengthKm);

// The text of a NUL-terminated character field, never read past the field's end.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

// One of the three phasor blocks (0 = the cycle before, 1 and 2 = the cycles after the fault).
using PhasorBlock = std::array<double, 16>;
PhasorBlock CopyBlock(const BriefReportRecord& record, std::size_t block);

// The table (paths.TxtPath) and, once it is written, the XML (paths.XmlPath) of the brief
// record, with the first fault's type code of the summary and the length of the line located.
void WriteBriefReport(const ResultRecords& records, const CompanionPaths& paths, const LineModel& line);

}  // namespace velkorn::brief
