// Prints the records that one export call copies to its caller as JSON, read through the C
// interface with the compiler's own layout of the records: the oracle of the Python package's
// tests. Texts are hexadecimal GBK bytes up to the first NUL, times their seven components.
//
//   velkorn_record_dump analyse CFG FLAGS UNIT USE_WINDOW WINDOW_START WINDOW_END
//   velkorn_record_dump status-search CFG FLAGS UNIT USE_WINDOW WINDOW_START WINDOW_END
//   velkorn_record_dump locate LOCAL_CFG REMOTE_CFG
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interface/result_records.h"
#include "velkorn.h"

namespace {

// Writes two lowercase digits per byte, high nibble first, so 0xA5 becomes "a5". The cast to
// unsigned char matters: GBK bytes of 0x80 and above could otherwise be negative and index outside
// the digit table.
std::string Hex(const void* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// The length is bounded by the field size, so a field without a NUL is dumped whole instead of
// being read past its end. An empty text gives a pair of quotes. Hexadecimal digits need no JSON
// escaping, whatever the bytes are.
std::string Text(const char* field, std::size_t size) {
    return "\"" + Hex(field, strnlen(field, size)) + "\"";
}

// Seventeen significant digits let a reader recover the exact double. NaN and the infinities are
// spelled as Python's json module accepts them, although strict JSON has no such values.
std::string Number(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string Time(const RecordTime& t) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "[%u, %u, %u, %u, %u, %u, %u]", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
    return buffer;
}

// The separator goes before every element except the first, so a count of zero gives "[]". The
// caller must pass a count no larger than the array.
std::string Series(const double* values, std::size_t count) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) out += (i ? ", " : "") + Number(values[i]);
    return out + "]";
}

// Emits one member of an object, not a whole document: main has already printed the opening brace
// and the status, and closes the object afterwards. Reserved goes through Hex at full size because
// Text would stop at the first zero byte and hide whatever follows it.
void PrintSummary(const FaultSummary& s) {
    // The strings behind c_str() are temporaries that live until the end of this statement, so
    // they must stay inside the call. Arguments have to keep the order of the format's
    // conversions.
    std::printf(
        "\"summary\": {\"UnitName\": %s, \"TriggerTime\": %s, \"FaultTypeCode\": %d, \"Distance\": %s, "
        "\"TripPhases\": %u, \"RecloseDelay\": %d, \"RepeatedFault\": %d, \"Reserved\": \"%s\", "
        "\"RepeatedFaultTime\": %s, \"RepeatedFaultTypeCode\": %d, \"RepeatedDistance\": %s, "
        "\"RepeatedTripPhases\": %u, \"ThirdFaultTypeCode\": %d}",
        Text(s.UnitName, sizeof s.UnitName).c_str(), Time(s.TriggerTime).c_str(), s.FaultTypeCode,
        Number(s.Distance).c_str(), s.TripPhases, s.RecloseDelay, s.RepeatedFault,
        Hex(s.Reserved, sizeof s.Reserved).c_str(), Time(s.RepeatedFaultTime).c_str(), s.RepeatedFaultTypeCode,
        Number(s.RepeatedDistance).c_str(), s.RepeatedTripPhases, s.ThirdFaultTypeCode);
}

// Like PrintSummary, leaves the outer object to main. The record is written by two calls: the
// first ends with a comma and its object still open, the second closes it.
void PrintBrief(const BriefReportRecord& b) {
    std::printf(
        "\"brief\": {\"SubStation\": %s, \"Recorder\": %s, \"Bay\": %s, \"FileName\": %s, \"StartTime\": %s, "
        "\"FaultSample\": %d, \"RET\": %s, \"Duration\": %s, \"FPT\": %s, \"Phrase\": %s, \"Grounded\": %u, "
        "\"JPT\": %s, \"Position\": %s, \"Range\": %s, \"CHZ\": %u, \"CHZTime\": %s, \"Breaker\": %u, "
        "\"DIG\": %u, \"Result\": %u, \"FaultI\": %s, \"FaultU\": %s, ",
        Text(b.SubStation, sizeof b.SubStation).c_str(), Text(b.Recorder, sizeof b.Recorder).c_str(),
        Text(b.Bay, sizeof b.Bay).c_str(), Text(b.FileName, sizeof b.FileName).c_str(), Time(b.StartTime).c_str(),
        b.FaultSample, Number(b.RET).c_str(), Number(b.Duration).c_str(), Text(b.FPT, sizeof b.FPT).c_str(),
        Text(b.Phrase, sizeof b.Phrase).c_str(), b.Grounded, Text(b.JPT, sizeof b.JPT).c_str(),
        Number(b.Position).c_str(), Text(b.Range, sizeof b.Range).c_str(), b.CHZ, Number(b.CHZTime).c_str(),
        b.Breaker, b.DIG, b.Result, Number(b.FaultI).c_str(), Number(b.FaultU).c_str());
    // Sixteen values are eight quantities, each an RMS value followed by its angle.
    std::printf("\"CycBefort\": %s, \"Cyc1After\": %s, \"Cyc2After\": %s}", Series(b.CycBefort, 16).c_str(),
                Series(b.Cyc1After, 16).c_str(), Series(b.Cyc2After, 16).c_str());
}

// Writes to stderr so that stdout carries nothing but JSON, and returns the exit code for main to
// pass on.
int Usage() {
    std::fprintf(stderr,
                 "usage: velkorn_record_dump analyse|status-search CFG FLAGS UNIT USE_WINDOW START END\n"
                 "       velkorn_record_dump locate LOCAL_CFG REMOTE_CFG\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    FaultSummary summary;
    // For example, an untouched 32-bit integer prints as -1515870811.
    std::memset(&summary, 0xA5, sizeof summary);  // every byte the call leaves is visible
    if (mode == "locate") {
        if (argc != 4) return Usage();
        const int32_t status = DoubleSideAna(argv[2], argv[3], &summary);
        // The analysis status travels in the JSON while the process still exits with 0, so a
        // caller must read "status" to notice a failed analysis. The summary is printed in either
        // case.
        std::printf("{\"status\": %d, ", status);
        PrintSummary(summary);
        std::printf("}\n");
        return 0;
    }
    // Eight arguments are the program, the mode, the path and five numbers.
    if ((mode != "analyse" && mode != "status-search") || argc != 8) return Usage();
    const char* cfg = argv[2];
    // Base 0 accepts hexadecimal, so 0x11 gives 17 and selects both location methods; a leading
    // zero means octal. Text that is not a number becomes 0.
    const auto flags = static_cast<int32_t>(std::strtol(argv[3], nullptr, 0));
    const auto unit = static_cast<int32_t>(std::strtol(argv[4], nullptr, 0));
    const auto useWindow = static_cast<int32_t>(std::strtol(argv[5], nullptr, 0));
    const auto start = static_cast<int32_t>(std::strtol(argv[6], nullptr, 0));
    const auto end = static_cast<int32_t>(std::strtol(argv[7], nullptr, 0));
    if (mode == "status-search") {
        // The final 1 is the status search mode, a parameter AnalysisCOMTRADE_XML lacks. This call
        // has no brief record to fill, so only the summary is printed.
        const int32_t status =
            Velkorn_UseIOFlag(cfg, &summary, flags, unit, useWindow, start, end, nullptr, 1);
        std::printf("{\"status\": %d, ", status);
        PrintSummary(summary);
        std::printf("}\n");
        return 0;
    }
    BriefReportRecord brief;
    // Same fill as the summary: a text field left alone shows up as a run of "a5" over its full
    // size.
    std::memset(&brief, 0xA5, sizeof brief);
    const int32_t status = AnalysisCOMTRADE_XML(cfg, &summary, flags, unit, useWindow, start, end, &brief, nullptr);
    std::printf("{\"status\": %d, ", status);
    PrintSummary(summary);
    std::printf(", ");
    PrintBrief(brief);
    std::printf("}\n");
    return 0;
}
