// The brief report of a whole analysis: a synthesised recording of a known fault goes through
// AnalysisCOMTRADE_XML; the record the caller receives is read back by offset and compared with
// the fault that was put in, and the table and the XML written beside the recording must say
// the same as the record.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "brief/brief_checks.h"
#include "platform/civil_date.h"
#include "sim/recording.h"
#include "support/gbk.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

using namespace brief_checks;
namespace vs = velkorn::sim;

// Field readers by offset, as a caller sees the 842 bytes.
template <typename T>
T At(const std::array<unsigned char, VELKORN_BRIEF_RECORD_SIZE>& b, size_t offset) {
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}
std::string TextAt(const std::array<unsigned char, VELKORN_BRIEF_RECORD_SIZE>& b, size_t offset,
                   size_t size) {
    const char* p = reinterpret_cast<const char*>(b.data() + offset);
    return std::string(p, strnlen(p, size));
}

struct Analysed {
    TempDir dir;
    vs::Recording rec;
    vs::RecordingTruth truth;
    std::string cfg;
    int32_t status = -99;
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary{};
    std::array<unsigned char, VELKORN_BRIEF_RECORD_SIZE> brief{};
};

// A phase-A-to-ground fault 30 km out on the 100 km line L1 (defaults of the synthesiser).
void Analyse(Analysed& x, int32_t unitNumber) {
    vs::SimSetup setup;
    setup.fault.type = vs::FaultType::AN;
    setup.fault.distanceKm = 30.0;
    setup.recorder.station = "EAST_220";
    x.rec = vs::Synthesise(setup);
    x.truth = vs::WriteRecording(setup, x.dir.path(), "REC001");
    x.cfg = x.dir.file("REC001.CFG");
    x.brief.fill(0xCD);
    x.status = AnalysisCOMTRADE_XML(x.cfg.c_str(), x.summary.data(), 0x10, unitNumber, 0, 0, 0,
                                    x.brief.data(), nullptr);
}

TEST(BriefEndToEndTest, RecordOfASynthesisedFaultCarriesWhatWasPutIn) {
    Analysed x;
    Analyse(x, 0);
    ASSERT_EQ(x.status, 0);
    const auto& b = x.brief;
    int32_t summaryCode;
    std::memcpy(&summaryCode, x.summary.data() + 73, sizeof summaryCode);
    ASSERT_EQ(summaryCode, x.truth.summaryCode) << "the analysis did not classify the fault";

    EXPECT_EQ(TextAt(b, 0, 32), "EAST_220");
    EXPECT_EQ(TextAt(b, 32, 32), "");  // no recorder name
    EXPECT_EQ(TextAt(b, 64, 32), x.truth.faultedUnitName);
    EXPECT_EQ(TextAt(b, 96, 256), x.cfg);

    // Time zero of the recording is its first sample, from which the data file counts its time
    // stamps (the trigger, the fault inception, lies 100 ms later).
    const int64_t firstUs = x.rec.local.startUs;
    ASSERT_EQ(x.rec.local.triggerUs - firstUs, 100000);
    const int64_t seconds = FloorDiv(firstUs, 1000000);
    const CivilDate civil = CivilFromDays(FloorDiv(seconds, 86400));
    const int64_t secondOfDay = FloorMod(seconds, 86400);
    EXPECT_EQ(At<uint16_t>(b, 352), civil.year);
    EXPECT_EQ(At<uint8_t>(b, 354), civil.month);
    EXPECT_EQ(At<uint8_t>(b, 355), civil.day);
    EXPECT_EQ(At<uint8_t>(b, 356), secondOfDay / 3600);
    EXPECT_EQ(At<uint8_t>(b, 357), secondOfDay / 60 % 60);
    EXPECT_EQ(At<uint8_t>(b, 358), secondOfDay % 60);
    EXPECT_EQ(At<uint16_t>(b, 359), FloorMod(firstUs, 1000000) / 1000);

    // Fault start: sample and time after the first sample, within a quarter cycle.
    const double inceptionMs = x.truth.times.inception * 1000.0;
    const double rateHz = x.truth.local.faultSegmentRateHz;
    EXPECT_NEAR(At<int32_t>(b, 361), x.truth.local.inception.position, rateHz * 0.005);
    EXPECT_NEAR(At<double>(b, 365), inceptionMs, 5.0);
    // Duration: to the end of the fault current at this end, within a cycle.
    EXPECT_NEAR(At<double>(b, 373), (x.truth.times.clear - x.truth.times.inception) * 1000.0, 20.0);

    EXPECT_EQ(TextAt(b, 381, 8), Gbk("ＡＮ"));
    EXPECT_EQ(TextAt(b, 389, 8), "A");
    EXPECT_EQ(At<uint8_t>(b, 397), 1);
    EXPECT_NEAR(At<double>(b, 406), x.truth.distanceKm, 0.05 * x.truth.distanceKm);
    EXPECT_EQ(TextAt(b, 414, 16), "InSide");
    EXPECT_EQ(At<uint8_t>(b, 441), 0);  // reclosing success is never set

    // Phase A current one cycle before and one cycle after the fault, secondary amperes.
    const double ct = x.truth.ctRatio;
    EXPECT_NEAR(At<double>(b, 458), std::abs(x.truth.prefaultCurrent[0]) / ct,
                0.05 * std::abs(x.truth.prefaultCurrent[0]) / ct);
    EXPECT_NEAR(At<double>(b, 586), std::abs(x.truth.faultCurrent[0]) / ct,
                0.1 * std::abs(x.truth.faultCurrent[0]) / ct);
    // Phase A voltage during the fault is depressed below its pre-fault value.
    EXPECT_LT(At<double>(b, 586 + 8 * 8), At<double>(b, 458 + 8 * 8));

    // The table and the XML beside the recording render this very record.
    BriefReportRecord record;
    std::memcpy(&record, b.data(), sizeof record);
    const std::vector<std::string> rows = Rows(ReadFileBytes(x.dir.file("REC001.txt")));
    ASSERT_EQ(rows.size(), 70u);
    EXPECT_EQ(Cell(rows[1]), "EAST_220");
    EXPECT_EQ(Cell(rows[5]), x.truth.faultedUnitName);
    EXPECT_EQ(Cell(rows[15]), Gbk("ＡＮ"));
    EXPECT_EQ(Cell(rows[21]), Gbk("区内"));
    const double position = record.Position;
    char expectedPosition[64];
    std::snprintf(expectedPosition, sizeof expectedPosition, "%-7.3f", position);
    EXPECT_EQ(Cell(rows[19]).substr(0, std::strlen(expectedPosition)), expectedPosition);
    if (HaveXmllint()) ExpectXmlCarriesRecord(x.dir.file("REC001.xml"), record);
}

TEST(BriefEndToEndTest, SingleUnitAnalysisLeavesTheBayEmpty) {
    Analysed x;
    Analyse(x, 1);
    ASSERT_EQ(x.status, 0);
    int32_t summaryCode;
    std::memcpy(&summaryCode, x.summary.data() + 73, sizeof summaryCode);
    ASSERT_EQ(summaryCode, x.truth.summaryCode) << "the single-unit analysis did not classify the fault";
    EXPECT_EQ(TextAt(x.brief, 64, 32), "");
    EXPECT_EQ(TextAt(x.brief, 0, 32), "EAST_220");
    const std::vector<std::string> rows = Rows(ReadFileBytes(x.dir.file("REC001.txt")));
    ASSERT_EQ(rows.size(), 70u);
    EXPECT_EQ(Cell(rows[5]), "");
    EXPECT_NE(ReadFileBytes(x.dir.file("REC001.xml")).find("<Bay value=\"\">\r\n"), std::string::npos);
}

}  // namespace
