// The whole analysis of one recording through the export, as a host program calls it for every
// recording of a fleet: AnalysisCOMTRADE reads the .CFG, the data file and the .inf, screens every
// unit, analyses the faulted one and writes the .rpt, .txt and .xml beside the recording.
//
// The recordings are synthesised into a temporary folder the first time a case needs one (the
// clock stopped): the station recording of 21 line units on 3 buses (96 analog and 64 status
// channels, 40,000 samples at 4 kHz, one line faulted) as BINARY and ASCII, and a scaling table
// over the number of units, the number of samples and the sampling rate. bytes_per_second is the
// data file's size over the time of one call.
//
// Every timed call runs in a child process forked for it, so that the allocator is in the state
// the case asks for (a new process's, or one that keeps freed memory) whatever ran before; the
// child measures its own call and reports to the benchmark through a pipe.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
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
        owner_ = getpid();
    }
    ~RecordingFolder() {
        if (getpid() != owner_) return;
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
        const std::string name = "R" + std::to_string(written_.size() + 1);
        const vs::RecordingTruth truth = vs::WriteRecording(vs::FleetSetup(shape), folder_, name);
        Written w;
        w.cfg = folder_ + "/" + name + ".CFG";
        w.datBytes = static_cast<long long>(std::filesystem::file_size(folder_ + "/" + name + ".dat"));
        w.faultedUnit = truth.faultedUnitName;
        // Second line of the .CFG: total, analog "A", status "D".
        std::FILE* f = std::fopen(w.cfg.c_str(), "rb");
        char line[256];
        if (f && std::fgets(line, sizeof line, f) && std::fgets(line, sizeof line, f))
            std::sscanf(line, "%*d,%dA,%dD", &w.analog, &w.status);
        if (f) std::fclose(f);
        return written_.emplace(c, w).first->second;
    }

  private:
    std::string folder_;
    pid_t owner_ = 0;
    std::map<Case, Written> written_;
};

RecordingFolder& Folder() {
    static RecordingFolder folder;
    return folder;
}

// The allocator's state at the timed call.
enum class Memory {
    // A new process's first call: every page the call touches comes fresh from the kernel
    // (zeroed, one fault per page), as when each recording is analysed by its own process.
    FirstCall,
    // The second call of a process with the default allocator, as in a host that analyses
    // recording after recording: glibc has raised its mmap threshold after the first call's frees
    // and the library fills the sample storage block the first call left.
    RepeatedCall,
    // The second call of a process whose allocator keeps every freed block: no page faults, the
    // analysis's own work.
    Retained,
};

// Stages of one call, told apart by the progress messages the pipeline sends between them.
enum Stage {
    kCfg,              // companion names and the .CFG (up to message 2)
    kData,             // the data file into the sample arrays (message 3)
    kRecorderConfig,   // the .inf, or the .ext (message 4)
    kOpenReport,       // unit normalisation, report opening and header, working arrays (message 5)
    kScreening,        // every unit scored over every segment (messages 10), up to the winner's analysis
    kUnitAnalysis,     // the line analysis of the faulted unit (its messages 11 to 90)
    kSwitchList,       // the switch-change list and the report's close (message 100)
    kBriefAndRelease,  // the brief table and XML and the context's release, up to the call's return
    kStages
};
const char* const kStageName[kStages] = {"cfg",       "data",          "recorder_config", "open_report",
                                         "screening", "unit_analysis", "switch_list",     "brief_release"};

long MinorFaults() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double CpuSeconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// A progress sink that charges the time and the page faults since the previous message to the
// stage that message ends.
struct StageClock {
    VelkornProgressSink sink{&StageClock::Send};
    using Clock = std::chrono::steady_clock;
    Clock::time_point last;
    long lastFaults = 0;
    Stage stage = kCfg;
    std::array<double, kStages> seconds{};
    std::array<double, kStages> faults{};

    void Start() {
        stage = kCfg;
        last = Clock::now();
        lastFaults = MinorFaults();
    }
    // Charges the time and faults since the previous message to `to`; `next` is the stage now running.
    void Charge(Stage to, Stage next) {
        const Clock::time_point now = Clock::now();
        const long f = MinorFaults();
        seconds[to] += std::chrono::duration<double>(now - last).count();
        faults[to] += static_cast<double>(f - lastFaults);
        last = now;
        lastFaults = f;
        stage = next;
    }
    void Charge(Stage next) { Charge(stage, next); }
    // Messages 2 to 5 end the stages from the .CFG to the report opening; 10 marks each screened
    // unit; the line analysis of the faulted unit sends 11 to 90 for its segments (the last one
    // after its last segment); 100 follows the switch-change list and the report's close.
    static void Send(VelkornProgressSink* sink, uint32_t, uintptr_t wParam, intptr_t lParam) {
        StageClock* c = reinterpret_cast<StageClock*>(sink);
        if (wParam == static_cast<uintptr_t>(lParam) && wParam >= 2 && wParam <= 5) {
            c->Charge(static_cast<Stage>(wParam - 1));
        } else if (wParam == 100) {
            c->Charge(kBriefAndRelease);
        } else if (wParam > 10 && wParam < 100) {
            // Until the next line-analysis message, the time is the switch list's unless one comes.
            c->Charge(c->stage == kScreening ? kScreening : kUnitAnalysis, kSwitchList);
        }
    }
};

// What the child reports of its timed call.
struct CallReport {
    int32_t status = -1;
    double seconds = 0, cpuSeconds = 0;
    long faults = 0;
    char unit[64] = {};
    std::array<double, kStages> stageSeconds{}, stageFaults{};
};

// Which export a timed call makes: AnalysisCOMTRADE; the same pipeline through the export with a
// progress argument (stage by stage); Velkorn_Analyse handing its findings back as data, without
// or with each location method's distance over the fault (the methods then form every position
// of the fault, not only their window).
enum class Call { Plain, ByStage, Data, DataWithCurves };

CallReport TimedCall(const Written& w, Call call) {
    const bool byStage = call == Call::ByStage;
    CallReport r;
    VelkornFaultSummary summary;
    std::memset(&summary, 0, sizeof summary);
    StageClock clock;
    const double cpu0 = CpuSeconds();
    const long faults0 = MinorFaults();
    const auto t0 = std::chrono::steady_clock::now();
    clock.Start();
    if (byStage) {
        r.status = Velkorn_UseIOFlag_MSG(w.cfg.c_str(), &summary, 0x10, 0, 0, 0, 0, nullptr, 0, &clock.sink);
    } else if (call == Call::Plain) {
        r.status = AnalysisCOMTRADE(w.cfg.c_str(), &summary, 0x10, 0, 0, 0, 0, nullptr);
    } else {
        VelkornAnalysisRequest request;
        std::memset(&request, 0, sizeof request);
        request.StructSize = sizeof request;
        request.CfgPath = w.cfg.c_str();
        request.Flags = VELKORN_FLAG_METHOD_A | VELKORN_FLAG_METHOD_B;
        request.Summary = &summary;
        request.LocationCurves = call == Call::DataWithCurves ? 1 : 0;
        VelkornAnalysis* analysis = nullptr;
        r.status = Velkorn_Analyse(&request, &analysis);
        Velkorn_CloseAnalysis(analysis);
    }
    clock.Charge(kCfg);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.cpuSeconds = CpuSeconds() - cpu0;
    r.faults = MinorFaults() - faults0;
    std::memcpy(r.unit, summary.UnitName, std::min(sizeof r.unit - 1, sizeof summary.UnitName));
    r.stageSeconds = clock.seconds;
    r.stageFaults = clock.faults;
    return r;
}

bool CallInChild(const Written& w, Memory memory, Call call, CallReport* out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        if (memory == Memory::Retained) {
            mallopt(M_MMAP_THRESHOLD, 1 << 30);
            mallopt(M_TRIM_THRESHOLD, 1 << 30);
        }
        if (memory != Memory::FirstCall) {
            VelkornFaultSummary warm;
            AnalysisCOMTRADE(w.cfg.c_str(), &warm, 0x10, 0, 0, 0, 0, nullptr);
        }
        const CallReport r = TimedCall(w, call);
        const bool ok = write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    size_t got = 0;
    char* to = reinterpret_cast<char*>(out);
    for (ssize_t n; got < sizeof *out && (n = read(fds[0], to + got, sizeof *out - got)) > 0;)
        got += static_cast<size_t>(n);
    close(fds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return got == sizeof *out && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

const char* FormatName(vs::DataFormat f) { return f == vs::DataFormat::Binary ? "BINARY" : "ASCII"; }

void AnalyseWhole(benchmark::State& state, Case c, Memory memory, Call call) {
    const bool byStage = call == Call::ByStage;
    const Written& w = Folder().Get(c);
    CallReport r, sum;
    sum.seconds = 0;
    for (auto _ : state) {
        if (!CallInChild(w, memory, call, &r)) {
            state.SkipWithError("the child process failed");
            break;
        }
        state.SetIterationTime(r.seconds);
        sum.cpuSeconds += r.cpuSeconds;
        sum.faults += r.faults;
        for (int s = 0; s < kStages; ++s) {
            sum.stageSeconds[s] += r.stageSeconds[s];
            sum.stageFaults[s] += r.stageFaults[s];
        }
        if (r.status != 0) {
            state.SkipWithError(("status " + std::to_string(r.status)).c_str());
            break;
        }
        if (w.faultedUnit != r.unit) {
            state.SkipWithError(("found " + std::string(r.unit) + " instead of " + w.faultedUnit).c_str());
            break;
        }
    }
    const double n = std::max<double>(1.0, static_cast<double>(state.iterations()));
    state.SetBytesProcessed(state.iterations() * w.datBytes);
    state.counters["cpu_ms"] = sum.cpuSeconds * 1e3 / n;
    state.counters["page_faults"] = static_cast<double>(sum.faults) / n;
    state.counters["file_MB"] = static_cast<double>(w.datBytes) / 1e6;
    if (byStage) {
        for (int s = 0; s < kStages; ++s) {
            state.counters[std::string(kStageName[s]) + "_ms"] = sum.stageSeconds[s] * 1e3 / n;
            state.counters[std::string(kStageName[s]) + "_faults"] = sum.stageFaults[s] / n;
        }
    }
    state.SetLabel(std::to_string(c.units) + " units, " + std::to_string(w.analog) + "A " +
                   std::to_string(w.status) + "D, " + std::to_string(c.samples) + " samples at " +
                   std::to_string(static_cast<int>(c.rateHz)) + " Hz, " + FormatName(c.format));
}

void Register(const std::string& name, Case c, Memory memory = Memory::FirstCall, Call call = Call::Plain) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [c, memory, call](benchmark::State& s) { AnalyseWhole(s, c, memory, call); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
}

// The station recording (a first call, a repeated call, retained memory, and stage by stage),
// then the scaling table: units at 40,000 samples and 4 kHz; samples with 10 units at 4 kHz;
// sampling rates with 10 units and 40,000 samples.
const bool kRegistered = [] {
    const vs::DataFormat forms[] = {vs::DataFormat::Binary, vs::DataFormat::Ascii};
    const Case station{21, 40000, 4000.0, vs::DataFormat::Binary};
    for (vs::DataFormat f : forms) {
        Case c = station;
        c.format = f;
        Register(std::string("BM_Station/") + FormatName(f), c);
        Register(std::string("BM_Station_RepeatedCall/") + FormatName(f), c, Memory::RepeatedCall);
        Register(std::string("BM_Station_RetainedMemory/") + FormatName(f), c, Memory::Retained);
        Register(std::string("BM_StationStages/") + FormatName(f), c, Memory::FirstCall, Call::ByStage);
        Register(std::string("BM_StationStages_RepeatedCall/") + FormatName(f), c, Memory::RepeatedCall,
                 Call::ByStage);
    }
    // The findings as data (methods A and B), without and with the location curves.
    Register("BM_StationData/BINARY", station, Memory::RepeatedCall, Call::Data);
    Register("BM_StationData_LocationCurves/BINARY", station, Memory::RepeatedCall, Call::DataWithCurves);
    for (vs::DataFormat f : forms)
        for (int units : {1, 10, 50})
            Register("BM_Units/units:" + std::to_string(units) + "/" + FormatName(f),
                     Case{units, 40000, 4000.0, f});
    for (vs::DataFormat f : forms)
        for (int samples : {10000, 100000, 1000000})
            Register("BM_Samples/samples:" + std::to_string(samples) + "/" + FormatName(f),
                     Case{10, samples, 4000.0, f});
    for (double rate : {1000.0, 2000.0, 4000.0, 10000.0})
        Register("BM_Rates/rate:" + std::to_string(static_cast<int>(rate)) + "/BINARY",
                 Case{10, 40000, rate, vs::DataFormat::Binary});
    return true;
}();

}  // namespace
