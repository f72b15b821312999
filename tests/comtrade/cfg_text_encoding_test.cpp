// A recording whose .CFG names are UTF-8 (Chinese, Cyrillic) or CP1251 is analysed as its GBK
// twin: the same fault, and the station and contact names in the report and the brief record
// as the GBK form of what the recorder wrote ('?' where GBK has no character).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/cli_process.h"
#include "support/gbk.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

struct Outcome {
    int32_t status = -1;
    VelkornFaultSummary summary{};
    VelkornBriefRecord brief{};
    std::string report;
};

Outcome Analyse(const TempDir& dir) {
    Outcome o;
    std::memset(&o.summary, 0, sizeof o.summary);
    std::memset(&o.brief, 0, sizeof o.brief);
    o.status = AnalysisCOMTRADE_XML(dir.file("REC.CFG").c_str(), &o.summary, VELKORN_FLAG_METHOD_A, 0, 0, 0,
                                    0, &o.brief, nullptr);
    o.report = ReadFileBytes(dir.file("REC.rpt"));
    return o;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

struct Case {
    const char* name;
    std::string station, contact;        // the bytes written into the .CFG
    std::string stationGbk, contactGbk;  // what the library's files hold
};

class CfgTextEncoding : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(CfgTextEncoding, NamesReachTheFilesAsGbk) {
    const Case& c = GetParam();
    TempDir plain, named;
    const char* settings = "--fault=BC --fault.km=42";
    ASSERT_TRUE(Synthesise(plain.path(), "REC", settings));
    ASSERT_TRUE(Synthesise(named.path(), "REC", settings));
    std::string cfg = ReadFileBytes(named.file("REC.CFG"));
    Replace(cfg, "SUBSTATION_A,", c.station + ",");
    Replace(cfg, ",L1_TRIP_ABC,", "," + c.contact + ",");
    named.write("REC.CFG", cfg);

    const Outcome expected = Analyse(plain);
    const Outcome found = Analyse(named);
    ASSERT_EQ(found.status, 0);
    // Fields of the packed record are copied before comparison.
    const int32_t type = found.summary.FaultTypeCode, expectedType = expected.summary.FaultTypeCode;
    EXPECT_EQ(type, expectedType);
    const double distance = found.summary.Distance, expectedDistance = expected.summary.Distance;
    EXPECT_EQ(distance, expectedDistance);

    const std::string station(found.brief.SubStation,
                              strnlen(found.brief.SubStation, sizeof found.brief.SubStation));
    EXPECT_EQ(station, c.stationGbk.substr(0, sizeof found.brief.SubStation - 1));
    EXPECT_NE(found.report.find(Gbk("电站名称: ") + c.stationGbk + "\r\n"), std::string::npos);
    EXPECT_NE(found.report.find(Gbk("第016通道: ") + c.contactGbk + " :"), std::string::npos);
    // The rest of the report is the plain recording's.
    std::string report = found.report;
    Replace(report, c.stationGbk, "SUBSTATION_A");
    Replace(report, c.contactGbk, "L1_TRIP_ABC");
    EXPECT_EQ(report, expected.report);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, CfgTextEncoding,
    ::testing::Values(
        Case{"Utf8Chinese", "华东500kV变电站", "三相跳闸", Gbk("华东500kV变电站"), Gbk("三相跳闸")},
        Case{"Utf8Cyrillic", "Подстанция Южная", "Отключение ABC", Gbk("Подстанция Южная"),
             Gbk("Отключение ABC")},
        Case{"Cp1251", "\xCF\xEE\xE4\xF1\xF2\xE0\xED\xF6\xE8\xFF \xDE\xE6\xED\xE0\xFF",
             "\xCE\xF2\xEA\xEB\xFE\xF7\xE5\xED\xE8\xE5 ABC", Gbk("Подстанция Южная"), Gbk("Отключение ABC")},
        Case{"Utf8BeyondGbk", "Ørsted Øst", "Trip ÅBC", "?rsted ?st", "Trip ?BC"},
        Case{"Gbk", Gbk("华东变电站"), Gbk("三相跳闸"), Gbk("华东变电站"), Gbk("三相跳闸")}),
    [](const auto& info) { return std::string(info.param.name); });
