// The analysis export hands back as data what the report states: on synthesised faults with a
// trip and reclosure (and a reclosure onto a permanent fault) the events fall at the synthesiser's
// own instants, each at the time its report line shows; the switch changes are those of the
// contacts written; the records are those of the brief-record export.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/recording.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

namespace vs = velkorn::sim;

// The status starts at -99, which no test here expects, so a call that never ran can't pass for a
// result. The two records are kept as raw bytes, so one comparison covers every field at once.
struct Found {
    int32_t status = -99;
    VelkornAnalysisInfo info{};
    std::vector<VelkornEvent> events;
    std::vector<VelkornSwitchChange> changes;
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary{};
    std::array<unsigned char, VELKORN_BRIEF_RECORD_SIZE> brief{};
    std::string report;
};

// Copies everything out of the handle before closing it, so the result stays usable afterwards.
// The count from the info call bounds each loop, and every structure gets its StructSize before
// the library is asked to fill it.
Found Analyse(const std::string& cfg) {
    Found f;
    VelkornAnalysisRequest request;
    std::memset(&request, 0, sizeof request);
    request.StructSize = sizeof request;
    request.CfgPath = cfg.c_str();
    request.Flags = VELKORN_FLAG_METHOD_A;
    // The library writes straight into the arrays of f, so f has to outlive the call; it is also
    // the object returned.
    request.Summary = f.summary.data();
    request.BriefRecord = f.brief.data();
    VelkornAnalysis* a = nullptr;
    f.status = Velkorn_Analyse(&request, &a);
    // A handle is expected even when the analysis fails. ASSERT_NE can't be used here because it
    // needs a function returning void, so the check is followed by a plain return.
    EXPECT_NE(a, nullptr);
    if (!a) return f;
    f.info.StructSize = sizeof f.info;
    EXPECT_EQ(Velkorn_GetAnalysisInfo(a, &f.info), VELKORN_OK);
    for (int32_t i = 0; i < f.info.EventCount; ++i) {
        VelkornEvent e;
        std::memset(&e, 0, sizeof e);
        e.StructSize = sizeof e;
        EXPECT_EQ(Velkorn_GetEvent(a, i, &e), VELKORN_OK);
        f.events.push_back(e);
    }
    for (int32_t i = 0; i < f.info.SwitchChangeCount; ++i) {
        VelkornSwitchChange c;
        std::memset(&c, 0, sizeof c);
        c.StructSize = sizeof c;
        EXPECT_EQ(Velkorn_GetSwitchChange(a, i, &c), VELKORN_OK);
        f.changes.push_back(c);
    }
    // Valid indices run from 0 to EventCount - 1: with five events, 5 and -1 are both refused. The
    // size is set correctly so that the index alone can be the cause.
    VelkornEvent past;
    past.StructSize = sizeof past;
    EXPECT_EQ(Velkorn_GetEvent(a, f.info.EventCount, &past), VELKORN_E_ARGUMENT);
    EXPECT_EQ(Velkorn_GetEvent(a, -1, &past), VELKORN_E_ARGUMENT);
    Velkorn_CloseAnalysis(a);
    return f;
}

// Takes the first match in the order the library returned the events; fault 0 matches any fault
// number. The pointer leads into f.events, so it holds only while f lives and that vector is
// unchanged. Without a match it is null, which callers assert on before reading.
const VelkornEvent* First(const Found& f, int32_t kind, int32_t fault = 0) {
    for (const VelkornEvent& e : f.events)
        if (e.Kind == kind && (fault == 0 || e.Fault == fault)) return &e;
    return nullptr;
}

// Samples of the recording from a time after its first sample (one segment at 4 kHz).
int SampleAt(double seconds) { return static_cast<int>(std::lround(seconds * 4000.0)); }

// Both event tests share this fault and differ only in whether it is still there after the
// reclosure. The single 4000 Hz segment is what lets SampleAt turn seconds into sample numbers
// with one factor.
vs::SimSetup Reclosing(bool permanent) {
    vs::SimSetup s;
    s.fault.type = vs::FaultType::AN;
    s.fault.distanceKm = 42.0;
    s.fault.permanent = permanent;
    s.timing.reclose = true;
    s.recorder.segments = {vs::RateSegment{4000.0, 0}};
    return s;
}

TEST(AnalysisExportsTest, EventsFallAtTheSynthesisedInstantsAndAtTheTimesTheReportStates) {
    TempDir dir;
    const vs::SimSetup setup = Reclosing(false);
    const vs::RecordingTruth truth = vs::WriteRecording(setup, dir.path(), "REC");
    const Found f = Analyse(dir.file("REC.CFG"));
    ASSERT_EQ(f.status, VELKORN_OK);
    EXPECT_EQ(f.info.Status, VELKORN_OK);
    EXPECT_EQ(f.info.Analysed, 1);
    const double frequency = f.info.AnalysedFrequencyHz;  // a field of a packed structure: copied
    EXPECT_EQ(frequency, 50.0);
    // Read now because the brief-record export further down analyses the same recording again; the
    // file is read once more after that and compared with this copy.
    const std::string report = ReadFileBytes(dir.file("REC.rpt"));

    const VelkornEvent* start = First(f, VELKORN_EVENT_FAULT_START);
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(start->Sample, SampleAt(truth.times.inception), 8);  // within 2 ms of the inception
    EXPECT_EQ(start->Fault, 1);
    EXPECT_EQ(start->FaultType, 1) << "AN";
    const VelkornEvent* trip = First(f, VELKORN_EVENT_PROTECTION_TRIP);
    ASSERT_NE(trip, nullptr);
    // Tighter than for the inception: 2 samples at 4 kHz are 0.5 ms, as the trip is a recorded
    // contact and not an instant estimated from the waveforms.
    EXPECT_NEAR(trip->Sample, SampleAt(truth.times.trip), 2);
    const VelkornEvent* end = First(f, VELKORN_EVENT_FAULT_END);
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(end->Sample, SampleAt(truth.times.clear), 40);  // within 10 ms of the last pole open
    EXPECT_GT(end->Sample, trip->Sample);
    const VelkornEvent* reclosure = First(f, VELKORN_EVENT_RECLOSURE);
    ASSERT_NE(reclosure, nullptr);
    EXPECT_NEAR(reclosure->Sample, SampleAt(truth.times.recloseCommand), 2);
    EXPECT_GE(reclosure->Channel, 0) << "the reclose command contact";
    // The fault is not permanent, so the reclosure must not bring up a second one.
    EXPECT_EQ(First(f, VELKORN_EVENT_REPEATED_FAULT), nullptr);

    // Each event at the time its report line shows, to the report's tenth of a millisecond.
    for (const VelkornEvent& e : f.events) {
        char shown[32];
        std::snprintf(shown, sizeof shown, ": %.1f ms", e.TimeMs);
        char wider[32];
        // Width 4 pads short times with a blank: 5.2 is printed as ":  5.2 ms" here and as ": 5.2
        // ms" above. From 10.0 on both forms are the same, so either match is accepted.
        std::snprintf(wider, sizeof wider, ": %4.1f ms", e.TimeMs);
        EXPECT_TRUE(report.find(shown) != std::string::npos || report.find(wider) != std::string::npos)
            << "kind " << e.Kind << " at " << e.TimeMs << " ms is not in the report";
        EXPECT_EQ(e.StructSize, sizeof(VelkornEvent));
    }
    // The trip contacts and the reclose command, as written: one change away and one back each.
    ASSERT_FALSE(f.changes.empty());
    // Synthesising the same setup again gives the contact states to compare with, independent of
    // what the library read from the files.
    const vs::Recording written = vs::Synthesise(setup);
    for (const VelkornSwitchChange& c : f.changes) {
        // Channel numbers count the analog channels first: with 8 of them, channel 10 is status
        // channel 2. A number below the analog count turns into a huge size_t, which the next
        // assertion stops before it is used as an index.
        const size_t s = static_cast<size_t>(c.Channel - static_cast<int32_t>(written.local.analog.size()));
        ASSERT_LT(s, written.local.status.size());
        const std::vector<uint8_t>& state = written.local.status[s].state;
        // A change is judged against the sample before it, so sample 0 can't carry one and would
        // index before the start of the states.
        ASSERT_GT(c.Sample, 0);
        EXPECT_NE(state[static_cast<size_t>(c.Sample)], state[static_cast<size_t>(c.Sample - 1)]);
        EXPECT_EQ(c.State, state[static_cast<size_t>(c.Sample)]);
        // The synthesised times are in seconds and TimeMs is in milliseconds; the tolerance is 2
        // microseconds.
        EXPECT_NEAR(c.TimeMs, written.local.times[static_cast<size_t>(c.Sample)] * 1000.0, 0.002);
    }
    // The loop above shows that each reported change is real; this count catches any left out.
    // States 0 0 1 1 0 add two, as each comparison counts as 0 or 1.
    size_t transitions = 0;
    for (const vs::StatusChannelData& s : written.local.status)
        for (size_t k = 1; k < s.state.size(); ++k) transitions += s.state[k] != s.state[k - 1];
    EXPECT_EQ(f.changes.size(), transitions);

    // The records are those of the brief-record export on the same recording.
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary{};
    std::array<unsigned char, VELKORN_BRIEF_RECORD_SIZE> brief{};
    ASSERT_EQ(AnalysisCOMTRADE_XML(dir.file("REC.CFG").c_str(), summary.data(), VELKORN_FLAG_METHOD_A, 0, 0,
                                   0, 0, brief.data(), nullptr),
              0);
    EXPECT_EQ(summary, f.summary);
    // Both calls got the same path, so even the recording path held in the brief record has to
    // agree.
    EXPECT_EQ(brief, f.brief);
    EXPECT_EQ(ReadFileBytes(dir.file("REC.rpt")), report);
}

// The fault outlasts the reclosure, so the analysis has to number it as fault 2, after the
// reclosure event and with an end of its own.
TEST(AnalysisExportsTest, AReclosureOntoAPermanentFaultIsARepeatedFaultWithItsType) {
    TempDir dir;
    const vs::RecordingTruth truth = vs::WriteRecording(Reclosing(true), dir.path(), "REC");
    const Found f = Analyse(dir.file("REC.CFG"));
    ASSERT_EQ(f.status, VELKORN_OK);
    const VelkornEvent* repeated = First(f, VELKORN_EVENT_REPEATED_FAULT);
    ASSERT_NE(repeated, nullptr);
    EXPECT_EQ(repeated->Fault, 2);
    EXPECT_EQ(repeated->FaultType, 1) << "AN again";
    EXPECT_NEAR(repeated->Sample, SampleAt(truth.times.secondInception), 8);
    const VelkornEvent* reclosure = First(f, VELKORN_EVENT_RECLOSURE);
    ASSERT_NE(reclosure, nullptr);
    EXPECT_LT(reclosure->Sample, repeated->Sample);
    EXPECT_NE(First(f, VELKORN_EVENT_FAULT_END, 2), nullptr);
}

// Each refused request has one thing wrong while the rest is usable, so the status can be put down
// to that one thing.
TEST(AnalysisExportsTest, UnusableRequestsAndRecordingsGetAStatus) {
    VelkornAnalysis* a = nullptr;
    EXPECT_EQ(Velkorn_Analyse(nullptr, &a), VELKORN_E_ARGUMENT);
    EXPECT_EQ(a, nullptr);
    VelkornAnalysisRequest request;
    std::memset(&request, 0, sizeof request);
    request.StructSize = sizeof request;
    // The memset left CfgPath null.
    EXPECT_EQ(Velkorn_Analyse(&request, &a), VELKORN_E_ARGUMENT) << "no path";
    request.CfgPath = "/nonexistent/REC.CFG";
    EXPECT_EQ(Velkorn_Analyse(&request, nullptr), VELKORN_E_ARGUMENT);
    // The path and the output pointer are both valid now, leaving only the size to refuse. It is
    // restored before the next call.
    request.StructSize = 8;
    EXPECT_EQ(Velkorn_Analyse(&request, &a), VELKORN_E_ARGUMENT) << "a request of another size";
    request.StructSize = sizeof request;
    // A recording that cannot be read: the handle says why, and holds nothing found.
    ASSERT_EQ(Velkorn_Analyse(&request, &a), VELKORN_E_OPEN);
    // A failed analysis still yields a handle, which the caller has to close like any other.
    ASSERT_NE(a, nullptr);
    VelkornAnalysisInfo info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = sizeof info;
    // The getter itself succeeds; the failure of the analysis is reported in info.Status.
    ASSERT_EQ(Velkorn_GetAnalysisInfo(a, &info), VELKORN_OK);
    EXPECT_EQ(info.Status, VELKORN_E_OPEN);
    EXPECT_EQ(info.Analysed, 0);
    EXPECT_EQ(info.EventCount, 0);
    Velkorn_CloseAnalysis(a);
    // Closing a null handle has to be harmless, so a host can close without testing first.
    Velkorn_CloseAnalysis(nullptr);
    EXPECT_EQ(Velkorn_GetAnalysisInfo(nullptr, &info), VELKORN_E_ARGUMENT);
}

}  // namespace
