#include "comtrade/cfg_reader.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "comtrade/cfg_text_encoding.h"
#include "comtrade/combined_file.h"
#include "comtrade/field_split.h"
#include "comtrade/trigger_time.h"
#include "platform/gbk_text.h"
#include "platform/line_reader.h"
#include "platform/number_parse.h"
#include "platform/numeric_cast.h"

namespace velkorn::comtrade {
namespace {

// The ohm sign as its two GBK bytes.
constexpr std::string_view kOhm = "\xA6\xB8";

// Channels are counted with 16-bit counters: a larger claim cannot be read to its end.
constexpr int32_t kMaxChannels = 65535;
constexpr int32_t kMaxSegments = 10000;

// Measured quantity of an upper-cased unit text: the unit itself or with a K or M prefix.
int32_t KindOfUnit(std::string_view unit) {
    std::string_view base = unit;
    if (unit.size() > 1 && (unit[0] == 'K' || unit[0] == 'M')) base = unit.substr(1);
    if (base == "V") return kChannelVoltage;
    if (base == "A") return kChannelCurrent;
    if (base == kOhm) return kChannelImpedance;
    if (base == "W") return kChannelPower;
    return kChannelOther;
}

float ReadSingle(std::string_view field) { return ToSingle(ParseLeadingDouble(field)); }

std::string UpperTrimmed(std::string_view field) {
    std::string text(TrimBlanks(field));
    UpperCaseGbk(text);
    return text;
}

}  // namespace

int32_t ReadConfiguration(const std::string& cfgPath, Recording& recording) {
    // A combined file holds the configuration as its first section and the data as its last.
    CombinedSections sections;
    if (const int32_t status = FindCombinedSections(cfgPath, sections)) return status;
    recording.DataPart = sections.combined ? sections.dat : FilePart();
    recording.InformationPart = sections.combined && sections.hasInf ? sections.inf : FilePart();
    LineReader reader;
    if (!reader.Open(sections.combined ? sections.cfg : FilePart(cfgPath))) return VELKORN_E_OPEN;
    const char separator = recording.Separator;
    std::string_view line;

    // Station line: station name, recorder id and, in the 1999 form, the revision year.
    if (!reader.Next(line)) return VELKORN_E_SHORT;
    recording.StationName = std::string(TrimLeftBlanks(FieldBefore(line, separator)));
    const std::size_t firstSep = line.find(separator);
    if (firstSep == std::string_view::npos) return VELKORN_E_SHORT;
    std::string_view recorder = line.substr(firstSep + 1);
    recording.RevisionYear = 0;
    const std::size_t yearSep = recorder.find(separator);
    if (yearSep != std::string_view::npos) {
        recording.RevisionYear = static_cast<uint16_t>(ParseLeadingInt(recorder.substr(yearSep + 1)));
        recorder = recorder.substr(0, yearSep);
    }
    recording.RecorderId = std::string(TrimRightBlanks(recorder));

    // Channel counts: total, analog ("12A"), status ("4D"); not checked against each other.
    if (!reader.Next(line)) return VELKORN_E_SHORT;
    std::string_view rest = line;
    recording.ChannelCount = ParseLeadingInt(FieldBefore(rest, separator));
    rest = FieldAfter(rest, separator);
    recording.AnalogCount = ParseLeadingInt(FieldBefore(rest, separator));
    rest = FieldAfter(rest, separator);
    recording.StatusCount = ParseLeadingInt(FieldBefore(rest, separator));
    if (recording.ChannelCount <= 0) return VELKORN_E_SHORT;
    // Every channel needs a line of at least one byte: a claim beyond the file's size (or
    // beyond what the channel counter can reach) ends early, so nothing is allocated for it.
    if (recording.ChannelCount > kMaxChannels ||
        (reader.FileSizeKnown() && recording.ChannelCount > reader.FileSize()))
        return VELKORN_E_SHORT;

    recording.Channels.reset(new (std::nothrow)
                                 ComtradeChannel[static_cast<std::size_t>(recording.ChannelCount)]);
    if (!recording.Channels) return VELKORN_E_MEMORY;

    for (int32_t i = 0; i < recording.ChannelCount; ++i) {
        if (!reader.Next(line)) return VELKORN_E_SHORT;
        ComtradeChannel& ch = recording.Channels[i];
        rest = line;
        auto nextField = [&]() {
            const std::string_view field = FieldBefore(rest, separator);
            rest = FieldAfter(rest, separator);
            return field;
        };
        ch.Number = ParseLeadingInt(nextField());
        ch.Name = std::string(TrimBlanks(nextField()));
        ch.Index = i;
        if (i >= recording.AnalogCount) {
            ch.Kind = kChannelStatus;
            continue;  // phase field and the rest of a status line are not used
        }
        ch.Phase = std::string(TrimBlanks(nextField()));
        ch.Circuit = std::string(TrimBlanks(nextField()));
        ch.UnitText = std::string(TrimBlanks(nextField()));
        ch.Unit = UpperTrimmed(ch.UnitText);
        ch.Kind = KindOfUnit(ch.Unit);
        ch.A = ReadSingle(nextField());
        ch.B = ReadSingle(nextField());
        ch.Skew = ReadSingle(nextField());
        nextField();  // minimum
        nextField();  // maximum
        if (recording.RevisionYear != 0) {
            ch.Primary = ReadSingle(nextField());
            ch.Secondary = ReadSingle(nextField());
            ch.Ratio = ch.Primary / ch.Secondary;
            if (UpperTrimmed(nextField()) == "P") {
                // Primary values; a kV or kA channel is rated per volt or ampere from here on.
                ch.PsFlag = 1;
                if (ch.Unit == "KV") {
                    ch.Unit = "V";
                    ch.Ratio = static_cast<float>(ch.Ratio * 0.001);
                } else if (ch.Unit == "KA") {
                    ch.Unit = "A";
                    ch.Ratio = static_cast<float>(ch.Ratio * 0.001);
                }
            } else {
                ch.PsFlag = 2;
            }
        }
    }
    recording.NamesEncoding = NamesEncoding(recording, CfgEncodingFromEnvironment());
    ConvertNamesToGbk(recording, recording.NamesEncoding);

    if (!reader.Next(line)) return VELKORN_E_SHORT;
    recording.LineFrequency = ParseLeadingInt(line);
    recording.LineFrequencyHz = static_cast<float>(ParseLeadingDouble(line));

    if (!reader.Next(line)) return VELKORN_E_SHORT;
    recording.SegmentCount = ParseLeadingInt(line);
    if (recording.SegmentCount < 1 || recording.SegmentCount > kMaxSegments) return VELKORN_E_FORMAT;
    recording.Segments.reset(new (std::nothrow)
                                 SampleSegment[static_cast<std::size_t>(recording.SegmentCount)]);
    if (!recording.Segments) return VELKORN_E_MEMORY;

    // Rate lines "rate,end-sample number". The end-sample numbers are cumulative; a negative
    // one reads as 0, so every segment starts within the recording.
    std::vector<int32_t> figures(static_cast<std::size_t>(recording.SegmentCount));
    int64_t previousLast = -1;
    int64_t highestLast = -1;
    bool falling = false;
    for (int32_t j = 0; j < recording.SegmentCount; ++j) {
        if (!reader.Next(line)) return VELKORN_E_SHORT;
        SampleSegment& seg = recording.Segments[j];
        const std::size_t comma = line.find(',');
        seg.Rate = TruncateToInt32(ToSingle(ParseLeadingDouble(line.substr(0, comma))));
        if (comma == std::string_view::npos) return VELKORN_E_FORMAT;
        int32_t figure = ParseLeadingInt(line.substr(comma + 1));
        if (figure < 0) figure = 0;
        figures[static_cast<std::size_t>(j)] = figure;
        const int64_t last = int64_t{figure} - 1;
        seg.First = static_cast<int32_t>(previousLast + 1);
        seg.Last = static_cast<int32_t>(last);
        seg.Count = static_cast<int32_t>(last - previousLast);
        if (last < highestLast) falling = true;
        if (last > highestLast) highestLast = last;
        previousLast = last;
        recording.SampleCount = figure;
    }
    if (falling) {
        // Some recorders write each segment's own sample count: accumulate them, so that the
        // segments stay contiguous and each holds as many samples as its figure says.
        int64_t last = recording.Segments[0].Last;
        for (int32_t j = 1; j < recording.SegmentCount; ++j) {
            const int64_t first = last + 1;
            last = first + figures[static_cast<std::size_t>(j)] - 1;
            if (last >= INT32_MAX) return VELKORN_E_FORMAT;  // more samples than can be counted
            recording.Segments[j].First = static_cast<int32_t>(first);
            recording.Segments[j].Last = static_cast<int32_t>(last);
            recording.Segments[j].Count = figures[static_cast<std::size_t>(j)];
        }
        recording.SampleCount = static_cast<int32_t>(last + 1);
    }

    for (int32_t i = 0; i < recording.ChannelCount; ++i) {
        ComtradeChannel& ch = recording.Channels[i];
        ch.SampleCount = recording.SampleCount;
    }

    if (!reader.Next(line)) return VELKORN_E_SHORT;
    recording.StartTimeText = std::string(TrimBlanks(line));
    if (!reader.Next(line)) return VELKORN_E_SHORT;
    recording.TriggerTimeText = std::string(TrimBlanks(line));
    if (!reader.Next(line)) return VELKORN_E_SHORT;
    recording.FileTypeText = std::string(line);

    if (recording.RevisionYear != 0) {
        if (!reader.Next(line)) return VELKORN_E_SHORT;
        recording.TimeMultiplier = ReadSingle(line);
        if (recording.TimeMultiplier == 0.0f) recording.TimeMultiplier = 1.0f;
    }

    reader.Close();
    ParseTriggerTime(recording);
    return 0;
}

}  // namespace velkorn::comtrade
