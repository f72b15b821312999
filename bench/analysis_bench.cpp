// The whole analysis of one recording through the export, as a host program calls it for every
// recording of a fleet: AnalysisCOMTRADE reads the .CFG, the data file and the .inf, screens every
// unit, analyses the faulted one and writes the .rpt, .txt and .xml beside the recording.
//
// The recordings are synthesised into a temporary folder the first time a case needs one (the
// clock stopped): the station recording of 21 line units on 3 buses (96 analog and 64 status
// channels, 40,000 samples at 4 kHz, one line faulted) as BINARY and ASCII, and a scaling table
// over the number of units, the number of samples and the sampling rate. bytes_per_second is the
// data file's size over the time of one call.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "sim/fleet.h"
#include "sim/recording.h"
#include "velkorn.h"

namespace {

namespace vs = velkorn::sim;

struct Case {
    int units;
    int samples;
    double rateHz;
    vs::DataFormat format;
    bool operator<(const Case& o) const {
        return std::tie(units, samples, rateHz, format) < std::tie(o.units, o.samples, o.rateHz, o.format);
    }
};

struct Written {
    std::string cfg;
    long long datBytes = 0;
    std::string faultedUnit;
    int analog = 0, status = 0;
};

// The temporary folder of every recording written in this run, removed at exit.
class RecordingFolder {
  public:
    RecordingFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/velkorn-analysis-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
    }
    ~RecordingFolder() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    const Written& Get(const Case& c) {
        auto it = written_.find(c);
        if (it != written_.end()) return it->second;
        vs::FleetShape shape;
        shape.units = c.units;
        shape.samples = c.samples;
        shape.rateHz = c.rateHz;
        shape.format = c.format;
        const vs::SimSpec setup = vs::FleetSetup(shape);
        const std::string name = "R" + std::to_string(written_.size() + 1);
        const vs::RecordingTruth truth = vs::WriteRecording(setup, folder_, name);
        Written w;
        w.cfg = folder_ + "/" + name + ".CFG";
        w.datBytes = static_cast<long long>(std::filesystem::file_size(folder_ + "/" + name + ".dat"));
        w.faultedUnit = truth.faultedUnitName;
        std::FILE* f = std::fopen(w.cfg.c_str(), "rb");
        char line[256];
        // Second line of the .CFG: total, analog "A", status "D".
        if (f && std::fgets(line, sizeof line, f) && std::fgets(line, sizeof line, f))
            std::sscanf(line, "%*d,%dA,%dD", &w.analog, &w.status);
        if (f) std::fclose(f);
        return written_.emplace(c, w).first->second;
    }

  private:
    std::string folder_;
    std::map<Case, Written> written_;
};

RecordingFolder& Folder() {
    static RecordingFolder folder;
    return folder;
}

// How the process's allocator treats the sample and working arrays between calls.
enum class Memory {
    // Fresh pages from the system for every call, as in the one call a host program makes per
    // recording: the kernel's zeroing of the pages is part of the time.
    Fresh,
    // Freed arrays stay in the process and are handed out again: the analysis's own work.
    Retained,
};

void UseMemory(Memory memory) {
    if (memory == Memory::Retained) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    } else {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        malloc_trim(0);
    }
}

const char* FormatName(vs::DataFormat f) { return f == vs::DataFormat::Binary ? "BINARY" : "ASCII"; }

void AnalyseWhole(benchmark::State& state, Case c, Memory memory) {
    const Written& w = Folder().Get(c);
    UseMemory(memory);
    VelkornFaultSummary summary;
    int32_t status = 0;
    for (auto _ : state) {
        std::memset(&summary, 0, sizeof summary);
        status = AnalysisCOMTRADE(w.cfg.c_str(), &summary, 0x10, 0, 0, 0, 0, nullptr);
        benchmark::DoNotOptimize(summary);
    }
    const std::string found(summary.UnitName, strnlen(summary.UnitName, sizeof summary.UnitName));
    if (status != 0)
        state.SkipWithError(("status " + std::to_string(status)).c_str());
    else if (found != w.faultedUnit)
        state.SkipWithError(("found " + found + " instead of " + w.faultedUnit).c_str());
    state.SetBytesProcessed(state.iterations() * w.datBytes);
    state.counters["file_MB"] = static_cast<double>(w.datBytes) / 1e6;
    state.counters["analog"] = w.analog;
    state.counters["status"] = w.status;
    state.SetLabel(std::to_string(c.units) + " units, " + std::to_string(c.samples) + " samples at " +
                   std::to_string(static_cast<int>(c.rateHz)) + " Hz, " + FormatName(c.format));
}

void Register(const std::string& name, Case c, Memory memory = Memory::Fresh) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [c, memory](benchmark::State& s) { AnalyseWhole(s, c, memory); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The station recording, then the scaling table: units at 40,000 samples and 4 kHz; samples
// with 10 units at 4 kHz; sampling rates with 10 units and 40,000 samples.
const bool kRegistered = [] {
    for (vs::DataFormat f : {vs::DataFormat::Binary, vs::DataFormat::Ascii})
        Register(std::string("BM_Station/") + FormatName(f), Case{21, 40000, 4000.0, f});
    for (vs::DataFormat f : {vs::DataFormat::Binary, vs::DataFormat::Ascii})
        Register(std::string("BM_Station_RetainedMemory/") + FormatName(f), Case{21, 40000, 4000.0, f},
                 Memory::Retained);
    for (vs::DataFormat f : {vs::DataFormat::Binary, vs::DataFormat::Ascii})
        for (int units : {1, 10, 50})
            Register("BM_Units/units:" + std::to_string(units) + "/" + FormatName(f),
                     Case{units, 40000, 4000.0, f});
    for (vs::DataFormat f : {vs::DataFormat::Binary, vs::DataFormat::Ascii})
        for (int samples : {10000, 100000, 1000000})
            Register("BM_Samples/samples:" + std::to_string(samples) + "/" + FormatName(f),
                     Case{10, samples, 4000.0, f});
    for (double rate : {1000.0, 2000.0, 4000.0, 10000.0})
        Register("BM_Rates/rate:" + std::to_string(static_cast<int>(rate)) + "/BINARY",
                 Case{10, 40000, rate, vs::DataFormat::Binary});
    return true;
}();

}  // namespace
