// One synthesised recording written in every data form the library reads, analysed through the
// exports: the 2013 forms (BINARY32, FLOAT32, the combined file with each data form) hold the
// samples of the 1999 BINARY form and give its results byte for byte; at a resolution only the
// 32-bit forms hold, the results stay within that resolution of the 16-bit ones.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "sim/recording.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

namespace vs = velkorn::sim;

struct Form {
    const char* name;
    vs::DataFormat format;
    bool combined;
};

struct Outcome {
    int32_t status = -99;
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> summary{};
    std::array<unsigned char, VELKORN_BRIEF_RECORD_SIZE> brief{};
    std::string report, xml;
    int32_t pairStatus = -99;
    std::array<unsigned char, VELKORN_FAULT_SUMMARY_SIZE> located{};
    double Distance() const {
        double d;
        std::memcpy(&d, summary.data() + 77, sizeof d);
        return d;
    }
    int32_t FaultType() const {
        int32_t t;
        std::memcpy(&t, summary.data() + 73, sizeof t);
        return t;
    }
};

// A single-pole trip and reclosure of a phase-A fault at 37 km, over three sampling segments,
// recorded at both ends of the line.
vs::SimSetup Setup(const Form& form, int fullScale) {
    vs::SimSetup s;
    s.fault.type = vs::FaultType::AN;
    s.fault.distanceKm = 37.0;
    s.fault.resistanceOhm = 2.0;
    s.timing.reclose = true;
    s.recorder.segments = {vs::RateSegment{4000.0, 800}, vs::RateSegment{1000.0, 200},
                           vs::RateSegment{4000.0, 0}};
    s.remote.enabled = true;
    for (vs::RecorderSpec* r : {&s.recorder, &s.remote.recorder}) {
        r->format = form.format;
        r->combinedFile = form.combined;
        r->countsFullScale = fullScale;
    }
    return s;
}

Outcome Analyse(const Form& form, int fullScale = 32000) {
    TempDir dir;
    vs::WriteRecording(Setup(form, fullScale), dir.path(), "REC");
    const std::string ext = form.combined ? ".cff" : ".CFG";
    const std::string local = dir.file("REC" + ext), remote = dir.file("REC_B" + ext);
    Outcome o;
    o.status = AnalysisCOMTRADE_XML(local.c_str(), o.summary.data(), VELKORN_FLAG_METHOD_A, 0, 0, 0, 0,
                                    o.brief.data(), nullptr);
    // The record names the recording's own path; the rest must not depend on the form.
    std::memset(o.brief.data() + 96, 0, 256);
    o.report = ReadFileBytes(dir.file("REC.rpt"));
    o.xml = ReadFileBytes(dir.file("REC.xml"));
    o.pairStatus = DoubleSideAna(local.c_str(), remote.c_str(), o.located.data());
    return o;
}

TEST(DataFormsTest, EveryFormOfTheSameSamplesGivesTheBinaryResults) {
    const Outcome reference = Analyse({"BINARY", vs::DataFormat::Binary, false});
    ASSERT_EQ(reference.status, 0);
    ASSERT_EQ(reference.FaultType(), 1) << "the reference analysis found no AN fault";
    ASSERT_NEAR(reference.Distance(), 37.0, 0.5);
    ASSERT_EQ(reference.pairStatus, 0);
    ASSERT_FALSE(reference.report.empty());
    const Form forms[] = {
        {"BINARY32", vs::DataFormat::Binary32, false},     {"FLOAT32", vs::DataFormat::Float32, false},
        {".cff ASCII", vs::DataFormat::Ascii, true},       {".cff BINARY", vs::DataFormat::Binary, true},
        {".cff BINARY32", vs::DataFormat::Binary32, true}, {".cff FLOAT32", vs::DataFormat::Float32, true},
    };
    for (const Form& form : forms) {
        const Outcome o = Analyse(form);
        EXPECT_EQ(o.status, 0) << form.name;
        EXPECT_EQ(o.summary, reference.summary) << form.name;
        EXPECT_EQ(o.brief, reference.brief) << form.name;
        EXPECT_EQ(o.report, reference.report) << form.name;
        EXPECT_EQ(o.xml, reference.xml) << form.name;
        EXPECT_EQ(o.pairStatus, 0) << form.name;
        EXPECT_EQ(o.located, reference.located) << form.name;
    }
}

// Counts of 23 bits: the 32-bit forms hold them, the 16-bit form its own 15; the distance moves by
// no more than the coarser quantisation allows, and everything else found stays.
TEST(DataFormsTest, FinerCountsOfTheThirtyTwoBitFormsMoveTheDistanceOnlyWithinTheQuantisation) {
    const Outcome coarse = Analyse({"BINARY", vs::DataFormat::Binary, false});
    for (const Form& form : {Form{"BINARY32", vs::DataFormat::Binary32, false},
                             Form{"FLOAT32", vs::DataFormat::Float32, false}}) {
        const Outcome fine = Analyse(form, 8000000);
        ASSERT_EQ(fine.status, 0) << form.name;
        EXPECT_EQ(fine.FaultType(), coarse.FaultType()) << form.name;
        EXPECT_NEAR(fine.Distance(), coarse.Distance(), 0.02) << form.name;  // 0.02 % of the line
        EXPECT_NE(fine.summary, coarse.summary) << form.name << ": the finer counts were not read";
    }
}

// A combined file's INF section is the recorder configuration; a .inf beside it comes first.
TEST(DataFormsTest, TheInformationSectionConfiguresUnlessAnInfLiesBeside) {
    vs::SimSetup s;
    s.recorder.combinedFile = true;
    vs::SimSetup renamed;
    renamed.system.line.name = "L9";
    vs::SimSetup bare = s;
    bare.recorder.infVersion = 0;  // an empty INF section
    struct Case {
        const char* what;
        bool infBeside;
        bool emptySection;
        const char* unit;
    };
    const Case cases[] = {{"the section", false, false, "L1"},
                          {"the .inf beside", true, false, "L9"},
                          {"nothing", false, true, ""}};
    for (const Case& c : cases) {
        TempDir here;
        vs::WriteRecording(c.emptySection ? bare : s, here.path(), "REC");
        if (c.infBeside) {
            const vs::Recording other = vs::Synthesise(renamed);
            here.write("REC.inf", vs::FormatInf(other.local, 2));
        }
        std::array<char, VELKORN_FAULT_SUMMARY_SIZE> summary{};
        EXPECT_EQ(AnalysisCOMTRADE(here.file("REC.cff").c_str(), summary.data(), VELKORN_FLAG_METHOD_A, 0, 0,
                                   0, 0, nullptr),
                  0)
            << c.what;
        EXPECT_EQ(std::string(summary.data()), c.unit) << c.what;
        EXPECT_EQ(FileExists(here.file("REC.rpt")), *c.unit != '\0') << c.what;
    }
}

}  // namespace
