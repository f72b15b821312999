// Faults that are not one fault type at one point, synthesised and analysed through the export:
// an evolving fault (a phase-to-ground fault taking a further phase some cycles later) must be
// located as its first type and named with its later type and time; a cross-country fault (one
// phase to ground on the line, another phase to ground elsewhere) must be flagged with each
// ground loop's distance, and a two-phase-to-ground fault at one point through resistance must
// not be.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/gbk.h"
#include "support/synthesised_call.h"

namespace {

// The number that follows `utf8Mark` in the report's GBK bytes, or NaN.
double NumberAfter(const std::string& report, const std::string& utf8Mark, size_t from = 0) {
    const std::string mark = Gbk(utf8Mark);
    const size_t at = report.find(mark, from);
    return at == std::string::npos ? std::nan("") : std::strtod(report.c_str() + at + mark.size(), nullptr);
}

std::string EvolvingFault(const char* first, const char* later, double km, int delayMs,
                          const std::string& more = "") {
    return std::string("fault = ") + first + "\nfault.km = " + std::to_string(km) +
           "\nfault.evolve = " + later + "\nfault.evolve.ms = " + std::to_string(delayMs) + "\n" + more;
}

// The evolution's line names both types, the time after the fault start is the synthesiser's,
// and the distance is the first type's fault point.
void ExpectEvolution(const synthesised_call::Outcome& o, const char* firstName, const char* laterName) {
    ASSERT_EQ(o.status, 0);
    ASSERT_TRUE(o.truth.evolving);
    const std::string line =
        Gbk(std::string("    故障发展          : ") + firstName + " 发展为 " + laterName + ",");
    const size_t at = o.report.find(line);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(NumberAfter(o.report, "故障开始后 ", at), o.truth.evolutionMs, 1.0);
    const double distance = o.summary.Distance;
    EXPECT_NEAR(distance, o.truth.distanceKm, 0.015 * o.truth.lineLengthKm);
    const std::string range(o.brief.Range, 6);
    EXPECT_EQ(range, "InSide");
}

TEST(SynthesisedEvolvingFault, LocatedAsTheFirstTypeAndNamedWithTheLaterOne) {
    struct Case {
        double km;
        int delayMs;
    };
    for (const Case c : {Case{20, 20}, Case{20, 25}, Case{20, 30}, Case{40, 20}, Case{40, 25}, Case{40, 30},
                         Case{70, 20}, Case{70, 25}, Case{70, 30}}) {
        SCOPED_TRACE("AN becoming ABN after " + std::to_string(c.delayMs) + " ms at " + std::to_string(c.km) +
                     " km");
        ExpectEvolution(synthesised_call::Analyse(EvolvingFault("AN", "ABN", c.km, c.delayMs)), "ＡＮ",
                        "ＡＢＮ");
    }
}

TEST(SynthesisedEvolvingFault, EveryFirstTypeWithAQuietCurrent) {
    struct Case {
        const char *first, *later, *firstName, *laterName, *more;
    };
    const Case cases[] = {
        {"BN", "BCN", "ＢＮ", "ＢＣＮ", ""},    {"AN", "CAN", "ＡＮ", "ＣＡＮ", "fault.rf = 5\n"},
        {"AN", "ABCN", "ＡＮ", "ＡＢＣＮ", ""}, {"AN", "ABN", "ＡＮ", "ＡＢＮ", "angle = 90\n"},
        {"AB", "ABC", "ＡＢ", "ＡＢＣ", ""},    {"AB", "ABN", "ＡＢ", "ＡＢＮ", ""},
        {"BC", "BCN", "ＢＣ", "ＢＣＮ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " becoming " + c.later + " " + c.more);
        ExpectEvolution(synthesised_call::Analyse(EvolvingFault(c.first, c.later, 40, 25, c.more)),
                        c.firstName, c.laterName);
    }
}

// A fault of one type, however resistive, names no evolution.
TEST(SynthesisedEvolvingFault, NoneForAFaultOfOneType) {
    for (const char* settings :
         {"fault = AN\nfault.km = 40\n", "fault = ABN\nfault.km = 40\nfault.rg = 20\n",
          "fault = ABC\nfault.km = 90\n", "fault = BC\nfault.km = 10\nfault.rf = 10\n",
          "fault = AN\nfault.km = 40\nfault.rf = 50\nreclose = yes\nfault.permanent = yes\n"}) {
        SCOPED_TRACE(settings);
        const synthesised_call::Outcome o = synthesised_call::Analyse(settings);
        ASSERT_EQ(o.status, 0);
        EXPECT_EQ(o.report.find(Gbk("故障发展")), std::string::npos);
    }
}

TEST(SynthesisedCrossCountryFault, FlaggedWithTheGroundLoopThatFindsTheFaultOnTheLine) {
    struct Case {
        const char* settings;
        const char* loop;  // the ground loop of the fault it locates
        double km;
    };
    const Case cases[] = {
        {"fault = AN\nfault.km = 70\ncross = BN\ncross.place = beyond\ncross.km = 10\n", "ＡＮ", 70},
        {"fault = AN\nfault.km = 40\ncross = BN\ncross.place = line\ncross.km = 80\n", "ＡＮ", 40},
        {"fault = AN\nfault.km = 30\ncross = CN\ncross.place = line\ncross.km = 60\n", "ＡＮ", 30},
        {"fault = AN\nfault.km = 70\ncross = CN\ncross.place = line\ncross.km = 20\n", "ＣＮ", 20},
        {"fault = AN\nfault.km = 40\ncross = BN\ncross.place = bus\n", "ＡＮ", 40},
        {"fault = AN\nfault.km = 70\ncross = BN\ncross.place = beyond\ncross.km = 10\nnoise.v = 0.01\n"
         "noise.i = 0.01\nseed = 3\n",
         "ＡＮ", 70},
        {"fault = AN\nfault.km = 30\ncross = CN\ncross.place = line\ncross.km = 60\nnoise.v = 0.01\n"
         "noise.i = 0.01\nseed = 4\n",
         "ＡＮ", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const synthesised_call::Outcome o = synthesised_call::Analyse(c.settings);
        ASSERT_EQ(o.status, 0);
        ASSERT_TRUE(o.truth.crossCountry);
        const size_t loops = o.report.find(Gbk("    接地回路故障距离  : "));
        ASSERT_NE(loops, std::string::npos);
        EXPECT_NEAR(NumberAfter(o.report, std::string(c.loop) + "回路 ", loops), c.km,
                    0.01 * o.truth.lineLengthKm);
        EXPECT_NE(o.report.find(Gbk("可能为异地两点接地(跨线)故障")), std::string::npos);
    }
}

// Two phases to ground at one point, through a shared ground resistance or a resistance per
// phase: the ground loops may disagree, but no fault point without voltage is found, so no
// cross-country fault is flagged, and the distance stays the fault's.
TEST(SynthesisedCrossCountryFault, NotFlaggedForTwoPhasesToGroundAtOnePoint) {
    for (const char* settings :
         {"fault = ABN\nfault.km = 40\n", "fault = ABN\nfault.km = 40\nfault.rg = 5\n",
          "fault = ABN\nfault.km = 90\nfault.rg = 20\n",
          "fault = ABN\nfault.km = 10\nfault.rf = 10\nfault.rg = 10\n",
          "fault = BCN\nfault.km = 70\nfault.rf = 5\n", "fault = CAN\nfault.km = 50\nfault.rg = 50\n",
          // Noise that throws one loop's zero-sequence polarised distance about.
          "fault = ABN\nfault.km = 40\nfault.rg = 10\nnoise.v = 0.01\nnoise.i = 0.01\nseed = 1\n",
          "fault = ABN\nfault.km = 40\nfault.rg = 10\nnoise.v = 0.01\nnoise.i = 0.01\nseed = 6\n",
          "fault = CAN\nfault.km = 70\nfault.rg = 5\nnoise.v = 0.01\nnoise.i = 0.01\nseed = 2\n"}) {
        SCOPED_TRACE(settings);
        const synthesised_call::Outcome o = synthesised_call::Analyse(settings);
        ASSERT_EQ(o.status, 0);
        EXPECT_EQ(o.report.find(Gbk("接地回路故障距离")), std::string::npos);
        const double distance = o.summary.Distance;
        EXPECT_NEAR(distance, o.truth.distanceKm, 0.015 * o.truth.lineLengthKm);
    }
}

}  // namespace
