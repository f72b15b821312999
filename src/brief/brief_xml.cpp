// The brief XML document: always the same 73 lines, whatever was found, with the numbers the
// record holds. Text values are escaped so that any station or unit name gives a well-formed
// document; their bytes otherwise stay GBK as the declaration says.
#include <cstring>
#include <string>
#include <string_view>

#include "brief/brief_report.h"
#include "platform/c_format.h"
#include "platform/gbk_text.h"
#include "platform/report_texts.h"

namespace velkorn::brief {

namespace {

// An attribute value: the five characters with a meaning in markup are escaped (GBK trail
// bytes start at 0x40, above all of them, so no double-byte character is touched), and a lead
// byte without its second byte, as a name cut to its field can end in, is left out: a parser
// would stop at it.
std::string EscapedAttribute(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (GbkCharWidth(text, i) == 2) {
            out.append(text.substr(i, 2));
            ++i;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x81 && static_cast<unsigned char>(c) <= 0xFE) continue;
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

const char* TrueFalse(uint8_t flag) { return flag ? report_text::kXmlTrue : report_text::kXmlFalse; }

}  // namespace

std::string ComposeBriefXml(const BriefReportRecord& record, float lineLengthKm) {
    std::string xml;
    xml.reserve(4096);
    const auto line = [&xml](const char* text) {
        xml += text;
        xml += '\n';
    };
    const auto indented = [&xml](const char* text) {
        xml += "  ";
        xml += text;
        xml += '\n';
    };
    const auto text = [](const auto& field) { return EscapedAttribute(FieldText(field)); };

    const RecordTime t = record.StartTime;
    const double seconds = (t.second * 1000 + t.millisecond) * 0.001;

    line(report_text::kXmlDeclaration);
    line(report_text::kXmlRootStart);
    xml += FormatC(report_text::kXmlSubStation, text(record.SubStation).c_str());
    line(report_text::kXmlSubStationEnd);
    xml += FormatC(report_text::kXmlRecorder, text(record.Recorder).c_str());
    line(report_text::kXmlRecorderEnd);
    xml += FormatC(report_text::kXmlBay, text(record.Bay).c_str());
    line(report_text::kXmlBayEnd);
    xml += FormatC(report_text::kXmlStartTime, t.year, t.month, t.day, t.hour, t.minute, seconds);
    line(report_text::kXmlStartTimeEnd);
    xml += FormatC(report_text::kXmlRet, record.RET);
    line(report_text::kXmlRetEnd);
    xml += FormatC(report_text::kXmlDuration, record.Duration);
    line(report_text::kXmlDurationEnd);

    xml += FormatC(report_text::kXmlFpt, text(record.FPT).c_str());
    xml += FormatC(report_text::kXmlPhrase, text(record.Phrase).c_str());
    line(report_text::kXmlPhraseEnd);
    xml += FormatC(report_text::kXmlGrounded, TrueFalse(record.Grounded));
    indented(report_text::kXmlGroundedEnd);
    line(report_text::kXmlFptEnd);

    // The tripped phases appear twice: as the JPT value and as its Phrase child.
    xml += FormatC(report_text::kXmlJpt, text(record.JPT).c_str());
    xml += FormatC(report_text::kXmlJptPhrase, text(record.JPT).c_str());
    indented(report_text::kXmlPhraseEnd);
    line(report_text::kXmlJptEnd);

    xml += FormatC(report_text::kXmlPosition, record.Position);
    line(report_text::kXmlPositionEnd);
    // What the table shows, here too.
    const std::string range =
        ShownOutside(record, lineLengthKm) ? std::string("OutSide") : text(record.Range);
    xml += FormatC(report_text::kXmlRange, range.c_str());
    line(report_text::kXmlRangeEnd);
    xml += FormatC(report_text::kXmlChz, TrueFalse(record.CHZ));
    line(report_text::kXmlChzEnd);
    xml += FormatC(report_text::kXmlChzTime, record.CHZTime);
    line(report_text::kXmlChzTimeEnd);
    xml += FormatC(report_text::kXmlBreaker, TrueFalse(record.Breaker));
    line(report_text::kXmlBreakerEnd);
    xml += FormatC(report_text::kXmlDig, TrueFalse(record.DIG));
    line(report_text::kXmlDigEnd);
    xml += FormatC(report_text::kXmlResult, TrueFalse(record.Result));
    line(report_text::kXmlResultEnd);

    line(report_text::kXmlFaultValue);
    xml += FormatC(report_text::kXmlFaultI, record.FaultI);
    xml += FormatC(report_text::kXmlFaultU, record.FaultU);
    line(report_text::kXmlFaultValueEnd);

    static constexpr const char* kQuantityLines[8] = {
        report_text::kXmlIa, report_text::kXmlIb, report_text::kXmlIc, report_text::kXmlI0,
        report_text::kXmlUa, report_text::kXmlUb, report_text::kXmlUc, report_text::kXmlU0};
    static constexpr const char* kBlockStart[3] = {report_text::kXmlCycBefort, report_text::kXmlCyc1After,
                                                   report_text::kXmlCyc2After};
    static constexpr const char* kBlockEnd[3] = {report_text::kXmlCycBefortEnd, report_text::kXmlCyc1AfterEnd,
                                                 report_text::kXmlCyc2AfterEnd};
    for (std::size_t b = 0; b < 3; ++b) {
        const PhasorBlock block = CopyBlock(record, b);
        line(kBlockStart[b]);
        for (std::size_t q = 0; q < 8; ++q) xml += FormatC(kQuantityLines[q], block[2 * q], block[2 * q + 1]);
        line(kBlockEnd[b]);
    }
    line(report_text::kXmlRootEnd);
    return xml;
}

}  // namespace velkorn::brief
