// The analysis that forms the phasors only where a later step reads them gives the very bytes of
// the straightforward evaluation that forms every series over whole segments: every file a call
// writes (.rpt, .txt, .xml, .ddt) and both records, on synthesised recordings of every fault
// type, of several units and buses, of several segments, in both file forms, with .inf or .ext
// descriptions, of two-phase units, on double-ended pairs, and on every shipped and public
// recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/evaluation_mode.h"
#include "lineanalysis/signal_evaluation.h"
#include "support/cli_process.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

namespace fs = std::filesystem;

// Every file of a folder by name, with its bytes.
using FolderBytes = std::map<std::string, std::string>;

FolderBytes ReadFolder(const std::string& dir) {
    FolderBytes files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return files;
}

// What one call left: its status, its records and the folder's files afterwards.
struct CallResult {
    int32_t status = 0;
    std::string records;
    FolderBytes files;
};

// How a recording is analysed.
enum class Call { kSingle, kStatusSearch, kWindow, kUnit2, kPair, kMethodB, kBothMethods, kLateWindow };

// The process-wide evaluation for the duration of a scope; the default again after it.
class EvaluationScope {
  public:
    explicit EvaluationScope(bool wholeSeries) : before_(velkorn::analysis::WholeSeriesEvaluation()) {
        velkorn::analysis::UseWholeSeriesEvaluation(wholeSeries);
    }
    ~EvaluationScope() { velkorn::analysis::UseWholeSeriesEvaluation(before_); }
    EvaluationScope(const EvaluationScope&) = delete;
    EvaluationScope& operator=(const EvaluationScope&) = delete;

  private:
    bool before_;
};

// Empties the folder, writes the recording's files into it and calls the analysis there with
// the chosen evaluation (both calls use one folder: its name is part of what a call writes).
CallResult RunIn(const TempDir& dir, const FolderBytes& inputs, const std::string& cfg,
                 const std::string& remoteCfg, Call call, bool wholeSeries) {
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : inputs) dir.write(name, bytes);
    EvaluationScope scope(wholeSeries);
    CallResult r;
    std::string summary(VELKORN_FAULT_SUMMARY_SIZE, '\0');
    std::string brief(VELKORN_BRIEF_RECORD_SIZE, '\0');
    const std::string path = dir.file(cfg);
    switch (call) {
        case Call::kSingle:
            r.status =
                AnalysisCOMTRADE_XML(path.c_str(), summary.data(), 0x10, 0, 0, 0, 0, brief.data(), nullptr);
            break;
        case Call::kStatusSearch:
            r.status = Velkorn_UseIOFlag(path.c_str(), summary.data(), 0x10, 0, 0, 0, 0, nullptr, 1);
            break;
        case Call::kWindow:
            r.status = AnalysisCOMTRADE_XML(path.c_str(), summary.data(), 0x11, 0, 1, 260, 300, brief.data(),
                                            nullptr);
            break;
        case Call::kMethodB:
            r.status =
                AnalysisCOMTRADE_XML(path.c_str(), summary.data(), 0x01, 0, 0, 0, 0, brief.data(), nullptr);
            break;
        case Call::kBothMethods:
            r.status =
                AnalysisCOMTRADE_XML(path.c_str(), summary.data(), 0x11, 0, 0, 0, 0, brief.data(), nullptr);
            break;
        case Call::kLateWindow:
            r.status = AnalysisCOMTRADE_XML(path.c_str(), summary.data(), 0x11, 0, 1, 600, 900, brief.data(),
                                            nullptr);
            break;
        case Call::kUnit2:
            r.status =
                AnalysisCOMTRADE_XML(path.c_str(), summary.data(), 0x10, 2, 0, 0, 0, brief.data(), nullptr);
            break;
        case Call::kPair:
            r.status = DoubleSideAna(path.c_str(), dir.file(remoteCfg).c_str(), summary.data());
            break;
    }
    r.records = summary + brief;
    r.files = ReadFolder(dir.path());
    return r;
}

// Whether two calls left the same status, records and files, byte for byte.
bool SameBytes(const CallResult& a, const CallResult& b) {
    return a.status == b.status && a.records == b.records && a.files == b.files;
}

// Both evaluations on the same inputs: the same status, records and files, byte for byte.
void ExpectSameBytes(const FolderBytes& inputs, const std::string& cfg, Call call,
                     const std::string& remoteCfg = "", bool writesReport = true) {
    TempDir dir;
    const CallResult reference = RunIn(dir, inputs, cfg, remoteCfg, call, true);
    const CallResult fast = RunIn(dir, inputs, cfg, remoteCfg, call, false);
    EXPECT_EQ(fast.status, reference.status) << cfg;
    EXPECT_TRUE(fast.records == reference.records) << cfg << ": the records differ";
    ASSERT_EQ(fast.files.size(), reference.files.size()) << cfg;
    for (const auto& [name, bytes] : reference.files) {
        const auto it = fast.files.find(name);
        ASSERT_NE(it, fast.files.end()) << cfg << ": " << name << " not written";
        EXPECT_TRUE(it->second == bytes) << cfg << ": " << name << " differs";
    }
    // The calls wrote something beyond their inputs (a report at least), so the comparison
    // covers the analysis' output and not only the copied recording.
    if (writesReport) {
        EXPECT_GT(reference.files.size(), inputs.size()) << cfg;
    }
}

struct SimCase {
    const char* name;
    const char* settings;
    Call call = Call::kSingle;
    bool writesReport = true;  // false: the recording names no unit, nothing is written
};

void PrintTo(const SimCase& c, std::ostream* os) { *os << c.name << ": " << c.settings; }

const SimCase kSimCases[] = {
    // Every fault type on the line.
    {"an", "--fault=AN --fault.km=30"},
    {"bn", "--fault=BN --fault.km=55 --fault.rf=3"},
    {"cn", "--fault=CN --fault.km=80"},
    {"ab", "--fault=AB --fault.km=20"},
    {"bc", "--fault=BC --fault.km=64 --fault.rf=5"},
    {"ca", "--fault=CA --fault.km=45"},
    {"abn", "--fault=ABN --fault.km=35"},
    {"bcn", "--fault=BCN --fault.km=70"},
    {"can", "--fault=CAN --fault.km=12"},
    {"abc", "--fault=ABC --fault.km=50"},
    {"abcn", "--fault=ABCN --fault.km=90"},
    {"none", "--fault=none"},
    // Several units and buses; reverse faults; a faulted line of a later bus.
    {"feeders", "--fault=BC --fault.km=25 --feeders=4"},
    {"feeder_fault", "--fault=CA --fault.place=feeder --fault.feeder=2 --fault.km=10 --feeders=3"},
    {"bus_fault", "--fault=ABN --fault.place=bus --feeders=2"},
    {"buses", "--fault=CN --fault.km=40 --buses=3 --fault.bus=2 --feeders=2"},
    {"buses_ascii", "--fault=AB --fault.km=60 --buses=2 --fault.bus=2 --feeders=1 --format=ascii"},
    {"fleet", "--fleet=21"},
    {"fleet_ascii_ext", "--fleet=7 --format=ascii --inf=0 --ext=yes"},
    // Bus voltages below 5 V secondary: the relaxed pass of the screening finds the unit.
    {"relaxed_an", "--fault=AN --fault.km=30 --vt=220000/5 --feeders=2"},
    {"relaxed_bc_segments", "--fault=BC --fault.km=50 --vt=220000/5 --feeders=1 --rates=4000:900,2000:0"},
    // Several segments, rates, reclosures.
    {"segments", "--fault=BC --fault.km=30 --rates=5000:1500,1000:200,2000:0"},
    {"segment_boundary", "--fault=AN --fault.km=30 --rates=4000:420,2000:0 --feeders=2"},
    // A last segment shorter than the first, screened for every unit after it: the slots hold
    // the short segment's samples and, past them, the long one's.
    {"segments_short_last", "--fault=BC --fault.km=30 --feeders=2 --rates=4000:1500,2000:100"},
    {"reclose_permanent",
     "--fault=AN --fault.km=20 --fault.permanent=yes --reclose=yes --rates=4000:800,1000:200,4000:0 "
     "--feeders=2"},
    {"reclose_success", "--fault=BCN --fault.km=40 --reclose=yes --rates=4000:1000,2000:0 --feeders=1"},
    {"rate_1000", "--fault=CA --fault.km=30 --rates=1000:0"},
    {"rate_10000_ascii", "--fault=AB --fault.km=70 --rates=10000:0 --format=ascii"},
    {"selfclear", "--fault=AN --fault.km=30 --fault.selfclear=30 --trip=none"},
    {"noise", "--fault=ABN --fault.km=30 --noise.v=0.01 --noise.i=0.01 --seed=7 --feeders=2"},
    // Descriptions and file forms.
    {"ascii_1991", "--fault=BN --fault.km=30 --revision=1991 --format=ascii --crlf=yes"},
    {"inf_v1", "--fault=AN --fault.km=30 --inf=1"},
    {"ext_v4", "--fault=AN --fault.km=30 --inf=0 --ext=yes --ext.version=4 --feeders=2"},
    {"ext_v6", "--fault=BC --fault.km=30 --inf=0 --ext=yes --ext.version=6 --line.c1=0.009"},
    {"no_description", "--fault=AN --fault.km=30 --inf=0", Call::kSingle, false},
    // Two-phase units, with each current missing, and start-reason units.
    {"two_phase_0c",
     "--fault=AB --fault.place=feeder --fault.feeder=1 --fault.km=15 --inf=0 --ext=yes --feeder1.kind=0 "
     "--feeder1.missing=c"},
    {"two_phase_8a",
     "--fault=BC --fault.place=feeder --fault.feeder=1 --fault.km=15 --inf=0 --ext=yes --feeder1.kind=8 "
     "--feeder1.missing=a"},
    {"two_phase_0b_an",
     "--fault=AN --fault.place=feeder --fault.feeder=1 --fault.km=15 --inf=0 --ext=yes --feeder1.kind=0 "
     "--feeder1.missing=b --feeder1.status=yes --feeder1.r0=0.03 --feeder1.x0=0.40 --angle=90"},
    {"two_phase_8c_segments",
     "--fault=BN --fault.place=feeder --fault.feeder=1 --fault.km=25 --inf=0 --ext=yes --feeder1.kind=8 "
     "--feeder1.missing=c --rates=4000:900,1000:0 --feeders=2"},
    {"two_phase_line_fault",
     "--fault=CA --fault.km=35 --inf=0 --ext=yes --feeders=2 --feeder1.kind=0 --feeder1.missing=c"},
    {"start_reason",
     "--fault=AB --fault.place=feeder --fault.feeder=1 --fault.km=15 --inf=0 --ext=yes "
     "--feeder1.kind=4"},
    // Other calls.
    {"status_search", "--fault=AN --fault.km=25 --feeders=2", Call::kStatusSearch},
    {"window", "--fault=AN --fault.km=40", Call::kWindow},
    {"unit2", "--fault=AN --fault.km=40 --feeders=2", Call::kUnit2},
    // The location's series formed over its averaging window only: each loop of the
    // resistance-eliminating method, both methods, a caller's window far after the fault values'
    // position and one beyond the last phasor, a fault late in a long segment, a 60 Hz system (its
    // superimposed cycle shorter than the filter's), and a reference cycle longer than the
    // distance from the segment's start to the window (a low system frequency at a low rate).
    {"b_an_late", "--fault=AN --fault.km=30 --prefault=900", Call::kMethodB},
    {"b_bc_60hz", "--fault=BC --fault.km=45 --freq=60", Call::kMethodB},
    {"b_can", "--fault=CAN --fault.km=60 --fault.rf=4", Call::kMethodB},
    {"b_abc_segments", "--fault=ABC --fault.km=25 --rates=5000:1500,1000:200,2000:0", Call::kMethodB},
    {"both_bn_60hz", "--fault=BN --fault.km=70 --freq=60 --prefault=300", Call::kBothMethods},
    {"both_ab_low_rate", "--fault=AB --fault.km=40 --freq=8 --rates=1000:0", Call::kBothMethods},
    {"late_window_abn", "--fault=ABN --fault.km=35 --fault.selfclear=400 --trip=none", Call::kLateWindow},
    {"late_window_cn", "--fault=CN --fault.km=50", Call::kLateWindow},
    // A segment too short for one phasor after a fault still on at its segment's end: the line
    // state read there shows the series the fault's segment left.
    {"short_segment",
     "--fault=AN --fault.km=20 --fault.permanent=yes --reclose=yes --rates=4000:500,1000:15,4000:0 "
     "--feeders=1"},
    // 60 Hz systems: a fractional cycle (1000 Hz: 16.67 samples), segments of whole cycles.
    {"sixty_fractional",
     "--freq=60 --fault=ABN --fault.km=25 --rates=1000:0 --feeders=2 --source2.angle=-20"},
    {"sixty_segments",
     "--freq=60 --fault=AN --fault.km=20 --fault.permanent=yes --reclose=yes "
     "--rates=3840:800,1000:200,3840:0 --feeders=2"},
    {"sixty_pair", "--freq=60 --fault=BC --fault.km=40 --rates=4000:0 --remote=yes --remote.rates=1000:0",
     Call::kPair},
    // Double-ended pairs.
    {"pair_equal", "--fault=BC --fault.km=64 --fault.rf=5 --remote=yes", Call::kPair},
    {"pair_rates",
     "--fault=AN --fault.km=30 --rates=5000:0 --remote=yes --remote.rates=1200:0 --remote.start=7",
     Call::kPair},
    {"pair_segments",
     "--fault=AN --fault.km=30 --rates=4000:800,1000:0 --remote=yes --remote.rates=4000:700,1000:0 "
     "--remote.start=7.3 --feeders=2",
     Call::kPair},
    {"pair_ext", "--fault=ABN --fault.km=20 --inf=0 --ext=yes --remote=yes --remote.inf=0 --remote.ext=yes",
     Call::kPair},
};

class SynthesisedEquality : public ::testing::TestWithParam<SimCase> {};

TEST_P(SynthesisedEquality, WholeSeriesAndChosenPositionsWriteTheSameBytes) {
    const SimCase& c = GetParam();
    TempDir source;
    ASSERT_TRUE(Synthesise(source.path(), "REC", c.settings)) << c.settings;
    ExpectSameBytes(ReadFolder(source.path()), "REC.CFG", c.call, "REC_B.CFG", c.writesReport);
}

INSTANTIATE_TEST_SUITE_P(Recordings, SynthesisedEquality, ::testing::ValuesIn(kSimCases),
                         [](const ::testing::TestParamInfo<SimCase>& info) {
                             return std::string(info.param.name);
                         });

namespace la = velkorn::lineanalysis;

// The default evaluation with one fault: every phasor read leaves its first position unformed (a
// read of one position forms nothing), as an off-by-one in the forming would.
class FirstPositionUnformed final : public la::SignalEvaluation {
  public:
    void FillSegment(const Recording& r, int32_t segment, SegmentWork& w) const override {
        base().FillSegment(r, segment, w);
    }
    void FillScreening(const Recording& r, int32_t segment, SegmentWork& w) const override {
        base().FillScreening(r, segment, w);
    }
    void FillDirectionLoop(const Recording& r, int32_t segment, int first, int second, int32_t count,
                           int64_t from, int64_t to, SegmentWork& w) const override {
        base().FillDirectionLoop(r, segment, first, second, count, from, to, w);
    }
    void FillPresentSlots(const Recording& r, int32_t segment, uint16_t presence,
                          SegmentWork& w) const override {
        base().FillPresentSlots(r, segment, presence, w);
    }
    la::SampleView Samples(SegmentWork& w, int64_t from, int64_t to) const override {
        return base().Samples(w, from, to);
    }
    la::PhaseCurrentView PhaseCurrents(SegmentWork& w, int64_t count) const override {
        return base().PhaseCurrents(w, count);
    }
    la::PhasorView Phasors(SegmentWork& w, int slot, int64_t first, int64_t last) const override {
        if (last > first) return base().Phasors(w, slot, first + 1, last);
        return {w.PhasorRe[slot].data(), w.PhasorIm[slot].data()};
    }
    void RmsAt(SegmentWork& w, int32_t position) const override { base().RmsAt(w, position); }
    la::PositionSpan Formed(la::PositionSpan read, int32_t positions) const override {
        return base().Formed(read, positions);
    }

  private:
    static const la::SignalEvaluation& base() { return la::SignalsFormedWhereRead(); }
};

// The comparison sees a wrong evaluation: with the fault above, recordings of several fault
// types and segments write other bytes than the whole-series evaluation.
TEST(EvaluationEquality, SeesAnEvaluationThatLeavesPositionsUnformed) {
    static const FirstPositionUnformed broken;
    for (const char* settings :
         {"--fault=ABN --fault.km=35 --feeders=2", "--fault=BC --fault.km=64 --fault.rf=5 --feeders=3",
          "--fault=BC --fault.km=30 --rates=5000:1500,1000:200,2000:0"}) {
        TempDir source, dir;
        ASSERT_TRUE(Synthesise(source.path(), "REC", settings)) << settings;
        const FolderBytes inputs = ReadFolder(source.path());
        const CallResult reference = RunIn(dir, inputs, "REC.CFG", "", Call::kSingle, true);
        la::ForceSignalEvaluation(&broken);
        const CallResult wrong = RunIn(dir, inputs, "REC.CFG", "", Call::kSingle, false);
        la::ForceSignalEvaluation(nullptr);
        const CallResult right = RunIn(dir, inputs, "REC.CFG", "", Call::kSingle, false);
        EXPECT_TRUE(SameBytes(right, reference)) << settings;
        EXPECT_FALSE(SameBytes(wrong, reference)) << settings;
    }
}

// Every configuration file under a folder, with the files of its folder as inputs.
std::vector<fs::path> ConfigurationFilesUnder(const std::string& root) {
    std::vector<fs::path> found;
    std::error_code error;
    if (!fs::is_directory(root, error)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char ch) { return std::tolower(ch); });
        if (ext == ".cfg") found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

void ExpectSameBytesForEveryRecordingUnder(const std::string& root) {
    const std::vector<fs::path> files = ConfigurationFilesUnder(root);
    for (const fs::path& cfg : files) {
        SCOPED_TRACE(cfg.string());
        FolderBytes inputs;
        for (const auto& entry : fs::directory_iterator(cfg.parent_path()))
            if (entry.is_regular_file())
                inputs[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        // A recording without readable data writes no report: the status and records are compared.
        ExpectSameBytes(inputs, cfg.filename().string(), Call::kSingle, "", false);
    }
}

TEST(RecordedEquality, ShippedSamples) {
    const std::vector<fs::path> found = ConfigurationFilesUnder(VELKORN_SOURCE_DIR "/samples");
    ASSERT_FALSE(found.empty());
    ExpectSameBytesForEveryRecordingUnder(VELKORN_SOURCE_DIR "/samples");
}

TEST(RecordedEquality, TestDataRecordings) {
    ASSERT_FALSE(ConfigurationFilesUnder(VELKORN_TEST_DATA).empty());
    ExpectSameBytesForEveryRecordingUnder(VELKORN_TEST_DATA);
}

TEST(RecordedEquality, PublicRecordings) {
    if (ConfigurationFilesUnder(VELKORN_SHARED_SAMPLES).empty()) GTEST_SKIP() << "shared recordings absent";
    ExpectSameBytesForEveryRecordingUnder(VELKORN_SHARED_SAMPLES);
}

// The double-ended pair shipped as a sample.
TEST(RecordedEquality, ShippedDoubleEndedPair) {
    const std::string dir = VELKORN_SOURCE_DIR "/samples/double_end_bc";
    ASSERT_TRUE(fs::is_directory(dir));
    ExpectSameBytes(ReadFolder(dir), "STATION_A.CFG", Call::kPair, "STATION_B.CFG");
}

}  // namespace
