// Fuzz target of the whole pipeline: a valid synthesised recording (.CFG, .dat and a .inf or
// .ext description, some with the far end's recording) is changed by a few mutations decoded
// from the input and analysed through the exports, from the readers through the driver, the
// analyses and the report writers to the records copied back.
//
// Input: byte 0 picks the base recording; byte 1 the call (bit 0 method B, bit 1 method A,
// bit 2 the caller's window, bit 3 the caller's sample arrays, bit 4 also the double-ended
// exports); byte 2 the unit number (0 = search every unit); bytes 3..6 the window start and
// end (signed 16-bit). Then records of 7 bytes, each one mutation: a kind byte and three
// 16-bit operands (see Mutate).
//
// Every buffer handed to the library is exactly as large as the call needs (the 186- and
// 842-byte records, one sample-array entry per channel, one value per claimed sample), so
// AddressSanitizer reports any access past them. The single-ended call runs twice, with the
// phasors formed only where a step reads them and with every series formed over whole
// segments; a status, record or written file that differs between the two aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "analysis/evaluation_mode.h"
#include "fuzz_files.h"
#include "sim/recording.h"
#include "velkorn.h"

namespace {

using namespace velkorn::sim;

// The base recordings: short, at low rates, so that one analysis takes milliseconds.
std::vector<Recording> MakeBases() {
    std::vector<SimSetup> setups;
    auto nextSetup = [&]() -> SimSetup& {
        setups.emplace_back();
        SimSetup& s = setups.back();
        s.timing.prefaultMs = 60.0;
        s.timing.postMs = 40.0;
        s.recorder.segments = {RateSegment{1000.0, 0}};
        return s;
    };
    {  // Phase A to ground on the line, .inf version 2, BINARY 1999.
        SimSetup& s = nextSetup();
        s.fault.type = FaultType::AN;
    }
    {  // B-C on the line, three sampling segments, ASCII, .ext version 6 only.
        SimSetup& s = nextSetup();
        s.fault.type = FaultType::BC;
        s.recorder.format = DataFormat::Ascii;
        s.recorder.segments = {RateSegment{2000.0, 120}, RateSegment{600.0, 60}, RateSegment{1200.0, 0}};
        s.recorder.infVersion = 0;
        s.recorder.writeExt = true;
    }
    {  // A-B on a railway feeder without phase C, .ext version 4, 1991 form.
        SimSetup& s = nextSetup();
        FeederSpec feeder;
        feeder.line.name = "L2";
        feeder.line.lengthKm = 40.0;
        feeder.missing = MissingPhase::C;
        feeder.extKind = 0;
        feeder.statusChannels = true;
        s.system.feeders = {feeder};
        s.fault.place = FaultPlace::Feeder;
        s.fault.type = FaultType::AB;
        s.fault.distanceKm = 15.0;
        s.recorder.revision = 1991;
        s.recorder.infVersion = 0;
        s.recorder.writeExt = true;
        s.recorder.extVersion = 4;
    }
    {  // B to ground on a kind-8 feeder without phase A, .ext version 6.
        SimSetup& s = nextSetup();
        FeederSpec feeder;
        feeder.line.name = "L3";
        feeder.missing = MissingPhase::A;
        feeder.extKind = 8;
        s.system.feeders = {feeder};
        s.fault.place = FaultPlace::Feeder;
        s.fault.type = FaultType::BN;
        s.recorder.infVersion = 0;
        s.recorder.writeExt = true;
    }
    {  // Reclosure onto a permanent A-B to ground fault, .inf version 1, 5 A CT.
        SimSetup& s = nextSetup();
        s.fault.type = FaultType::ABN;
        s.fault.permanent = true;
        s.timing.reclose = true;
        s.timing.deadTimeMs = 60.0;
        s.timing.closeMs = 10.0;
        s.system.line.ctSecondary = 5.0;
        s.recorder.infVersion = 1;
    }
    {  // No fault: a start-reason recording with an .ext description.
        SimSetup& s = nextSetup();
        s.fault.enabled = false;
        s.timing.durationMs = 200.0;
        s.recorder.infVersion = 0;
        s.recorder.writeExt = true;
        s.recorder.startReason = 3;
    }
    {  // C-A on the line recorded at both ends, equal rates.
        SimSetup& s = nextSetup();
        s.fault.type = FaultType::CA;
        s.remote.enabled = true;
        s.remote.recorder.segments = {RateSegment{1000.0, 0}};
        s.remote.startOffsetMs = 3.0;
    }
    {  // Three-phase fault at both ends, different rates.
        SimSetup& s = nextSetup();
        s.fault.type = FaultType::ABC;
        s.remote.enabled = true;
        s.remote.recorder.segments = {RateSegment{1200.0, 0}};
    }
    std::vector<Recording> bases;
    for (const SimSetup& s : setups) bases.push_back(Synthesise(s));
    return bases;
}

struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool Has(size_t n) const { return static_cast<size_t>(end - p) >= n; }
    uint8_t U8() { return *p++; }
    uint16_t U16() {
        const uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        p += 2;
        return v;
    }
};

// One change to a byte of a written file, applied after formatting.
struct ByteChange {
    int file;  // 0 .CFG, 1 .dat, 2 .inf / .ext
    uint32_t position;
    uint8_t value;
};

double Scaled(uint16_t v, double divisor) { return static_cast<int16_t>(v) / divisor; }

// Applies mutation `kind` with operands a, b, c to the recording.
void Mutate(RecorderData& rec, uint8_t kind, uint16_t a, uint16_t b, uint16_t c,
            std::vector<ByteChange>& bytes) {
    const size_t n = static_cast<size_t>(rec.SampleCount());
    const size_t na = rec.analog.size(), ns = rec.status.size(), nu = rec.units.size();
    switch (kind % 16) {
        case 0:  // one sample of an analog channel
            if (na && n) rec.analog[a % na].raw[b % n] = static_cast<int16_t>(c);
            break;
        case 1:  // a run of 1 to 64 equal samples: a step, a flat line, a residual level
            if (na && n) {
                std::vector<int32_t>& raw = rec.analog[a % na].raw;
                for (size_t k = b % n, last = std::min(n, k + 1 + (c >> 10)); k < last; ++k)
                    raw[k] = static_cast<int16_t>(c << 6);
            }
            break;
        case 2:  // a channel's scaling: factor and offset (zero and negative included)
            if (na) {
                rec.analog[a % na].a = Scaled(b, 1000.0);
                rec.analog[a % na].b = Scaled(c, 10.0);
            }
            break;
        case 3:  // a status channel changes from a sample on
            if (ns && n) {
                std::vector<uint8_t>& state = rec.status[a % ns].state;
                for (size_t k = b % n; k < n; ++k) state[k] = static_cast<uint8_t>(c & 1);
            }
            break;
        case 4:  // a segment's rate
            if (!rec.segments.empty()) rec.segments[a % rec.segments.size()].rateHz = b + c / 1000.0;
            break;
        case 5:  // a segment's sample count (the data file keeps its own)
            if (!rec.segments.empty()) rec.segments[a % rec.segments.size()].count = b % (2 * n + 2);
            break;
        case 6:  // a segment more, or one fewer
            if ((a & 1) && rec.segments.size() < 8)
                rec.segments.push_back({static_cast<double>(b), static_cast<int>(c % (n + 1))});
            else if (rec.segments.size() > 1)
                rec.segments.erase(rec.segments.begin() + static_cast<long>(b % rec.segments.size()));
            break;
        case 7:  // an analog channel less, or one more (a copy); unit references stay as they were
            if ((a & 1) && na > 1)
                rec.analog.erase(rec.analog.begin() + static_cast<long>(b % na));
            else if (na && na < 300)
                rec.analog.push_back(rec.analog[b % na]);
            break;
        case 8:  // a status channel more (a copy), or all of them gone
            if (a & 1) {
                if (ns && ns < 300) rec.status.push_back(rec.status[b % ns]);
            } else if (a & 2) {
                rec.status.clear();
            }
            break;
        case 9:  // a unit's channel numbers
            if (nu) {
                UnitDescription& u = rec.units[a % nu];
                const int value = static_cast<int16_t>(c);
                if (b % 5 < 3)
                    u.currentChannels[b % 5] = value;
                else if (b % 5 == 3)
                    u.residualChannel = value;
                else if (!u.statusChannels.empty())
                    u.statusChannels.erase(u.statusChannels.begin());
            }
            break;
        case 10:  // a unit's line and transformer settings
            if (nu) {
                LineSpec& l = rec.units[a % nu].line;
                double* fields[] = {&l.lengthKm, &l.r1, &l.x1,        &l.r0,
                                    &l.x0,       &l.c1, &l.ctPrimary, &l.ctSecondary};
                *fields[b % 8] = Scaled(c, 100.0);
            }
            break;
        case 11:  // a unit's kind and missing phase
            if (nu) {
                rec.units[a % nu].extKind = static_cast<int16_t>(b) % 12;
                rec.units[a % nu].missing = static_cast<MissingPhase>(c % 4);
            }
            break;
        case 12:  // the bus voltage channels and ratings
            if (!rec.groups.empty()) {
                VoltageGroupData& g = rec.groups[b % rec.groups.size()];
                if (a % 5 < 3)
                    g.channels[a % 5] = static_cast<int16_t>(c);
                else if (a % 5 == 3)
                    g.residualChannel = static_cast<int16_t>(c);
                else
                    g.primary = Scaled(c, 0.01);
            }
            break;
        case 13:  // recorder fields: form, data type, time multiplier, frequency, start
            switch (a % 8) {
                case 0:
                    rec.setup.revision = rec.setup.revision >= 1999 ? 1991 : 1999;
                    break;
                case 1:  // another of ASCII, BINARY, BINARY32 and FLOAT32
                    rec.setup.format =
                        static_cast<DataFormat>((static_cast<int>(rec.setup.format) + 1 + c % 3) % 4);
                    break;
                case 2:
                    rec.setup.timeMultiplier = Scaled(c, 100.0);
                    break;
                case 3:
                    rec.frequencyHz = Scaled(c, 10.0);
                    break;
                case 4:
                    rec.setup.startReason = static_cast<int16_t>(c);
                    rec.startChannel = static_cast<int16_t>(b);
                    break;
                case 5:
                    rec.setup.extPrescaled = !rec.setup.extPrescaled;
                    break;
                case 6:
                    rec.setup.extVersion = 4 + c % 4;
                    break;
                default:
                    rec.setup.station = std::string(c % 200, 'S');
                    break;
            }
            break;
        case 14:  // a unit less, or one more (a copy)
            if ((a & 1) && nu)
                rec.units.erase(rec.units.begin() + static_cast<long>(b % nu));
            else if (nu && nu < 60)
                rec.units.push_back(rec.units[b % nu]);
            break;
        default:  // one byte of a written file
            bytes.push_back({c % 3, static_cast<uint32_t>(a) | (static_cast<uint32_t>(b) << 16),
                             static_cast<uint8_t>(c >> 8)});
            break;
    }
}

// Keeps the recording one the writers can format: every status reference of a unit names an
// existing status channel (the writers look up its role), every series has one value per sample.
void KeepFormattable(RecorderData& rec) {
    const int ns = static_cast<int>(rec.status.size());
    for (UnitDescription& u : rec.units) {
        std::vector<int> kept;
        for (int k : u.statusChannels)
            if (k >= 1 && k <= ns) kept.push_back(k);
        u.statusChannels = kept;
    }
}

void ApplyBytes(std::string& text, const std::vector<ByteChange>& changes, int file) {
    for (const ByteChange& c : changes)
        if (c.file == file && !text.empty()) text[c.position % text.size()] = static_cast<char>(c.value);
}

std::string WriteRecordingFiles(const RecorderData& rec, const std::string& base,
                                const std::vector<ByteChange>& changes) {
    std::string cfg = FormatCfg(rec), dat = FormatDat(rec);
    ApplyBytes(cfg, changes, 0);
    ApplyBytes(dat, changes, 1);
    const std::string cfgPath = WriteFuzzFile(base + ".CFG", cfg.data(), cfg.size());
    WriteFuzzFile(base + ".dat", dat.data(), dat.size());
    // A description of an earlier input must not be found beside this one.
    std::remove((FuzzFolder() + "/" + base + ".inf").c_str());
    std::remove((FuzzFolder() + "/" + base + ".ext").c_str());
    if (rec.setup.infVersion > 0) {
        std::string inf = FormatInf(rec, rec.setup.infVersion);
        ApplyBytes(inf, changes, 2);
        WriteFuzzFile(base + ".inf", inf.data(), inf.size());
    }
    if (rec.setup.writeExt) {
        std::string ext = FormatExt(rec);
        ApplyBytes(ext, changes, 2);
        WriteFuzzFile(base + ".ext", ext.data(), ext.size());
    }
    return cfgPath;
}

// The caller's sample arrays: one entry per channel of the configuration as written, each
// with one value per sample it claims.
struct SampleArrays {
    std::unique_ptr<VelkornSampleOverride[]> table;
    std::vector<std::unique_ptr<float[]>> analog;
    std::vector<std::unique_ptr<uint8_t[]>> status;
};

SampleArrays MakeSampleArrays(const RecorderData& rec) {
    long long claimed = 0;
    for (const Segment& s : rec.segments) claimed += s.count;
    const size_t samples = static_cast<size_t>(claimed);
    const size_t n = static_cast<size_t>(rec.SampleCount());
    SampleArrays arrays;
    const size_t na = rec.analog.size(), ns = rec.status.size();
    arrays.table = std::make_unique<VelkornSampleOverride[]>(na + ns);
    for (size_t c = 0; c < na; ++c) {
        auto values = std::make_unique<float[]>(samples);
        for (size_t k = 0; k < samples; ++k)
            values[k] =
                k < n ? static_cast<float>(rec.analog[c].raw[k] * rec.analog[c].a + rec.analog[c].b) : 0.0f;
        arrays.table[c].marker = 0;
        arrays.table[c].samples = values.get();
        arrays.analog.push_back(std::move(values));
    }
    for (size_t s = 0; s < ns; ++s) {
        auto states = std::make_unique<uint8_t[]>(samples);
        for (size_t k = 0; k < samples; ++k) states[k] = k < n ? rec.status[s].state[k] : 0;
        arrays.table[na + s].marker = -1;
        arrays.table[na + s].samples = states.get();
        arrays.status.push_back(std::move(states));
    }
    return arrays;
}

// What one single-ended call left: its status, both records and the report files it wrote.
struct CallOutput {
    int32_t status = 0;
    std::string records, rpt, txt, xml;
};

std::string ReadFuzzFile(const std::string& name) {
    std::string bytes;
    std::FILE* f = std::fopen((FuzzFolder() + "/" + name).c_str(), "rb");
    if (!f) return bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

CallOutput AnalyseOnce(const std::string& cfgPath, int32_t flags, int32_t unitNumber, int32_t useWindow,
                       int32_t windowStart, int32_t windowEnd, const VelkornSampleOverride* arrays,
                       bool wholeSeries) {
    for (const char* name : {"P.rpt", "P.txt", "P.xml"}) std::remove((FuzzFolder() + "/" + name).c_str());
    velkorn::analysis::UseWholeSeriesEvaluation(wholeSeries);
    auto summary = std::make_unique<uint8_t[]>(VELKORN_FAULT_SUMMARY_SIZE);
    auto brief = std::make_unique<uint8_t[]>(VELKORN_BRIEF_RECORD_SIZE);
    CallOutput out;
    out.status = AnalysisCOMTRADE_XML(cfgPath.c_str(), summary.get(), flags, unitNumber, useWindow,
                                      windowStart, windowEnd, brief.get(), arrays);
    velkorn::analysis::UseWholeSeriesEvaluation(false);
    out.records.assign(reinterpret_cast<const char*>(summary.get()), VELKORN_FAULT_SUMMARY_SIZE);
    out.records.append(reinterpret_cast<const char*>(brief.get()), VELKORN_BRIEF_RECORD_SIZE);
    out.rpt = ReadFuzzFile("P.rpt");
    out.txt = ReadFuzzFile("P.txt");
    out.xml = ReadFuzzFile("P.xml");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The phase-selection trace goes to the temporary folder: keep it in the private one.
    setenv("TMPDIR", FuzzFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<Recording> bases = MakeBases();
    if (size < 7) return 0;
    Reader in{data, data + size};
    const Recording& base = bases[in.U8() % bases.size()];
    const uint8_t call = in.U8();
    const int32_t unitNumber = in.U8() % 5;
    const int32_t windowStart = static_cast<int16_t>(in.U16());
    const int32_t windowEnd = static_cast<int16_t>(in.U16());
    const bool override = call & 8;

    RecorderData rec = base.local;
    std::vector<ByteChange> bytes;
    for (int m = 0; m < 64 && in.Has(7); ++m) {
        const uint8_t kind = in.U8();
        const uint16_t a = in.U16(), b = in.U16(), c = in.U16();
        Mutate(rec, kind, a, b, c, bytes);
    }
    // With the caller's arrays the configuration must say what the arrays hold.
    if (override)
        for (ByteChange& change : bytes)
            if (change.file == 0) change.file = 1;
    KeepFormattable(rec);

    std::string cfgPath, remotePath;
    try {
        cfgPath = WriteRecordingFiles(rec, "P", bytes);
        if (base.hasRemote) remotePath = WriteRecordingFiles(base.remote, "Q", {});
    } catch (const std::exception&) {
        return 0;  // a recording the writers cannot format (a name the GBK conversion refuses)
    }

    const SampleArrays arrays = override ? MakeSampleArrays(rec) : SampleArrays{};
    const int32_t flags = (call & 1 ? VELKORN_FLAG_METHOD_B : 0) | (call & 2 ? VELKORN_FLAG_METHOD_A : 0);
    const VelkornSampleOverride* table = override ? arrays.table.get() : nullptr;
    const int32_t useWindow = (call >> 2) & 1;
    const CallOutput fast =
        AnalyseOnce(cfgPath, flags, unitNumber, useWindow, windowStart, windowEnd, table, false);
    const CallOutput whole =
        AnalyseOnce(cfgPath, flags, unitNumber, useWindow, windowStart, windowEnd, table, true);
    if (fast.status != whole.status || fast.records != whole.records || fast.rpt != whole.rpt ||
        fast.txt != whole.txt || fast.xml != whole.xml) {
        std::fprintf(stderr,
                     "the two evaluations differ: status %d / %d, records %s, .rpt %s, .txt %s, .xml %s\n",
                     fast.status, whole.status, fast.records == whole.records ? "same" : "differ",
                     fast.rpt == whole.rpt ? "same" : "differ", fast.txt == whole.txt ? "same" : "differ",
                     fast.xml == whole.xml ? "same" : "differ");
        std::abort();
    }
    if ((call & 16) && !remotePath.empty()) {
        auto result = std::make_unique<uint8_t[]>(VELKORN_FAULT_SUMMARY_SIZE);
        DoubleSideAna(cfgPath.c_str(), remotePath.c_str(), result.get());
        DoubleSideAnaByRuvo(cfgPath.c_str(), remotePath.c_str(), result.get());
    }
    // The shared trace grows with every selection; start each input with none.
    std::remove((FuzzFolder() + "/velkorn-phase-trace-" + std::to_string(getuid()) + ".txt").c_str());
    return 0;
}
