// The channel model as the recorder configuration: the same synthesised recording described by
// a .inf file and by a .dmf gives the same analysis through the exports, byte for byte, and
// the .dmf is read only when neither the .inf nor the .ext can be used.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sim/recording.h"
#include "sim/settings.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

struct Outputs {
    int32_t status = -2;
    std::string summary, brief, rpt, txt, xml;
};

Outputs AnalyseXml(const TempDir& dir, const std::string& base) {
    Outputs o;
    o.summary.assign(VELKORN_FAULT_SUMMARY_SIZE, '\0');
    o.brief.assign(VELKORN_BRIEF_RECORD_SIZE, '\0');
    o.status = AnalysisCOMTRADE_XML(dir.file(base + ".CFG").c_str(), o.summary.data(), 0x10, 0, 0, 0, 0,
                                    o.brief.data(), nullptr);
    for (auto [ext, bytes] : {std::pair{".rpt", &o.rpt}, {".txt", &o.txt}, {".xml", &o.xml}}) {
        const std::string path = dir.file(base + ext);
        if (FileExists(path)) *bytes = ReadFileBytes(path);
        std::remove(path.c_str());
    }
    return o;
}

void ExpectSame(const Outputs& inf, const Outputs& dmf, const std::string& what) {
    EXPECT_EQ(inf.status, 0) << what;
    EXPECT_EQ(dmf.status, inf.status) << what;
    EXPECT_FALSE(inf.rpt.empty()) << what;
    EXPECT_EQ(dmf.summary, inf.summary) << what;
    EXPECT_EQ(dmf.brief, inf.brief) << what;
    EXPECT_EQ(dmf.rpt, inf.rpt) << what;
    EXPECT_EQ(dmf.txt, inf.txt) << what;
    EXPECT_EQ(dmf.xml, inf.xml) << what;
}

// Settings of the synthesiser: a fault of each kind of configuration the model has to carry.
const struct {
    const char* what;
    const char* settings;
} kRecordings[] = {
    {"a phase-to-ground fault with the line's contacts", "fault = AN\nfault.km = 37.5\n"},
    {"reclosure onto a permanent fault over three sampling segments",
     "fault = AN\nfault.km = 20\nfault.permanent = yes\nreclose = yes\nrates = 4000:800,1000:200,4000:0\n"},
    {"a station of three buses, a fault on the second",
     "feeders = 2\nfeeder1.status = yes\nbuses = 3\nbus3.kv = 110\nbus3.vt = 110000/100\nfault = BCN\n"
     "fault.bus = 2\nfault.km = 42\n"},
    {"a long line with capacitance, Chinese names, ASCII 1991",
     "line.name = 甲乙线\nline.length = 300\nline.c1 = 0.0087\nline.c0 = 0.005\nfault = BC\nfault.km = 150\n"
     "revision = 1991\nformat = ascii\n"},
    {"a load feeder fault, the main line reverse",
     "feeders = 2\nfeeder2.status = yes\nfault = CN\n"
     "fault.place = feeder\nfault.feeder = 2\nfault.km = 12\n"},
};

TEST(DmfConfiguration, SameAnalysisAsTheInfFileOfTheSameRecording) {
    for (const auto& r : kRecordings) {
        TempDir dir;
        velkorn::sim::SimSetup s;
        velkorn::sim::ApplySettingsText(&s, r.settings);
        s.recorder.writeDmf = true;
        velkorn::sim::WriteRecording(s, dir.path(), "REC");
        const Outputs inf = AnalyseXml(dir, "REC");
        std::remove(dir.file("REC.inf").c_str());
        const Outputs dmf = AnalyseXml(dir, "REC");
        ExpectSame(inf, dmf, r.what);
    }
}

// The order: a usable .inf wins over the .dmf beside it; an unusable .inf and a broken .ext
// give way to it; and without any of them nothing is analysed.
TEST(DmfConfiguration, ReadOnlyWhenNeitherTheInfNorTheExtCanBeUsed) {
    TempDir dir;
    velkorn::sim::SimSetup s;
    velkorn::sim::ApplySettingsText(&s, "fault = BC\nfault.km = 64\n");
    s.recorder.writeDmf = true;
    velkorn::sim::WriteRecording(s, dir.path(), "REC");
    const Outputs inf = AnalyseXml(dir, "REC");

    // A .dmf that describes another line: not read while the .inf is usable.
    const std::string dmf = ReadFileBytes(dir.file("REC.dmf"));
    dir.write("REC.dmf", "<ComtradeModel/>");
    const Outputs withInf = AnalyseXml(dir, "REC");
    EXPECT_EQ(withInf.rpt, inf.rpt);

    dir.write("REC.dmf", dmf);
    dir.write("REC.inf", "[Public Record_Information]\r\n");
    dir.write("REC.ext", "COMTRADE_EXT, V6\r\nYES\r\n");
    ExpectSame(inf, AnalyseXml(dir, "REC"), "behind an unusable .inf and .ext");

    dir.write("REC.dmf", "<ComtradeModel><Line line_name='L1'/></ComtradeModel>");
    const Outputs none = AnalyseXml(dir, "REC");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.summary, std::string(VELKORN_FAULT_SUMMARY_SIZE, '\0'));
    EXPECT_TRUE(none.rpt.empty());
}

// The double-ended entry needs a configuration at both ends: a .dmf at each serves.
TEST(DmfConfiguration, DoubleEndedLocationFromChannelModels) {
    TempDir dir;
    velkorn::sim::SimSetup s;
    velkorn::sim::ApplySettingsText(&s,
                                    "fault = BC\nfault.km = 64\nremote = yes\ninf = 0\ndmf = yes\n"
                                    "remote.inf = 0\nremote.dmf = yes\n");
    velkorn::sim::WriteRecording(s, dir.path(), "A", "B");
    VelkornFaultSummary result{};
    ASSERT_EQ(DoubleSideAna(dir.file("A.CFG").c_str(), dir.file("B.CFG").c_str(), &result), 0);
    EXPECT_NEAR(result.Distance, 64.0, 1.0);
}

}  // namespace
