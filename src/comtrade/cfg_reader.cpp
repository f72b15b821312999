#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "interface/fault_analyzer.h"
#include "platform/gbk_text.h"
#include "platform/line_reader.h"
#include "platform/number_parse.h"
#include "platform/numeric_cast.h"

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
    if (base == "V") return 1;
    if (base == "A") return 2;
    if (base == kOhm) return 10;
    if (base == "W") return 7;
    return 0;
}

float ReadSingle(std::string_view field) { return ToSingle(ParseLeadingDouble(field)); }

std::string UpperTrimmed(std::string_view field) {
    std::string text(TrimBlanks(field));
    UpperCaseGbk(text);
    return text;
}

}  // namespace

int32_t CFaultAnalyzer::ReadConfiguration() {
    LineReader reader;
    if (!reader.Open(CfgPath)) return VELKORN_E_OPEN;
    std::string_view line;

    // Station line: station name, recorder id and, in the 1999 form, the revision year.
    if (!reader.Next(line)) return VELKORN_E_SHORT;
    StationName = std::string(TrimLeftBlanks(FieldBefore(line)));
    const std::size_t firstSep = line.find(Separator);
    if (firstSep == std::string_view::npos) return VELKORN_E_SHORT;
    std::string_view recorder = line.substr(firstSep + 1);
    RevisionYear = 0;
    const std::size_t yearSep = recorder.find(Separator);
    if (yearSep != std::string_view::npos) {
        RevisionYear = static_cast<uint16_t>(ParseLeadingInt(recorder.substr(yearSep + 1)));
        recorder = recorder.substr(0, yearSep);
    }
    RecorderId = std::string(TrimRightBlanks(recorder));

    // Channel counts: total, analog ("12A"), status ("4D"); not checked against each other.
    if (!reader.Next(line)) return VELKORN_E_SHORT;
    std::string_view rest = line;
    ChannelCount = ParseLeadingInt(FieldBefore(rest));
    rest = FieldAfter(rest);
    AnalogCount = ParseLeadingInt(FieldBefore(rest));
    rest = FieldAfter(rest);
    StatusCount = ParseLeadingInt(FieldBefore(rest));
    if (ChannelCount <= 0) return VELKORN_E_SHORT;
    // Every channel needs a line of at least one byte: a claim beyond the file's size (or
    // beyond what the channel counter can reach) ends early, so nothing is allocated for it.
    if (ChannelCount > kMaxChannels || (reader.FileSizeKnown() && ChannelCount > reader.FileSize()))
        return VELKORN_E_SHORT;

    Channels.reset(new (std::nothrow) ComtradeChannel[static_cast<std::size_t>(ChannelCount)]);
    if (!Channels) return VELKORN_E_MEMORY;

    for (int32_t i = 0; i < ChannelCount; ++i) {
        if (!reader.Next(line)) return VELKORN_E_SHORT;
        ComtradeChannel& ch = Channels[i];
        rest = line;
        auto nextField = [&]() {
            const std::string_view field = FieldBefore(rest);
            rest = FieldAfter(rest);
            return field;
        };
        ch.Number = ParseLeadingInt(nextField());
        ch.Name = std::string(TrimBlanks(nextField()));
        ch.Index = i;
        if (i >= AnalogCount) {
            ch.Kind = -1;
            continue;  // phase field and the rest of a status line are not used
        }
        ch.Phase = std::string(TrimBlanks(nextField()));
        ch.Circuit = std::string(TrimBlanks(nextField()));
        ch.Unit = UpperTrimmed(nextField());
        ch.Kind = KindOfUnit(ch.Unit);
        ch.A = ReadSingle(nextField());
        ch.B = ReadSingle(nextField());
        ch.Skew = ReadSingle(nextField());
        nextField();  // minimum
        nextField();  // maximum
        if (RevisionYear != 0) {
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

    if (!reader.Next(line)) return VELKORN_E_SHORT;
    LineFrequency = ParseLeadingInt(line);

    if (!reader.Next(line)) return VELKORN_E_SHORT;
    SegmentCount = ParseLeadingInt(line);
    if (SegmentCount < 1 || SegmentCount > kMaxSegments) return VELKORN_E_FORMAT;
    Segments.reset(new (std::nothrow) SampleSegment[static_cast<std::size_t>(SegmentCount)]);
    if (!Segments) return VELKORN_E_MEMORY;

    // Rate lines "rate,end-sample number". The end-sample numbers are cumulative; a negative
    // one reads as 0, so every segment starts within the recording.
    std::vector<int32_t> figures(static_cast<std::size_t>(SegmentCount));
    int64_t previousLast = -1;
    int64_t highestLast = -1;
    bool falling = false;
    for (int32_t j = 0; j < SegmentCount; ++j) {
        if (!reader.Next(line)) return VELKORN_E_SHORT;
        SampleSegment& seg = Segments[j];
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
        SampleCount = figure;
    }
    if (falling) {
        // Some recorders write each segment's own sample count: accumulate them, so that the
        // segments stay contiguous and each holds as many samples as its figure says.
        int64_t last = Segments[0].Last;
        for (int32_t j = 1; j < SegmentCount; ++j) {
            const int64_t first = last + 1;
            last = first + figures[static_cast<std::size_t>(j)] - 1;
            if (last >= INT32_MAX) return VELKORN_E_FORMAT;  // more samples than can be counted
            Segments[j].First = static_cast<int32_t>(first);
            Segments[j].Last = static_cast<int32_t>(last);
            Segments[j].Count = figures[static_cast<std::size_t>(j)];
        }
        SampleCount = static_cast<int32_t>(last + 1);
    }

    for (int32_t i = 0; i < ChannelCount; ++i) {
        ComtradeChannel& ch = Channels[i];
        ch.SampleCount = SampleCount;
    }

    if (!reader.Next(line)) return VELKORN_E_SHORT;
    StartTimeText = std::string(TrimBlanks(line));
    if (!reader.Next(line)) return VELKORN_E_SHORT;
    TriggerTimeText = std::string(TrimBlanks(line));
    if (!reader.Next(line)) return VELKORN_E_SHORT;
    FileTypeText = std::string(line);

    if (RevisionYear != 0) {
        if (!reader.Next(line)) return VELKORN_E_SHORT;
        TimeMultiplier = ReadSingle(line);
        if (TimeMultiplier == 0.0f) TimeMultiplier = 1.0f;
    }

    reader.Close();
    ParseTriggerTime();
    return 0;
}
