// Data readers (ASCII, BINARY, BINARY32, FLOAT32), sample override and unit normalisation on
// arbitrary data file bytes; the ASCII line kernels of this processor on the first line of them.
// The first bytes of the input choose the configuration around them:
//   0: bit 0 binary, bit 1 1991 form, bit 2 caller override, bit 3 unit scaling asked for,
//      bit 4 raw samples not kept (as an analysis call reads), bits 5-6 the binary form (BINARY,
//      BINARY32, FLOAT32, BINARY), bit 7 the data as the DAT section of a combined file (.cff)
//      after its CFG section, the marker's byte count that of the data
//   1: analog channels (0..31)   2: status channels (0..63)   3, 4: claimed samples (0..4095)
//   5: channel table size relative to the counts (-1, 0 or +1)
// the rest is the data file. The reference readers of the tests read the same file: status,
// times, raw samples (where kept) and values must agree bit for bit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "comtrade/ascii_line_scan.h"
#include "comtrade/cfg_reader.h"
#include "comtrade/comtrade_kernels.h"
#include "comtrade/data_reader.h"
#include "comtrade/plain_field_conversion.h"
#include "comtrade/recording.h"
#include "comtrade/unit_normalisation.h"
#include "fuzz_files.h"
#include "platform/number_parse.h"
#include "support/reference_data_reader.h"

namespace {

// The input's first line (to its first LF, or all of it) through the line scan of every kernel
// level this processor runs and, when plain, the field converter of each: each must give what
// the portable ones give.
void CompareLineKernels(const uint8_t* data, std::size_t size) {
    using namespace velkorn::comtrade;
    const uint8_t* lf = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    std::vector<char> line(data, lf ? lf : data + size);
    line.push_back('\n');
    line.resize(line.size() + 64, ',');
    const int32_t wanted = size > 0 ? data[0] % 80 : 0;
    std::vector<std::size_t> expected(static_cast<std::size_t>(wanted + kLineScanSlack) + 1);
    const KernelTable<ComtradeKernels>& table = ComtradeKernelTable();
    const ComtradeKernels& portable = KernelsAt(table, KernelLevel::Portable);
    const LineScan reference = portable.scanLine(line.data(), expected.data(), wanted);
    std::size_t stop = reference.newline;
    if (stop > 0 && line[stop - 1] == '\r') --stop;
    expected[static_cast<std::size_t>(reference.commas)] = stop;
    std::vector<int32_t> samples(static_cast<std::size_t>(wanted) + 1), other(samples.size());
    // Fields between commas, the last one ending at the line end only when the line holds no
    // further comma (a field is never cut at a comma the scan was not asked for).
    const int32_t fields = std::min(reference.commas, wanted - 1) - 1;
    if (reference.plain && fields > 0)
        portable.convertFields(line.data(), expected.data(), fields, samples.data(), 1);
    const std::size_t widest = static_cast<std::size_t>(WidestKernelLevel());
    for (std::size_t k = 1; k <= widest; ++k) {
        const LineScanner scan = KernelsAt(table, static_cast<KernelLevel>(k)).scanLine;
        std::vector<std::size_t> commaAt(expected.size());
        const LineScan got = scan(line.data(), commaAt.data(), wanted);
        if (got.newline != reference.newline || got.commas != reference.commas ||
            got.plain != reference.plain ||
            !std::equal(commaAt.begin(), commaAt.begin() + got.commas, expected.begin()))
            __builtin_trap();
    }
    if (!reference.plain || fields <= 0) return;
    for (std::size_t k = 1; k <= widest; ++k) {
        const PlainFieldConverter convert = KernelsAt(table, static_cast<KernelLevel>(k)).convertFields;
        convert(line.data(), expected.data(), fields, other.data(), 1);
        if (other != samples) __builtin_trap();
    }
}

std::string MakeCfg(bool form1991, int analog, int status, int channels, int samples, const char* type) {
    std::string s = form1991 ? "FUZZ,R\n" : "FUZZ,R,1999\n";
    s += std::to_string(channels) + "," + std::to_string(analog) + "A," + std::to_string(status) + "D\n";
    const char* units[] = {"KV", "kA", "MV", "mA", "V", "A", "HZ"};
    for (int i = 0; i < channels; ++i) {
        if (i < analog) {
            s += std::to_string(i + 1) + ",c,A,," + units[i % 7] + ",0.5,-1,0,-32767,32767";
            if (!form1991) s += i % 2 ? ",110,0.1,P" : ",1,0,P";  // also a rating that divides by 0
            s += "\n";
        } else {
            s += std::to_string(i + 1) + ",s,,,0\n";
        }
    }
    s += "50\n1\n1000," + std::to_string(samples) + "\n01/02/2003,04:05:06.7\n01/02/2003,04:05:06.7\n";
    s += std::string(type) + "\n";
    if (!form1991) s += "1\n";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The field parse of the ASCII reader must agree with the general rule on any field; it
    // reads past the field's end, into bytes that are not part of the text.
    std::vector<char> padded(data, data + size);
    padded.resize(size + 16, '7');
    for (std::size_t from = 0; from < size; ++from) {
        const char* begin = padded.data() + from;
        const char* end = padded.data() + size;
        // A field of every length from here.
        for (const char* fieldEnd = begin; fieldEnd <= end && fieldEnd - begin <= 12; ++fieldEnd) {
            int32_t field = 0;
            ParseLeadingIntSpan(begin, fieldEnd, field);
            if (ParseIntField(begin, fieldEnd) != field) __builtin_trap();
            const char* digits = begin < fieldEnd && *begin == '-' ? begin + 1 : begin;
            while (digits < fieldEnd && *digits >= '0' && *digits <= '9') ++digits;
            if (digits == fieldEnd && ParseDigitsField(begin, fieldEnd) != field) __builtin_trap();
        }
    }
    CompareLineKernels(data, size);

    if (size < 6) return 0;
    const bool binary = data[0] & 1, form1991 = data[0] & 2, override = data[0] & 4, scaling = data[0] & 8;
    const bool keepRaw = !(data[0] & 16);
    const int analog = data[1] % 32, status = data[2] % 64;
    const int samples = data[3] | ((data[4] & 0x0F) << 8);
    const int channels = analog + status + static_cast<int>(data[5] % 3) - 1;
    if (channels < 1) return 0;

    const char* const binaryTypes[] = {"BINARY", "BINARY32", "FLOAT32", "BINARY"};
    const char* const type = binary ? binaryTypes[(data[0] >> 5) & 3] : "ASCII";
    const bool combined = data[0] & 128;
    Recording r;
    const std::string cfg = MakeCfg(form1991, analog, status, channels, samples, type);
    std::string datPath = WriteFuzzFile("R.dat", data + 6, size - 6);
    std::string cfgPath;
    if (combined) {
        std::string cff = "--- file type: CFG ---\r\n" + cfg + "--- file type: DAT " + type + ": " +
                          std::to_string(size - 6) + " ---\r\n";
        cff.append(reinterpret_cast<const char*>(data + 6), size - 6);
        cfgPath = WriteFuzzFile("R.cff", cff.data(), cff.size());
        datPath = "";  // the data section is read, never a data file
    } else {
        cfgPath = WriteFuzzFile("R.CFG", cfg.data(), cfg.size());
    }
    if (velkorn::comtrade::ReadConfiguration(cfgPath, r) != 0) __builtin_trap();

    // The caller's arrays: one shared array of each kind is enough for every channel.
    const std::vector<float> values(static_cast<std::size_t>(samples) + 1, 0.25f);
    const std::vector<uint8_t> bits(static_cast<std::size_t>(samples) + 1, 1);
    std::vector<VelkornSampleOverride> table(static_cast<std::size_t>(channels));
    for (int j = 0; j < channels; ++j) {
        table[j].marker = j >= analog ? -1 : 0;
        table[j].samples = j >= analog ? static_cast<const void*>(bits.data()) : values.data();
    }
    Recording reference;
    if (velkorn::comtrade::ReadConfiguration(cfgPath, reference) != 0) __builtin_trap();
    const VelkornSampleOverride* sampleOverride = override ? table.data() : nullptr;
    r.KeepRawSamples = keepRaw;
    const int32_t readStatus = velkorn::comtrade::ReadData(datPath, sampleOverride, r);
    if (velkorn::comtrade::reference::ReadData(datPath, sampleOverride, reference) != readStatus)
        __builtin_trap();
    auto same = [&](const void* a, const void* b) {
        if (!a != !b) return false;
        return !a ||
               std::memcmp(a, b, 4 * static_cast<std::size_t>(r.SampleCount > 0 ? r.SampleCount : 0)) == 0;
    };
    if (!same(r.SampleTimes.get(), reference.SampleTimes.get())) __builtin_trap();
    for (int j = 0; j < r.ChannelCount; ++j)
        if ((keepRaw ? !same(r.Channels[j].Raw.get(), reference.Channels[j].Raw.get())
                     : r.Channels[j].Raw != nullptr) ||
            !same(r.Channels[j].Values.get(), reference.Channels[j].Values.get()))
            __builtin_trap();
    if (readStatus == 0) {
        for (int j = 0; j < channels; ++j) r.Channels[j].VoltageRatio = r.Channels[j].CurrentRatio = 1000.0f;
        velkorn::comtrade::NormaliseChannelUnits(scaling ? 0 : 1, r);
    }
    return 0;
}
