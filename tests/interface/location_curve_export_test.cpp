// The location methods' distances over each located fault, as the analysis export hands them
// back: on synthesised faults of known distance the curve settles on the truth, its window's mean
// is the method's reported distance, and keeping the curves moves no byte of the records or the
// report.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sim/recording.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

namespace vs = velkorn::sim;

struct Curve {
    VelkornLocationCurve info{};
    std::vector<double> km;
};

struct Analysed {
    int32_t status = -99;
    std::vector<Curve> curves;
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary{};
    std::array<unsigned char, VELKORN_BRIEF_RECORD_SIZE> brief{};
    std::string report;
};

Analysed Analyse(const std::string& cfg, const std::string& rpt, int32_t flags, bool curves) {
    Analysed out;
    VelkornAnalysisRequest request;
    std::memset(&request, 0, sizeof request);
    request.StructSize = sizeof request;
    request.CfgPath = cfg.c_str();
    request.Flags = flags;
    request.Summary = out.summary.data();
    request.BriefRecord = out.brief.data();
    request.LocationCurves = curves ? 1 : 0;
    VelkornAnalysis* a = nullptr;
    out.status = Velkorn_Analyse(&request, &a);
    if (!a) return out;
    VelkornAnalysisInfo info;
    std::memset(&info, 0, sizeof info);
    info.StructSize = sizeof info;
    EXPECT_EQ(Velkorn_GetAnalysisInfo(a, &info), VELKORN_OK);
    const int32_t count = info.LocationCurveCount;
    for (int32_t i = 0; i < count; ++i) {
        Curve c;
        c.info.StructSize = sizeof c.info;
        EXPECT_EQ(Velkorn_GetLocationCurve(a, i, &c.info), VELKORN_OK);
        const int32_t n = c.info.PointCount;
        c.km.assign(static_cast<size_t>(n), -1.0);
        EXPECT_EQ(Velkorn_ReadLocationCurve(a, i, 0, n, c.km.data()), VELKORN_OK);
        // Reading past its points, from before them or into nothing is refused.
        double one = 0.0;
        EXPECT_EQ(Velkorn_ReadLocationCurve(a, i, n, 1, &one), VELKORN_E_ARGUMENT);
        EXPECT_EQ(Velkorn_ReadLocationCurve(a, i, -1, 1, &one), VELKORN_E_ARGUMENT);
        EXPECT_EQ(Velkorn_ReadLocationCurve(a, i, 0, 1, nullptr), n > 0 ? VELKORN_E_ARGUMENT : VELKORN_OK);
        out.curves.push_back(c);
    }
    VelkornLocationCurve past;
    past.StructSize = sizeof past;
    EXPECT_EQ(Velkorn_GetLocationCurve(a, count, &past), VELKORN_E_ARGUMENT);
    EXPECT_EQ(Velkorn_GetLocationCurve(a, -1, &past), VELKORN_E_ARGUMENT);
    EXPECT_EQ(Velkorn_ReadLocationCurve(a, count, 0, 0, nullptr), VELKORN_E_ARGUMENT);
    Velkorn_CloseAnalysis(a);
    out.report = ReadFileBytes(rpt);
    return out;
}

// The mean of the finite points of the window, as the method takes it.
double WindowMean(const Curve& c) {
    double sum = 0.0;
    int n = 0;
    for (int32_t k = c.info.WindowBegin; k < c.info.WindowEnd; ++k)
        if (std::isfinite(c.km[static_cast<size_t>(k)])) {
            sum += c.km[static_cast<size_t>(k)];
            ++n;
        }
    return n ? sum / n : NAN;
}

const Curve* Find(const Analysed& a, const char* method, int32_t fault) {
    for (const Curve& c : a.curves)
        if (std::string(c.info.Method) == method && c.info.Fault == fault) return &c;
    return nullptr;
}

TEST(LocationCurveExportTest, EachMethodsCurveSettlesOnTheFaultAndItsWindowGivesTheDistance) {
    struct Case {
        vs::FaultType type;
        double km, rf;
    };
    const Case cases[] = {
        {vs::FaultType::AN, 30.0, 0.0}, {vs::FaultType::BC, 70.0, 5.0}, {vs::FaultType::ABC, 55.0, 0.0}};
    for (const Case& c : cases) {
        const std::string label =
            std::string(vs::FaultTypeName(c.type)) + " at " + std::to_string(c.km) + " km";
        vs::SimSetup s;
        s.fault.type = c.type;
        s.fault.distanceKm = c.km;
        s.fault.resistanceOhm = c.rf;
        s.recorder.segments = {vs::RateSegment{4000.0, 0}};
        TempDir dir;
        const vs::RecordingTruth truth = vs::WriteRecording(s, dir.path(), "REC");
        const std::string cfg = dir.file("REC.CFG"), rpt = dir.file("REC.rpt");
        const int32_t flags = VELKORN_FLAG_METHOD_A | VELKORN_FLAG_METHOD_B;
        const Analysed plain = Analyse(cfg, rpt, flags, false);
        const Analysed kept = Analyse(cfg, rpt, flags, true);
        ASSERT_EQ(plain.status, VELKORN_OK) << label;
        ASSERT_EQ(kept.status, VELKORN_OK) << label;
        EXPECT_TRUE(plain.curves.empty()) << "curves only when asked for";
        // Forming the distances over the whole fault changes none of the window's.
        EXPECT_EQ(kept.summary, plain.summary) << label;
        EXPECT_EQ(kept.brief, plain.brief) << label;
        EXPECT_EQ(kept.report, plain.report) << label;

        const double lengthKm = s.system.line.lengthKm;
        const int N = 80;  // 4 kHz at 50 Hz
        const int inception = static_cast<int>(std::lround(truth.times.inception * 4000.0));
        const int clear = static_cast<int>(std::lround(truth.times.clear * 4000.0));
        for (const char* method : {"A", "B"}) {
            const Curve* curve = Find(kept, method, 1);
            ASSERT_NE(curve, nullptr) << label << " method " << method;
            const VelkornLocationCurve& info = curve->info;
            const double reported = info.DistanceKm;
            EXPECT_EQ(info.Segment, 0);
            EXPECT_EQ(info.StructSize, sizeof(VelkornLocationCurve));
            // Point 0's cycle starts at the fault start found (within 2 ms of the inception); the
            // points run to the fault end.
            EXPECT_NEAR(info.FirstSample - N, inception, 8) << label;
            EXPECT_NEAR(info.FirstSample - N + info.PointCount, clear, N) << label;
            ASSERT_LT(info.WindowBegin, info.WindowEnd) << label;
            ASSERT_LE(info.WindowEnd, info.PointCount) << label;
            EXPECT_NEAR(WindowMean(*curve), reported, 1e-3) << label << " method " << method;
            EXPECT_NEAR(reported, c.km, 0.02 * lengthKm) << label << " method " << method;
            // Over the windows that lie in the fault, from half a cycle after its start, the curve stays on
            // the fault.
            int settled = 0, near = 0;
            for (int32_t k = N / 2; k + N < info.PointCount; ++k) {
                const double d = curve->km[static_cast<size_t>(k)];
                ++settled;
                near += std::isfinite(d) && std::fabs(d - c.km) < 0.05 * lengthKm;
            }
            ASSERT_GT(settled, N / 2) << label;
            EXPECT_GE(near, settled * 9 / 10) << label << " method " << method;
        }
    }
}

// A reclosure onto a permanent fault: each of the two faults has its own curves.
TEST(LocationCurveExportTest, ARepeatedFaultHasItsOwnCurve) {
    vs::SimSetup s;
    s.fault.type = vs::FaultType::AN;
    s.fault.distanceKm = 42.0;
    s.fault.permanent = true;
    s.timing.reclose = true;
    s.recorder.segments = {vs::RateSegment{4000.0, 0}};
    TempDir dir;
    const vs::RecordingTruth truth = vs::WriteRecording(s, dir.path(), "REC");
    const Analysed a = Analyse(dir.file("REC.CFG"), dir.file("REC.rpt"), VELKORN_FLAG_METHOD_A, true);
    ASSERT_EQ(a.status, VELKORN_OK);
    const Curve* first = Find(a, "A", 1);
    const Curve* second = Find(a, "A", 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->info.FirstSample - 80, std::lround(truth.times.secondInception * 4000.0), 8);
    EXPECT_NEAR(WindowMean(*second), 42.0, 2.0);
}

// A feeder recorded on two phase currents is located by its loop reactance: its curve is method C's.
TEST(LocationCurveExportTest, AUnitOnTwoPhaseCurrentsHasTheLoopReactanceCurve) {
    vs::SimSetup s;
    vs::FeederSpec feeder;
    feeder.line.name = "L2";
    feeder.line.lengthKm = 40.0;
    feeder.missing = vs::MissingPhase::C;
    feeder.extKind = 0;
    feeder.line.r0 = feeder.line.r1;
    feeder.line.x0 = feeder.line.x1;
    feeder.statusChannels = true;
    s.system.feeders = {feeder};
    s.fault.place = vs::FaultPlace::Feeder;
    s.fault.feederIndex = 0;
    s.fault.type = vs::FaultType::AB;
    s.fault.distanceKm = 20.0;
    s.recorder.infVersion = 0;
    s.recorder.writeExt = true;
    s.recorder.segments = {vs::RateSegment{2000.0, 0}};
    TempDir dir;
    vs::WriteRecording(s, dir.path(), "RAIL");
    const Analysed a = Analyse(dir.file("RAIL.CFG"), dir.file("RAIL.rpt"), VELKORN_FLAG_METHOD_A, true);
    ASSERT_EQ(a.status, VELKORN_OK);
    ASSERT_EQ(a.curves.size(), 1u);
    const Curve& c = a.curves[0];
    EXPECT_EQ(std::string(c.info.Method), "C");
    EXPECT_EQ(c.info.Fault, 1);
    VelkornFaultSummary summary;
    std::memcpy(&summary, a.summary.data(), sizeof summary);
    const double reported = summary.Distance;
    EXPECT_NEAR(WindowMean(c), reported, 1e-3);
    EXPECT_NEAR(c.info.DistanceKm, reported, 1e-3);
    EXPECT_NEAR(reported, 20.0, 0.8);
}

}  // namespace
