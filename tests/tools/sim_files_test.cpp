// File images the synthesiser writes: COMTRADE .CFG lines per revision, data file records, the
// .inf sections per version, the .ext line format, the far end's recording.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "sim/recording.h"
#include "sim/settings.h"
#include "tools/sim_reading.h"

namespace vs = velkorn::sim;
using simtest::Fields;
using simtest::SplitLines;

namespace {

struct CfgShape {
    int revision;
    vs::DataFormat format;
};

vs::SimSetup Small() {
    vs::SimSetup s;
    s.timing.postMs = 40;
    return s;
}

}  // namespace

// Field counts of every .CFG line in both revisions: station line, counts, 13 (1999) or 10 (1991)
// fields per analog channel, 5 or 3 per status channel, frequency, rates, two time stamps (day first
// in 1999, month first and two-digit year in 1991), file type, and the time multiplier only in 1999.
TEST(SimFiles, CfgLinesPerRevision) {
    const CfgShape shapes[] = {{1999, vs::DataFormat::Binary},
                               {1999, vs::DataFormat::Ascii},
                               {1991, vs::DataFormat::Binary},
                               {1991, vs::DataFormat::Ascii}};
    for (const CfgShape& sh : shapes) {
        vs::SimSetup s = Small();
        s.recorder.revision = sh.revision;
        s.recorder.format = sh.format;
        s.recorder.day = 3;
        s.recorder.month = 11;
        s.recorder.year = 2025;
        const vs::Recording rec = vs::Synthesise(s);
        const auto lines = SplitLines(vs::FormatCfg(rec.local));
        const bool y99 = sh.revision == 1999;
        const size_t na = rec.local.analog.size(), ns = rec.local.status.size();
        ASSERT_EQ(lines.size(), 2 + na + ns + 2 + rec.local.segments.size() + 3 + (y99 ? 1 : 0));
        EXPECT_EQ(Fields(lines[0]).size(), y99 ? 3u : 2u);
        if (y99) {
            EXPECT_EQ(Fields(lines[0])[2], "1999");
        }
        EXPECT_EQ(lines[1],
                  std::to_string(na + ns) + "," + std::to_string(na) + "A," + std::to_string(ns) + "D");
        for (size_t i = 0; i < na; ++i) {
            const auto f = Fields(lines[2 + i]);
            ASSERT_EQ(f.size(), y99 ? 13u : 10u) << lines[2 + i];
            EXPECT_EQ(f[0], std::to_string(i + 1));
            EXPECT_TRUE(f[4] == "V" || f[4] == "A");
            if (y99) {
                EXPECT_EQ(f[12], "S");
            }
        }
        for (size_t i = 0; i < ns; ++i) {
            const auto f = Fields(lines[2 + na + i]);
            ASSERT_EQ(f.size(), y99 ? 5u : 3u) << lines[2 + na + i];
            EXPECT_EQ(f[0], std::to_string(i + 1));  // status channels are numbered from 1
        }
        size_t k = 2 + na + ns;
        EXPECT_EQ(lines[k++], "50");
        EXPECT_EQ(lines[k++], "1");
        EXPECT_EQ(lines[k++], "2000," + std::to_string(rec.local.SampleCount()));
        EXPECT_EQ(lines[k++], y99 ? "03/11/2025,10:20:30.000000" : "11/03/25,10:20:30.000000");
        EXPECT_EQ(lines[k++], y99 ? "03/11/2025,10:20:30.100000" : "11/03/25,10:20:30.100000");
        EXPECT_EQ(lines[k++], sh.format == vs::DataFormat::Binary ? "BINARY" : "ASCII");
        if (y99) {
            EXPECT_EQ(lines[k++], "1");
        }
    }
}

// Binary records are 8 + 2·analog + 2·⌈status/16⌉ bytes; the ASCII and BINARY files of one recording
// hold the same integers, time stamps and status bits (status channel m is bit m mod 16 of word m/16).
TEST(SimFiles, AsciiAndBinaryHoldTheSameSamples) {
    for (int feedersWithContacts : {0, 1, 2}) {
        vs::SimSetup s = Small();
        s.fault.type = vs::FaultType::ABN;
        s.system.feeders.resize(2);
        s.system.feeders[1].line.name = "L3";
        for (int k = 0; k < feedersWithContacts; ++k) s.system.feeders[k].statusChannels = true;
        // A feeder fault so that the feeder contacts move too.
        s.fault.place = vs::FaultPlace::Feeder;
        s.fault.feederIndex = 0;
        s.fault.distanceKm = 5;
        s.recorder.format = vs::DataFormat::Binary;
        const vs::Recording bin = vs::Synthesise(s);
        s.recorder.format = vs::DataFormat::Ascii;
        const vs::Recording asc = vs::Synthesise(s);
        const size_t na = bin.local.analog.size(), ns = bin.local.status.size();
        EXPECT_EQ(ns, 8u * (1 + feedersWithContacts));
        const std::string bytes = vs::FormatDat(bin.local);
        const size_t len = 8 + 2 * na + 2 * ((ns + 15) / 16);
        EXPECT_EQ(bytes.size(), len * bin.local.SampleCount());
        const simtest::DatRecords b = simtest::DecodeBinary(bytes, na, ns);
        const simtest::DatRecords a = simtest::DecodeAscii(vs::FormatDat(asc.local), na, ns);
        ASSERT_EQ(a.stamp.size(), static_cast<size_t>(bin.local.SampleCount()));
        EXPECT_EQ(a.stamp, b.stamp);
        EXPECT_EQ(a.analog, b.analog);
        EXPECT_EQ(a.status, b.status);
        int moves = 0;
        for (size_t i = 1; i < a.status.size(); ++i) moves += a.status[i] != a.status[i - 1];
        // The faulted feeder's contacts move when they are recorded.
        EXPECT_EQ(moves > 0, feedersWithContacts > 0);
        for (size_t m = 0; m < ns; ++m)
            for (size_t i = 0; i < b.status.size(); ++i)
                ASSERT_EQ(b.status[i][m], bin.local.status[m].state[i]) << "status " << m << " sample " << i;
    }
}

// Several sampling segments: cumulative end-sample numbers on the rate lines, time stamps stepping by
// each segment's own interval, event positions reported per segment; a time multiplier divides the
// written stamps.
TEST(SimFiles, SamplingSegmentsAndTimeMultiplier) {
    vs::SimSetup s = Small();
    s.recorder.segments = {{4000.0, 480}, {1000.0, 100}, {2000.0, 0}};
    s.recorder.timeMultiplier = 2.0;
    s.recorder.format = vs::DataFormat::Ascii;
    const vs::Recording rec = vs::Synthesise(s);
    const auto lines = SplitLines(vs::FormatCfg(rec.local));
    const size_t k = 2 + rec.local.analog.size() + rec.local.status.size() + 1;
    EXPECT_EQ(lines[k], "3");
    EXPECT_EQ(lines[k + 1], "4000,480");
    EXPECT_EQ(lines[k + 2], "1000,580");
    const int total = rec.local.SampleCount();
    EXPECT_EQ(lines[k + 3], "2000," + std::to_string(total));
    EXPECT_EQ(lines.back(), "2");
    const simtest::DatRecords d =
        simtest::DecodeAscii(vs::FormatDat(rec.local), rec.local.analog.size(), rec.local.status.size());
    EXPECT_EQ(d.stamp[1] - d.stamp[0], 125);      // 250 µs / 2
    EXPECT_EQ(d.stamp[480] - d.stamp[479], 500);  // 1000 µs / 2
    EXPECT_EQ(d.stamp[581] - d.stamp[580], 250);
    EXPECT_EQ(d.stamp[480], 60375);  // 479·250 µs + 1000 µs, halved
    // Fault at 100 ms falls into the first segment at position 400.
    EXPECT_EQ(rec.truth.local.inception.segment, 0);
    EXPECT_EQ(rec.truth.local.inception.position, 400);
    EXPECT_EQ(rec.truth.local.faultSegmentRateHz, 4000.0);
}

// Channel scaling: raw·a + b gives back the secondary (or, flagged P, the primary) values; the raw
// integers stay within ±countsFullScale; a zero offset shows as b = −offset·a.
TEST(SimFiles, ChannelScaling) {
    struct Case {
        bool primary;
        int offset;
    } cases[] = {{false, 0}, {true, 0}, {false, 1000}};
    for (const Case& c : cases) {
        vs::SimSetup s = Small();
        s.recorder.primaryValues = c.primary;
        s.recorder.offsetCounts = c.offset;
        const vs::Recording rec = vs::Synthesise(s);
        const vs::RecorderData& r = rec.local;
        const double vtRatio = rec.truth.vtRatio, ctRatio = rec.truth.ctRatio;
        // Pre-fault RMS over the first cycle (40 samples at 2000 Hz) against the load-flow phasors.
        auto rms = [&](int ch) {
            double s2 = 0;
            for (int i = 0; i < 40; ++i) {
                const double v = r.analog[ch].raw[i] * r.analog[ch].a + r.analog[ch].b;
                s2 += v * v;
            }
            return std::sqrt(s2 / 40);
        };
        const double ua = rms(0), ia = rms(4);
        const double wantU = std::abs(rec.truth.prefaultVoltage[0]) / (c.primary ? 1.0 : vtRatio);
        const double wantI = std::abs(rec.truth.prefaultCurrent[0]) / (c.primary ? 1.0 : ctRatio);
        EXPECT_NEAR(ua / wantU, 1.0, 1e-3);
        EXPECT_NEAR(ia / wantI, 1.0, 2e-3);
        for (const vs::AnalogChannel& ch : r.analog) {
            EXPECT_NEAR(ch.b, -c.offset * ch.a, 1e-9 * ch.a * (1 + c.offset));
            for (int32_t v : ch.raw) ASSERT_LE(std::abs(v - c.offset), s.recorder.countsFullScale + 1);
        }
        const auto f = Fields(SplitLines(vs::FormatCfg(r))[2]);
        EXPECT_EQ(f[12], c.primary ? "P" : "S");
        EXPECT_EQ(f[10], "220000");
        EXPECT_EQ(f[11], "100");
    }
}

// The .inf file: public section with the version in the Source key, one parameter entry per analog
// channel (without the integer element in version 1), a role for every status channel, and one line
// section per unit whose channel lists point at that unit's channels.
TEST(SimFiles, InfSectionsPerVersion) {
    for (int version : {1, 2}) {
        vs::SimSetup s = Small();
        s.system.line.c1 = 0.0087;
        const vs::Recording rec = vs::Synthesise(s);
        const vs::RecorderData& r = rec.local;
        const auto ini = simtest::ReadIni(vs::FormatInf(r, version));
        const std::string source = simtest::IniValue(ini, "Public Record_Information", "Source");
        EXPECT_EQ(source.substr(source.rfind(',') + 1), "VOLQINF_V" + std::to_string(version));
        const auto& analog = ini.at("VOLQ Analog_Channels_Parameter");
        ASSERT_EQ(analog.size(), r.analog.size());
        for (size_t i = 0; i < analog.size(); ++i) {
            EXPECT_EQ(analog[i].first, "CHNL_INFO_#" + std::to_string(i + 1));
            const auto f = Fields(analog[i].second);
            ASSERT_EQ(f.size(), version >= 2 ? 12u : 11u) << analog[i].second;
            const size_t at = version >= 2 ? 4 : 3;
            EXPECT_EQ(f[3], r.analog[i].voltage ? "TV" : "TA");
            EXPECT_EQ(f[at + 2], r.analog[i].voltage ? "kV" : "A");
            if (r.analog[i].voltage) {
                EXPECT_EQ(f[at + 1] + "/" + f[at + 3], "220/100");
            }
        }
        const auto& status = ini.at("VOLQ Status_Channels_Parameter");
        ASSERT_EQ(status.size(), r.status.size());
        const char* roles[] = {"Jump_A", "Jump_B", "Jump_C", "Jump_ABC",
                               "Normal", "Normal", "Normal", "Close_Break"};
        for (size_t i = 0; i < status.size(); ++i) {
            const auto f = Fields(status[i].second);
            ASSERT_GE(f.size(), 6u);
            EXPECT_EQ(f[4], roles[i % 8]);
        }
        for (size_t u = 0; u < r.units.size(); ++u) {
            const std::string sec = "VOLQ Line_#" + std::to_string(u + 1);
            ASSERT_TRUE(ini.count(sec)) << sec;
            EXPECT_EQ(simtest::IniValue(ini, sec, "DEV_ID"), std::to_string(u + 1) + "," + r.units[u].name);
            EXPECT_EQ(simtest::IniValue(ini, sec, version >= 2 ? "OBJECT_TYPE" : "TYPE"),
                      version >= 2 ? "LINE" : "LINE_ABC");
            if (version >= 2) {
                EXPECT_EQ(simtest::IniValue(ini, sec, "RX"), "0.03,0.4,0.3,1.2");
                if (u == 0) {
                    EXPECT_EQ(simtest::IniValue(ini, sec, "CG"), "0.0087,0,0,0");
                }
            } else {
                EXPECT_EQ(simtest::IniValue(ini, sec, "X0"), "1.2");
                EXPECT_EQ(simtest::IniValue(ini, sec, "RX"), "");
            }
            const auto ta = Fields(simtest::IniValue(ini, sec, "TA_CHNS"));
            ASSERT_EQ(ta.size(), 4u);
            for (int p = 0; p < 3; ++p)
                EXPECT_EQ(r.analog[std::stoi(ta[p]) - 1].name,
                          r.units[u].name + "_I" + std::string(1, 'A' + p));
            EXPECT_EQ(r.analog[std::stoi(ta[3]) - 1].name, r.units[u].name + "_3I0");
            EXPECT_EQ(simtest::IniValue(ini, sec, "TV_CHNS"), "1,2,3,4");
            EXPECT_EQ(simtest::IniValue(ini, sec, "STATUS_CHNS"), u == 0 ? "1,2,3,4,5,6,7,8" : "");
        }
        EXPECT_FALSE(ini.count("VOLQ Line_#" + std::to_string(r.units.size() + 1)));
    }
}

// The .ext file of a recorder with a railway feeder (phase C not instrumented, unit kind 0) and a
// start-reason unit (kind 4): line order and field counts of each block.
TEST(SimFiles, ExtLayout) {
    for (int version : {4, 6}) {
        vs::SimSetup s = Small();
        s.system.feeders.resize(2);
        s.system.feeders[0].extKind = 0;
        s.system.feeders[0].missing = vs::MissingPhase::C;
        s.system.feeders[0].statusChannels = true;
        s.system.feeders[1].line.name = "T1";
        s.system.feeders[1].extKind = 4;
        s.fault.type = vs::FaultType::BN;
        s.recorder.writeExt = true;
        s.recorder.extVersion = version;
        const vs::Recording rec = vs::Synthesise(s);
        const vs::RecorderData& r = rec.local;
        const auto lines = SplitLines(vs::FormatExt(r));
        EXPECT_EQ(lines[0], "COMTRADE_EXT, V" + std::to_string(version));
        EXPECT_EQ(lines[1], "YES");
        EXPECT_EQ(lines[4], "1,3,0");
        EXPECT_EQ(lines[5], "1,BUS,1,2,3,4,220000,V,100,V");
        const size_t unitFields = version >= 6 ? 34 : 32;
        for (int u = 0; u < 3; ++u) ASSERT_EQ(Fields(lines[6 + u]).size(), unitFields) << lines[6 + u];
        const auto railway = Fields(lines[7]);
        EXPECT_EQ(railway[1], "L2");
        EXPECT_EQ(railway[4], "999999");
        EXPECT_EQ(railway[30], "0");
        EXPECT_EQ(railway[31], "4113");  // 0x1011: phase C missing
        EXPECT_EQ(Fields(lines[8])[30], "4");
        EXPECT_EQ(lines[9], "8,8,0");
        EXPECT_EQ(lines[10], "1,1:25,2:26,3:27,4:28,5:51,6:51,7:51,8:29");
        EXPECT_EQ(Fields(lines[11]).size(), 9u);
        EXPECT_EQ(Fields(lines[11])[0], "2");
        EXPECT_EQ(lines[12], "[CHANNELS_INFO_BEGIN]");
        EXPECT_EQ(lines[13], std::to_string(r.analog.size()));
        for (size_t i = 0; i < r.analog.size(); ++i) EXPECT_EQ(Fields(lines[14 + i]).size(), 9u);
        size_t k = 14 + r.analog.size();
        EXPECT_EQ(lines[k++], "[CHANNELS_INFO_END]");
        EXPECT_EQ(lines[k++], "[ACTION_INFO_BEGIN]");
        // Start channel: the faulted phase current (B) of the faulted line.
        EXPECT_EQ(lines[k++], "0,6,1");
        EXPECT_EQ(r.analog[5].name, "L1_IB");
        EXPECT_EQ(lines[k++], "[ACTION_INFO_END]");
        EXPECT_EQ(k, lines.size());
    }
}

// The far end records the same fault with its own rate, its own start and its own clock: its
// currents flow from its bus into the line, and with the near end's they add up to the fault current.
TEST(SimFiles, RemoteEndRecording) {
    vs::SimSetup s = Small();
    s.fault.type = vs::FaultType::CAN;
    s.fault.distanceKm = 64;
    s.remote.enabled = true;
    s.remote.recorder.segments = {{1200.0, 0}};
    s.remote.startOffsetMs = -12.5;
    s.remote.clockErrorUs = 1500;
    const vs::Recording rec = vs::Synthesise(s);
    ASSERT_TRUE(rec.hasRemote);
    const vs::RecorderData& r = rec.remote;
    const auto lines = SplitLines(vs::FormatCfg(r));
    EXPECT_EQ(lines[0], "SUBSTATION_B,REC_B,1999");
    const size_t k = 2 + r.analog.size() + r.status.size();
    EXPECT_EQ(Fields(lines[k + 2])[0], "1200");
    // First sample 12.5 ms before the local one, clock 1.5 ms fast.
    EXPECT_EQ(lines[k + 3], "15/03/2026,10:20:29.989000");
    // Inception 100 ms after the local start is 112.5 ms after the far one's: sample 135 at 1200 Hz.
    EXPECT_EQ(rec.truth.remote.inception.sample, 135);
    EXPECT_EQ(lines[k + 4], "15/03/2026,10:20:30.101500");
    for (int p = 0; p < 3; ++p) {
        const vs::Cx sum = rec.truth.faultCurrent[p] + rec.truth.remoteFaultCurrent[p];
        EXPECT_LT(std::abs(sum - rec.truth.faultPointCurrent[p]), 1e-2);
    }
    EXPECT_GT(std::abs(rec.truth.remoteFaultCurrent[0]), 1000.0);
    // The far end's C-A loop measures the rest of the line.
    const vs::Phasor3& v = rec.truth.remoteFaultVoltage;
    const vs::Phasor3& i = rec.truth.remoteFaultCurrent;
    const vs::Cx z = (v[2] - v[0]) / (i[2] - i[0]);
    EXPECT_LT(std::abs(z - rec.truth.remoteApparentPrimary) / std::abs(rec.truth.remoteApparentPrimary),
              1e-4);
    EXPECT_NEAR(rec.truth.remoteApparentPrimary.imag(), 36 * 0.4, 1e-9);
    EXPECT_EQ(r.units.size(), 1u);
    EXPECT_GT(rec.truth.times.remoteTrip, rec.truth.times.trip);
}

// Names in UTF-8 reach the files as GBK bytes.
TEST(SimFiles, NamesAreWrittenInGbk) {
    EXPECT_EQ(vs::Utf8ToGbk("线路1"),
              "\xCF\xDF\xC2\xB7"
              "1");
    EXPECT_EQ(vs::Utf8ToGbk("L1"), "L1");
    vs::SimSetup s = Small();
    s.system.line.name = "线路1";
    const vs::Recording rec = vs::Synthesise(s);
    EXPECT_NE(vs::FormatCfg(rec.local).find("\xCF\xDF\xC2\xB7"
                                            "1_IA"),
              std::string::npos);
    EXPECT_NE(vs::FormatInf(rec.local, 2)
                  .find("DEV_ID=1,\xCF\xDF\xC2\xB7"
                        "1"),
              std::string::npos);
}

// A settings file sets the same fields as the API; unknown keys and bad values are refused by name.
TEST(SimFiles, SettingsText) {
    vs::SimSetup s;
    vs::ApplySettingsText(&s,
                          "# fault of a 110 kV line\n"
                          "kv = 110\n"
                          "fault = bcn\n"
                          "fault.km = 12.5\n"
                          "line.ct = 600/5\n"
                          "rates = 5000:300,1000:0\n"
                          "format = ascii\n"
                          "feeder2.missing = b\n"
                          "feeder2.kind = 8\n"
                          "reclose = yes\n"
                          "remote = 1\n"
                          "remote.rates = 1200:0\n");
    EXPECT_EQ(s.system.nominalKv, 110.0);
    EXPECT_EQ(s.fault.type, vs::FaultType::BCN);
    EXPECT_EQ(s.fault.distanceKm, 12.5);
    EXPECT_EQ(s.system.line.ctPrimary, 600.0);
    EXPECT_EQ(s.system.line.ctSecondary, 5.0);
    ASSERT_EQ(s.recorder.segments.size(), 2u);
    EXPECT_EQ(s.recorder.segments[0].samples, 300);
    EXPECT_EQ(s.recorder.format, vs::DataFormat::Ascii);
    ASSERT_EQ(s.system.feeders.size(), 2u);
    EXPECT_EQ(s.system.feeders[1].missing, vs::MissingPhase::B);
    EXPECT_EQ(s.system.feeders[1].extKind, 8);
    EXPECT_EQ(s.system.feeders[1].line.name, "L3");
    EXPECT_TRUE(s.timing.reclose);
    EXPECT_TRUE(s.remote.enabled);
    EXPECT_EQ(s.remote.recorder.segments[0].rateHz, 1200.0);
    for (const char* bad :
         {"fault.kmm = 3", "fault = AX", "rates = fast", "line.ct = 600", "reclose = maybe"}) {
        vs::SimSetup t;
        EXPECT_THROW(vs::ApplySettingsText(&t, bad), std::invalid_argument) << bad;
    }
}

// WriteRecording puts the files on disk under the given base names and they hold the images.
TEST(SimFiles, WriteRecordingFiles) {
    vs::SimSetup s = Small();
    s.recorder.writeExt = true;
    s.remote.enabled = true;
    const std::string dir = ::testing::TempDir();
    const vs::RecordingTruth t = vs::WriteRecording(s, dir, "SIMW01");
    ASSERT_EQ(t.files.size(), 7u);  // the far recorder writes no .ext
    const vs::Recording rec = vs::Synthesise(s);
    auto slurp = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    EXPECT_EQ(slurp(t.files[0]), vs::FormatCfg(rec.local));
    EXPECT_EQ(slurp(t.files[1]), vs::FormatDat(rec.local));
    EXPECT_EQ(slurp(t.files[2]), vs::FormatInf(rec.local, 2));
    EXPECT_EQ(slurp(t.files[3]), vs::FormatExt(rec.local));
    EXPECT_NE(t.files[4].find("SIMW01_B.CFG"), std::string::npos);
    EXPECT_EQ(slurp(t.files[5]), vs::FormatDat(rec.remote));
    for (const std::string& f : t.files) std::remove(f.c_str());
}
