// The boxed brief table: 67 rows of GBK box drawing (98 bytes each) and three empty rows, with
// the record's values written over the blank cells.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "brief/brief_report.h"
#include "lineanalysis/fault_type_codes.h"
#include "platform/c_format.h"
#include "platform/gbk_text.h"
#include "platform/path_split.h"
#include "platform/report_texts.h"

namespace velkorn::brief {

namespace {

constexpr std::size_t kRowCount = 70;
constexpr std::size_t kRowBytes = 98;  // every template row
constexpr std::size_t kLabelCellBytes = 14;
constexpr std::size_t kPhasorLabelBytes = 8;
constexpr std::size_t kValueByte = 18;  // right after the label cell
constexpr std::size_t kCurrentByte = 12;
constexpr std::size_t kVoltageByte = 58;
constexpr std::size_t kFileNameCellBytes = 80;  // from byte 18 to the row's end

static_assert(sizeof(report_text::kBriefTopBorder) - 1 == kRowBytes &&
                  sizeof(report_text::kBriefLabelSeparator) - 1 == kRowBytes &&
                  sizeof(report_text::kBriefLabelBottom) - 1 == kRowBytes &&
                  sizeof(report_text::kBriefPhasorTop) - 1 == kRowBytes &&
                  sizeof(report_text::kBriefPhasorSeparator) - 1 == kRowBytes &&
                  sizeof(report_text::kBriefPhasorBottom) - 1 == kRowBytes &&
                  sizeof(report_text::kBriefBottomBorder) - 1 == kRowBytes,
              "border rows are 98 bytes of GBK");
static_assert(sizeof(report_text::kBriefVertical) - 1 == 2,
              "the cell separator is one double-byte character");

// Rows of the three phasor blocks (heading row; the four phasor rows follow at +2, +4, +6, +8).
constexpr std::array<std::size_t, 3> kBlockHeadingRows{37, 47, 57};

// The longest prefix of at most maxBytes that does not end inside a double-byte character.
std::string_view FitGbk(std::string_view text, std::size_t maxBytes) {
    return text.substr(0, GbkPrefixLength(text, maxBytes));
}

std::string Padded(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string LabelRow(std::string_view label) {
    const std::string v = report_text::kBriefVertical;
    return v + Padded(label, kLabelCellBytes) + v + std::string(78, ' ') + v;
}

std::string HeadingRow(std::string_view heading) {
    const std::string v = report_text::kBriefVertical;
    return v + std::string(31, ' ') + std::string(heading) + std::string(34, ' ') + v;
}

std::string PhasorRow(std::string_view currentLabel, std::string_view voltageLabel) {
    const std::string v = report_text::kBriefVertical;
    return v + Padded(currentLabel, kPhasorLabelBytes) + v + std::string(34, ' ') + v +
           Padded(voltageLabel, kPhasorLabelBytes) + v + std::string(38, ' ') + v;
}

// Writes a value over a row's blank cell from byte `at`, byte for byte. The value stops at the
// row's end (never inside a character), and a box character it covers only in part is blanked
// rather than left as half a double-byte character.
void PutValue(std::string& row, std::size_t at, std::string_view value) {
    if (value.empty() || at >= row.size()) return;
    value = FitGbk(value, row.size() - at);
    const std::size_t end = at + value.size();
    // Whether `end` falls on the second byte of a character of the row as it stands.
    std::size_t i = 0;
    while (i < end) i += GbkCharWidth(row, i);
    const bool endSplitsChar = i > end;
    row.replace(at, value.size(), value);
    if (endSplitsChar) row[end] = ' ';
}

// The file-name cell: the whole path when it fits; otherwise its last component, cut to the cell.
std::string FileNameCell(std::string_view fileName) {
    if (fileName.size() <= kFileNameCellBytes) return std::string(fileName);
    const SplitPathParts parts = SplitPath(fileName);
    if (parts.directory.empty()) return std::string(FitGbk(fileName, kFileNameCellBytes));
    const std::string last = parts.baseName + parts.extension;
    return std::string(FitGbk(last, kFileNameCellBytes));
}

const char* YesNo(uint8_t flag) { return flag ? report_text::kBriefYes : report_text::kBriefNo; }

std::array<std::string, kRowCount> TableTemplate() {
    static constexpr std::array<const char*, 18> kLabels{
        report_text::kBriefLabelSubStation,    report_text::kBriefLabelRecorder,
        report_text::kBriefLabelBay,           report_text::kBriefLabelFileName,
        report_text::kBriefLabelStartTime,     report_text::kBriefLabelFaultTime,
        report_text::kBriefLabelDuration,      report_text::kBriefLabelFaultType,
        report_text::kBriefLabelTripPhases,    report_text::kBriefLabelPosition,
        report_text::kBriefLabelRange,         report_text::kBriefLabelReclosure,
        report_text::kBriefLabelReclosureTime, report_text::kBriefLabelBreaker,
        report_text::kBriefLabelSwitchOutput,  report_text::kBriefLabelRecloseSuccess,
        report_text::kBriefLabelFaultCurrent,  report_text::kBriefLabelFaultVoltage};
    static constexpr std::array<const char*, 3> kHeadings{
        report_text::kBriefHeadingBefore, report_text::kBriefHeadingAfter1, report_text::kBriefHeadingAfter2};
    static constexpr std::array<const char*, 4> kCurrentLabels{
        report_text::kBriefLabelIa, report_text::kBriefLabelIb, report_text::kBriefLabelIc,
        report_text::kBriefLabelIo};
    static constexpr std::array<const char*, 4> kVoltageLabels{
        report_text::kBriefLabelUa, report_text::kBriefLabelUb, report_text::kBriefLabelUc,
        report_text::kBriefLabelUo};

    std::array<std::string, kRowCount> rows;  // rows 67 to 69 stay empty
    rows[0] = report_text::kBriefTopBorder;
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        rows[2 * i + 1] = LabelRow(kLabels[i]);
        if (i > 0) rows[2 * i] = report_text::kBriefLabelSeparator;
    }
    rows[36] = report_text::kBriefLabelBottom;
    for (std::size_t b = 0; b < kBlockHeadingRows.size(); ++b) {
        const std::size_t h = kBlockHeadingRows[b];
        rows[h] = HeadingRow(kHeadings[b]);
        rows[h + 1] = report_text::kBriefPhasorTop;
        for (std::size_t q = 0; q < 4; ++q) {
            rows[h + 2 + 2 * q] = PhasorRow(kCurrentLabels[q], kVoltageLabels[q]);
            if (q < 3) rows[h + 3 + 2 * q] = report_text::kBriefPhasorSeparator;
        }
        rows[h + 9] = b + 1 < kBlockHeadingRows.size() ? report_text::kBriefPhasorBottom
                                                       : report_text::kBriefBottomBorder;
    }
    return rows;
}

}  // namespace

bool InZone(double position, float lineLengthKm) {
    return position <= 1.5 * static_cast<double>(lineLengthKm) && position >= -10.0;
}

bool ShownOutside(const BriefReportRecord& record, float lineLengthKm) {
    return FieldText(record.Range) == "OutSide" || !InZone(record.Position, lineLengthKm);
}

std::string ComposeBriefTable(const BriefReportRecord& record, int32_t faultTypeCode, float lineLengthKm) {
    std::array<std::string, kRowCount> rows = TableTemplate();
    // 0 (nothing classified) and 2048 (start reason only, or a two-phase fault located out of
    // range) have no location, fault values or phasors to show.
    const bool classified = IsFaultTypeBitCode(faultTypeCode);
    const auto put = [&rows](std::size_t row, std::string_view value) {
        PutValue(rows[row], kValueByte, value);
    };

    const RecordTime t = record.StartTime;
    const double seconds = (t.second * 1000 + t.millisecond) * 0.001;
    const double position = record.Position;

    put(1, FieldText(record.SubStation));
    put(3, FieldText(record.Recorder));
    put(5, FieldText(record.Bay));
    put(7, FileNameCell(FieldText(record.FileName)));
    put(9, FormatC(report_text::kBriefStartTimeValue, t.year, t.month, t.day, t.hour, t.minute, seconds));
    put(11, FormatC(report_text::kBriefFaultTimeValue, record.RET, record.FaultSample));
    put(13, FormatC(report_text::kBriefDurationValue, record.Duration));
    put(15, FieldText(record.FPT));
    put(17, FieldText(record.JPT));
    if (classified) put(19, FormatC(report_text::kBriefPositionValue, position));
    put(21, ShownOutside(record, lineLengthKm) ? report_text::kBriefOutside : report_text::kBriefInside);
    put(23, YesNo(record.CHZ));
    put(25, record.CHZ ? FormatC(report_text::kBriefReclosureTimeValue, record.CHZTime)
                       : std::string(report_text::kBriefNoReclosureTime));
    put(27, YesNo(record.Breaker));
    put(29, YesNo(record.DIG));
    // Row 31 (reclosing success) has no source and stays blank.
    if (classified) {
        put(33, FormatC(report_text::kBriefFaultCurrentValue, record.FaultI));
        put(35, FormatC(report_text::kBriefFaultVoltageValue, record.FaultU));
        for (std::size_t b = 0; b < 3; ++b) {
            // Each block holds Ia, Ib, Ic, I0, Ua, Ub, Uc, U0 as (RMS, angle) pairs; copied out
            // because the packed record's doubles are not aligned.
            const PhasorBlock block = CopyBlock(record, b);
            for (std::size_t q = 0; q < 4; ++q) {
                std::string& row = rows[kBlockHeadingRows[b] + 2 + 2 * q];
                const double* current = block.data() + 2 * q;
                const double* voltage = block.data() + 2 * (q + 4);
                PutValue(row, kCurrentByte, FormatC(report_text::kBriefPhasorValue, current[0], current[1]));
                PutValue(row, kVoltageByte, FormatC(report_text::kBriefPhasorValue, voltage[0], voltage[1]));
            }
        }
    }

    std::string text;
    text.reserve(kRowCount * (kRowBytes + 1));
    for (const std::string& row : rows) {
        text += row;
        text += '\n';
    }
    return text;
}

}  // namespace velkorn::brief
