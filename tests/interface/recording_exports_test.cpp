// The recording exports hand out what the analysis reads: on synthesised recordings in every data
// form and revision, each channel's values equal those of the input stages run one by one with
// the straightforward reference reader (the same samples, the same scaling), and the values the
// synthesiser wrote; the channel table names the units the recorder configuration gives each
// channel; bad arguments get a status and nothing is written past a buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/companion_paths.h"
#include "comtrade/cfg_reader.h"
#include "comtrade/recording.h"
#include "comtrade/unit_normalisation.h"
#include "config/recorder_config.h"
#include "driver/stage_runner.h"
#include "sim/recording.h"
#include "support/reference_data_reader.h"
#include "support/temp_dir.h"
#include "velkorn.h"

namespace {

namespace vs = velkorn::sim;

// One row of the form table. FormSetup copies the last four fields into the synthesiser's setup,
// and the expectations use them again: combined picks the file name, revision decides whether a
// channel outside every unit has a ratio, and primaryValues whether the file's values must be
// divided by it.
struct Form {
    const char* name;
    vs::DataFormat format;
    bool combined;
    int revision;
    bool primaryValues;
};

// Other tests take kForms[3], the BINARY 1999 form with separate files and secondary values, by
// its position. A row inserted before it would silently change what they run on, so new forms
// belong at the end.
const Form kForms[] = {
    {"ASCII 1991", vs::DataFormat::Ascii, false, 1991, false},
    {"BINARY 1991", vs::DataFormat::Binary, false, 1991, false},
    {"ASCII 1999", vs::DataFormat::Ascii, false, 1999, false},
    {"BINARY 1999", vs::DataFormat::Binary, false, 1999, false},
    {"BINARY 1999 primary", vs::DataFormat::Binary, false, 1999, true},
    {"ASCII 2013", vs::DataFormat::Ascii, false, 2013, false},
    {"BINARY32", vs::DataFormat::Binary32, false, 2013, false},
    {"FLOAT32", vs::DataFormat::Float32, false, 2013, false},
    {".cff ASCII", vs::DataFormat::Ascii, true, 2013, false},
    {".cff BINARY", vs::DataFormat::Binary, true, 2013, false},
    {".cff BINARY32", vs::DataFormat::Binary32, true, 2013, false},
    {".cff FLOAT32", vs::DataFormat::Float32, true, 2013, false},
};

// The fault, timing and rates are the same for every form, so a failure under one name only points
// at how that form is written or read, not at the waveform.
vs::SimSetup FormSetup(const Form& form) {
    vs::SimSetup s;
    s.fault.type = vs::FaultType::AN;
    s.fault.distanceKm = 37.0;
    s.timing.reclose = true;
    // The first 800 samples at 4000 Hz cover 200 ms and the next 200 at 1000 Hz cover another 200
    // ms. With the sample step changing on the way, an index turned into time by a single rate
    // would miss the time axis checked below.
    s.recorder.segments = {vs::RateSegment{4000.0, 800}, vs::RateSegment{1000.0, 200},
                           vs::RateSegment{4000.0, 0}};
    s.recorder.format = form.format;
    s.recorder.combinedFile = form.combined;
    s.recorder.revision = form.revision;
    s.recorder.primaryValues = form.primaryValues;
    return s;
}

// The input stages one by one, the data file by the reference reader: what the analysis reads.
struct Reference {
    Recording recording;
    RecorderConfig config;
};

// Returns void because gtest's ASSERT macros leave the function with a plain return. The order of
// the stages matters: the paths come from the .CFG name, the data reader and the configuration
// reader work on the recording the .CFG has set up, and the unit normalisation comes last because
// it needs UnitsPrescaled from the recorder configuration.
void ReadReference(const std::string& cfg, Reference& r) {
    CompanionPaths paths;
    paths.CfgPath = cfg;
    ASSERT_TRUE(velkorn::analysis::MakeCompanionPaths(paths));
    ASSERT_EQ(velkorn::comtrade::ReadConfiguration(paths.CfgPath, r.recording), 0);
    ASSERT_EQ(velkorn::comtrade::reference::ReadData(FilePart{paths.DatPath}, nullptr, r.recording), 0);
    ASSERT_EQ(ReadRecorderConfiguration(paths, r.recording, r.config), 0);
    velkorn::comtrade::NormaliseChannelUnits(r.config.UnitsPrescaled, r.recording);
}

// Prepares a structure for an info export: T must be a plain struct with a StructSize field. The
// size tells the export how much the caller has room for, and the zeroing makes a field that the
// export leaves alone read as 0 instead of stack rubbish.
template <class T>
T Filled() {
    T t;
    std::memset(&t, 0, sizeof t);
    t.StructSize = sizeof t;
    return t;
}

// Reads one channel as floats; n must be the recording's sample count, as a shorter buffer is
// refused. The check is an EXPECT because ASSERT cannot be used in a function that returns a
// value, so after a failed read the caller goes on with the vector as it stands.
std::vector<float> Channel(const VelkornRecording* h, int32_t c, int32_t which, int32_t n) {
    std::vector<float> v(static_cast<size_t>(n));
    EXPECT_EQ(Velkorn_ReadChannel(h, c, which, VELKORN_FLOAT32, v.data(), n), VELKORN_OK);
    return v;
}

// Each form is checked against two independent sources: the reference reader, which reads the same
// files, and the synthesiser's samples in memory. The second works only because WriteRecording and
// Synthesise yield the same waveform from equal setups.
TEST(RecordingExportsTest, EveryChannelOfEveryFormHoldsWhatTheAnalysisReadsAndWhatWasWritten) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        TempDir dir;
        const vs::SimSetup setup = FormSetup(form);
        vs::WriteRecording(setup, dir.path(), "REC");
        const vs::Recording written = vs::Synthesise(setup);
        const vs::RecorderData& rec = written.local;
        const std::string cfg = dir.file(form.combined ? "REC.cff" : "REC.CFG");

        auto reference = std::make_unique<Reference>();
        ReadReference(cfg, *reference);
        const Recording& ref = reference->recording;

        VelkornRecording* h = nullptr;
        ASSERT_EQ(Velkorn_OpenRecording(cfg.c_str(), &h), VELKORN_OK);
        ASSERT_NE(h, nullptr);
        VelkornRecordingInfo info = Filled<VelkornRecordingInfo>();
        ASSERT_EQ(Velkorn_GetRecordingInfo(h, &info), VELKORN_OK);
        // This count sizes the buffers and bounds the sample loops below, which also index the
        // synthesiser's arrays, so it is compared with the synthesiser's own count first.
        const int32_t n = info.SampleCount;
        EXPECT_EQ(n, rec.SampleCount());
        EXPECT_EQ(info.AnalogCount, static_cast<int32_t>(rec.analog.size()));
        EXPECT_EQ(info.StatusCount, static_cast<int32_t>(rec.status.size()));
        EXPECT_EQ(info.SegmentCount, ref.SegmentCount);
        EXPECT_EQ(info.HasConfiguration, 1);
        // The expected year is the one the synthesiser reports having written for this setup, not
        // form.revision taken directly.
        EXPECT_EQ(info.RevisionYear, vs::WrittenRevision(setup.recorder));
        EXPECT_STREQ(info.Station, setup.recorder.station.c_str());

        // The time axis: the synthesiser's times from the first sample.
        std::vector<double> times(static_cast<size_t>(n));
        ASSERT_EQ(Velkorn_ReadTimes(h, VELKORN_FLOAT64, times.data(), n), VELKORN_OK);
        // The synthesiser counts in seconds, the export in milliseconds. The tolerance of 0.002 ms
        // is far below the 0.25 ms step at 4000 Hz, so a shift by one sample shows. Steps of 97
        // also land in the 1000 Hz segment, samples 800 to 999, at 873 and 970.
        for (int32_t k = 0; k < n; k += 97)
            EXPECT_NEAR(times[k], rec.times[k] * 1000.0, 0.002) << "sample " << k;

        // One index runs over both kinds of channel: the analog ones come first, then the status
        // ones, so status channel c is entry c - AnalogCount of the synthesiser's status list.
        for (int32_t c = 0; c < info.ChannelCount; ++c) {
            VelkornChannelInfo ci = Filled<VelkornChannelInfo>();
            ASSERT_EQ(Velkorn_GetChannelInfo(h, c, &ci), VELKORN_OK);
            // Secondary values are what the analysis works on, so these are compared byte by byte
            // with the reference; a byte comparison tells even 0.0 from -0.0.
            const std::vector<float> secondary = Channel(h, c, VELKORN_VALUES_SECONDARY, n);
            // Bit for bit the samples the analysis reads.
            ASSERT_EQ(std::memcmp(secondary.data(), ref.Channels[c].Values.get(), sizeof(float) * n), 0)
                << "channel " << c;
            if (c < info.AnalogCount) {
                const vs::AnalogChannel& a = rec.analog[static_cast<size_t>(c)];
                EXPECT_EQ(ci.Name, a.name);
                EXPECT_EQ(ci.Phase, a.phase);
                EXPECT_EQ(ci.Circuit, a.circuit);
                // Channel numbers count from 1 while the export's index counts from 0. The units
                // and voltage groups below list numbers, hence the comparisons with c + 1.
                EXPECT_EQ(ci.Number, c + 1);
                EXPECT_EQ(ci.Kind, a.voltage ? VELKORN_CHANNEL_VOLTAGE : VELKORN_CHANNEL_CURRENT);
                // Where the recorder configuration puts it: a current of its unit, or a voltage of
                // the bus (the residuals as the fourth).
                bool phaseCurrent = false, phaseVoltage = false, residual = false;
                // A residual current sets both flags: residual for its place in the unit, and
                // phaseCurrent because its role is a current like the phases'. Index 3, for
                // example, is channel number 4; if a unit or group names 4 as its residual
                // channel, UnitPhase must be 3, the place after phases 0 to 2.
                for (const vs::UnitDescription& u : rec.units) {
                    for (const int number : u.currentChannels) phaseCurrent = phaseCurrent || number == c + 1;
                    residual = residual || u.residualChannel == c + 1;
                    phaseCurrent = phaseCurrent || u.residualChannel == c + 1;
                }
                // Voltages are listed by voltage group and not by unit, so they need a search of
                // their own; the group's residual voltage is treated as the residual current is
                // above.
                for (const vs::VoltageGroupData& g : rec.groups) {
                    for (const int number : g.channels) phaseVoltage = phaseVoltage || number == c + 1;
                    residual = residual || g.residualChannel == c + 1;
                    phaseVoltage = phaseVoltage || g.residualChannel == c + 1;
                }
                if (residual) {
                    EXPECT_EQ(ci.UnitPhase, 3) << "channel " << c;
                }
                // The current role is tested first, so a channel found in both lists would be
                // expected as a current. A current must name its exact unit; for a voltage any
                // unit from 1 up will do, 0 being the number of a channel without a unit.
                if (phaseCurrent) {
                    EXPECT_EQ(ci.UnitRole, VELKORN_ROLE_CURRENT) << "channel " << c;
                    EXPECT_EQ(ci.UnitNumber, a.unitNumber) << "channel " << c;
                } else if (phaseVoltage) {
                    EXPECT_EQ(ci.UnitRole, VELKORN_ROLE_VOLTAGE) << "channel " << c;
                    EXPECT_GE(ci.UnitNumber, 1) << "channel " << c;
                } else {
                    EXPECT_EQ(ci.UnitRole, VELKORN_ROLE_NONE) << "channel " << c;
                }
                // The synthesiser's own samples: raw × a + b in the file's unit, brought to
                // secondary; primary is secondary × the transformer ratio, which a 1991 form
                // gives only for the channels of a unit.
                const bool rated = phaseCurrent || phaseVoltage || form.revision >= 1999;
                // Without a known ratio the factor is 1, so primary and secondary values must then
                // be equal. For a rated channel, a primary of 220000 over a secondary of 100 gives
                // 2200.
                const double g = rated ? a.primary / a.secondary : 1.0;
                const std::vector<float> primary = Channel(h, c, VELKORN_VALUES_PRIMARY, n);
                EXPECT_EQ(ci.RatioKnown, rated ? 1 : 0) << "channel " << c;
                EXPECT_NEAR(ci.Ratio, g, g * 1e-6) << "channel " << c;
                // Each step works back from the raw count. With g = 2200, a file value of 2200 in
                // a primary-valued form is 1 secondary, and multiplying by g must give 2200 again;
                // in a secondary-valued form the file value is already the secondary one.
                for (int32_t k = 0; k < n; k += 13) {
                    const double file = a.raw[static_cast<size_t>(k)] * a.a + a.b;
                    const double expected = form.primaryValues ? file / g : file;
                    // The tolerance has a relative part and a floor of a thousandth of a raw step,
                    // because near a zero crossing the relative part alone shrinks to nothing.
                    // With an expected value of 50 and a step of 0.01 it is 0.0005 + 0.00001.
                    EXPECT_NEAR(secondary[k], expected, 1e-5 * std::fabs(expected) + 1e-3 * a.a)
                        << "channel " << c << " sample " << k;
                    // The tolerance is multiplied by g as well, so the primary check is as strict,
                    // relative to the value, as the secondary one.
                    EXPECT_NEAR(primary[k], expected * g, (1e-5 * std::fabs(expected) + 1e-3 * a.a) * g)
                        << "channel " << c << " sample " << k;
                }
            } else {
                const vs::StatusChannelData& s = rec.status[static_cast<size_t>(c - info.AnalogCount)];
                EXPECT_EQ(ci.Name, s.name);
                EXPECT_EQ(ci.Kind, VELKORN_CHANNEL_STATUS);
                EXPECT_EQ(ci.InitialState, s.state[0]);
                // States are small whole numbers, which a float holds exactly, so every sample is
                // compared for equality and none is skipped.
                for (int32_t k = 0; k < n; ++k) ASSERT_EQ(secondary[k], s.state[static_cast<size_t>(k)]);
            }
        }

        // Double precision carries the same values.
        std::vector<double> wide(static_cast<size_t>(n));
        ASSERT_EQ(Velkorn_ReadChannel(h, 0, VELKORN_VALUES_SECONDARY, VELKORN_FLOAT64, wide.data(), n), 0);
        // Widening a float to double is exact, so equality is required: a value scaled afresh in
        // double precision, without the rounding to float, would differ in its last digits and
        // fail.
        for (int32_t k = 0; k < n; ++k) ASSERT_EQ(wide[k], static_cast<double>(ref.Channels[0].Values[k]));

        // The units of the recorder configuration, with the ratios of the line model.
        ASSERT_GE(info.UnitCount, 1);
        VelkornUnitInfo unit = Filled<VelkornUnitInfo>();
        // The faulted line is expected as the first unit, so its name and ratios are compared with
        // the synthesiser's truth for that unit.
        ASSERT_EQ(Velkorn_GetUnitInfo(h, 0, &unit), VELKORN_OK);
        EXPECT_EQ(std::string(unit.Name), written.truth.faultedUnitName);
        EXPECT_NEAR(unit.CtRatio, written.truth.ctRatio, written.truth.ctRatio * 1e-6);
        EXPECT_NEAR(unit.VtRatio, written.truth.vtRatio, written.truth.vtRatio * 1e-6);
        // Entries are channel numbers from 1; 0 marks a phase the unit does not record, so a
        // positive number means phase A is present.
        EXPECT_GT(unit.CurrentChannels[0], 0);
        EXPECT_GT(unit.VoltageChannels[0], 0);
        Velkorn_CloseRecording(h);
    }
}

TEST(RecordingExportsTest, BadArgumentsGetAStatusAndNoBufferIsOverrun) {
    TempDir dir;
    const vs::SimSetup setup = FormSetup(kForms[3]);
    vs::WriteRecording(setup, dir.path(), "REC");
    const std::string cfg = dir.file("REC.CFG");

    // The handle starts as a non-null address that is no recording. It is not dereferenced; it is
    // there so that the null check after the failed open proves that the export cleared it.
    VelkornRecording* h = reinterpret_cast<VelkornRecording*>(&dir);
    EXPECT_EQ(Velkorn_OpenRecording(dir.file("NONE.CFG").c_str(), &h), VELKORN_E_OPEN);
    EXPECT_EQ(h, nullptr);
    // An extension that belongs to no recording is reported as a failure to open, whereas a null
    // path or null result pointer is an argument error.
    EXPECT_EQ(Velkorn_OpenRecording(dir.file("REC.txt").c_str(), &h), VELKORN_E_OPEN);
    EXPECT_EQ(Velkorn_OpenRecording(nullptr, &h), VELKORN_E_ARGUMENT);
    EXPECT_EQ(Velkorn_OpenRecording(cfg.c_str(), nullptr), VELKORN_E_ARGUMENT);
    // Closing a null handle must do nothing; the check is that the test gets past this call.
    Velkorn_CloseRecording(nullptr);

    ASSERT_EQ(Velkorn_OpenRecording(cfg.c_str(), &h), VELKORN_OK);
    VelkornRecordingInfo info = Filled<VelkornRecordingInfo>();
    ASSERT_EQ(Velkorn_GetRecordingInfo(h, &info), VELKORN_OK);
    const int32_t n = info.SampleCount;
    // One element short: refused, and the guard past the buffer's end stays.
    std::vector<float> v(static_cast<size_t>(n) + 1, -7.0f);
    EXPECT_EQ(Velkorn_ReadChannel(h, 0, VELKORN_VALUES_SECONDARY, VELKORN_FLOAT32, v.data(), n - 1),
              VELKORN_E_ARGUMENT);
    // The first element is untouched too, so a short buffer is refused before anything is written,
    // not filled as far as it goes.
    EXPECT_EQ(v[0], -7.0f);
    EXPECT_EQ(Velkorn_ReadChannel(h, 0, VELKORN_VALUES_SECONDARY, VELKORN_FLOAT32, v.data(), n), VELKORN_OK);
    EXPECT_EQ(v[static_cast<size_t>(n)], -7.0f);
    struct Bad {
        const char* what;
        int32_t channel, which, type;
    };
    // Each row spoils one argument and leaves the others valid. The count n + 1 is the vector's
    // true length, which also shows that a buffer longer than needed is not what gets refused.
    for (const Bad& b : {Bad{"channel -1", -1, 0, 0}, Bad{"channel past the table", info.ChannelCount, 0, 0},
                         Bad{"which 2", 0, 2, 0}, Bad{"type 2", 0, 0, 2}})
        EXPECT_EQ(Velkorn_ReadChannel(h, b.channel, b.which, b.type, v.data(), n + 1), VELKORN_E_ARGUMENT)
            << b.what;
    EXPECT_EQ(Velkorn_ReadChannel(nullptr, 0, 0, 0, v.data(), n), VELKORN_E_ARGUMENT);
    EXPECT_EQ(Velkorn_ReadChannel(h, 0, 0, 0, nullptr, n), VELKORN_E_ARGUMENT);
    // n / 2 doubles take no more bytes than n floats, so the float vector is large enough for the
    // count stated here; the call must still refuse, because the recording has n times.
    EXPECT_EQ(Velkorn_ReadTimes(h, VELKORN_FLOAT64, v.data(), n / 2), VELKORN_E_ARGUMENT);

    VelkornChannelInfo ci = Filled<VelkornChannelInfo>();
    // For channels, segments and units alike the valid indices end at count - 1, so the count
    // itself is the first index that must be refused.
    EXPECT_EQ(Velkorn_GetChannelInfo(h, info.ChannelCount, &ci), VELKORN_E_ARGUMENT);
    VelkornSegmentInfo si = Filled<VelkornSegmentInfo>();
    EXPECT_EQ(Velkorn_GetSegmentInfo(h, info.SegmentCount, &si), VELKORN_E_ARGUMENT);
    VelkornUnitInfo ui = Filled<VelkornUnitInfo>();
    EXPECT_EQ(Velkorn_GetUnitInfo(h, info.UnitCount, &ui), VELKORN_E_ARGUMENT);

    // A caller that knows only the first fields of a structure gets only those.
    alignas(8) unsigned char older[24];
    // Every byte gets a known pattern, so that a write beyond the stated size can be seen. The
    // size of 12 goes into the first four bytes, where the structure keeps StructSize; bytes 4 to
    // 11 may be filled, and byte 12 must still be 0xAB.
    std::memset(older, 0xAB, sizeof older);
    const uint32_t size = 12;
    std::memcpy(older, &size, sizeof size);
    ASSERT_EQ(Velkorn_GetSegmentInfo(h, 0, reinterpret_cast<VelkornSegmentInfo*>(older)), VELKORN_OK);
    int32_t rate = 0;
    // The rate is the field right after the four-byte size. It is copied out by memcpy because the
    // buffer is an array of bytes, not a real structure.
    std::memcpy(&rate, older + 4, sizeof rate);
    EXPECT_GT(rate, 0);
    EXPECT_EQ(older[12], 0xAB);
    // A size of 2 does not even cover the size field itself, so there is no field to hand back and
    // the call is refused.
    const uint32_t none = 2;
    std::memcpy(older, &none, sizeof none);
    EXPECT_EQ(Velkorn_GetSegmentInfo(h, 0, reinterpret_cast<VelkornSegmentInfo*>(older)), VELKORN_E_ARGUMENT);
    Velkorn_CloseRecording(h);
}

// A recording that no recorder configuration describes still opens, in the units it gives.
TEST(RecordingExportsTest, ARecordingWithoutConfigurationOpensWithoutUnits) {
    TempDir dir;
    vs::SimSetup setup = FormSetup(kForms[3]);
    // Version 0 makes the synthesised recording one without a recorder configuration. The open
    // still returns VELKORN_OK, so a caller has to look at HasConfiguration to tell the two cases
    // apart.
    setup.recorder.infVersion = 0;
    vs::WriteRecording(setup, dir.path(), "REC");
    VelkornRecording* h = nullptr;
    ASSERT_EQ(Velkorn_OpenRecording(dir.file("REC.CFG").c_str(), &h), VELKORN_OK);
    VelkornRecordingInfo info = Filled<VelkornRecordingInfo>();
    ASSERT_EQ(Velkorn_GetRecordingInfo(h, &info), VELKORN_OK);
    EXPECT_EQ(info.HasConfiguration, 0);
    EXPECT_EQ(info.UnitCount, 0);
    VelkornChannelInfo ci = Filled<VelkornChannelInfo>();
    ASSERT_EQ(Velkorn_GetChannelInfo(h, 0, &ci), VELKORN_OK);
    // Unit numbers count from 1, so 0 together with the role NONE says that the channel belongs to
    // no unit.
    EXPECT_EQ(ci.UnitNumber, 0);
    EXPECT_EQ(ci.UnitRole, VELKORN_ROLE_NONE);
    Velkorn_CloseRecording(h);
}

TEST(RecordingExportsTest, CompanionAndDdtNamesFollowTheOneRule) {
    TempDir dir;
    // The empty .DAT is the only file in the directory: the naming rule looks at whether a file
    // exists, not at its content, and the .CFG itself need not be there.
    dir.write("REC.DAT", "");
    char buffer[512];
    const std::string cfg = dir.file("REC.CFG");
    struct Case {
        const char* extension;
        int32_t existing;
        std::string expected;
    };
    // An existing companion is named as it lies on disk; Windows' file system finds it whatever
    // the case asked for, so there the name as asked is already the file's.
#ifdef _WIN32
    const std::string existingDat = dir.file("REC.dat");
#else
    const std::string existingDat = dir.file("REC.DAT");
#endif
    // With existing set, the lower-case .dat finds REC.DAT on disk; without it the name is formed
    // for a file to be written and keeps the case asked for. The .rpt and .inf rows ask for an
    // existing file that is absent and get the formed name back.
    const Case cases[] = {{".rpt", 1, dir.file("REC.rpt")},
                          {".dat", 1, existingDat},
                          {".dat", 0, dir.file("REC.dat")},
                          {".inf", 1, dir.file("REC.inf")},
                          {".xml", 0, dir.file("REC.xml")}};
    for (const Case& c : cases) {
        const int32_t length =
            Velkorn_CompanionPath(cfg.c_str(), c.extension, c.existing, buffer, sizeof buffer);
        EXPECT_EQ(length, static_cast<int32_t>(c.expected.size())) << c.extension;
        EXPECT_EQ(std::string(buffer), c.expected) << c.extension;
    }
    // The result is the length without the terminating zero: a/REC.rpt has 9 characters. The
    // directory a does not have to exist.
    EXPECT_EQ(Velkorn_CompanionPath("a/REC.cff", ".rpt", 0, buffer, sizeof buffer), 9);
    EXPECT_STREQ(buffer, "a/REC.rpt");
    // A positive result is a length, so a status is returned negated to keep the two apart.
    EXPECT_EQ(Velkorn_CompanionPath("a/REC.txt", ".rpt", 0, buffer, sizeof buffer), -VELKORN_E_ARGUMENT);
    // Nine characters need ten bytes with the terminator, so a buffer of 9 is refused and the path
    // is not cut short.
    EXPECT_EQ(Velkorn_CompanionPath("a/REC.CFG", ".rpt", 0, buffer, 9), -VELKORN_E_ARGUMENT);
    // The name joins both stems in argument order, L+R, whichever directory is chosen; the third
    // argument only picks the directory, 0 for the first file's and 1 for the second's.
    EXPECT_EQ(Velkorn_DdtPath("x/L.CFG", "y/R.cfg", 0, buffer, sizeof buffer), 9);
    EXPECT_STREQ(buffer, "x/L+R.ddt");
    EXPECT_EQ(Velkorn_DdtPath("x/L.CFG", "y/R.cfg", 1, buffer, sizeof buffer), 9);
    EXPECT_STREQ(buffer, "y/L+R.ddt");
}

}  // namespace

// The .CFG alone gives the channel table the whole recording gives, without its data file and
// without its recorder configuration; the encoding its texts were written in is named, and the
// texts come back in GBK whatever it was.
TEST(RecordingExportsTest, TheHeaderAloneGivesTheChannelTableAndItsEncoding) {
    struct Case {
        const char* station;  // as written in the .CFG
        int32_t encoding;
        const char* gbk;  // as handed back
    };
    // Plain ASCII reads the same in all three encodings and is reported as GBK. Cyrillic letters
    // take one byte in CP1251 but two in GBK, so the last station grows from 12 bytes to 22 and a
    // conversion cannot be done in place.
    const Case cases[] = {
        {"STATION 7", VELKORN_TEXT_GBK, "STATION 7"},
        // 变电站 ПС-2
        {"\xE5\x8F\x98\xE7\x94\xB5\xE7\xAB\x99 \xD0\x9F\xD0\xA1-2", VELKORN_TEXT_UTF8,
         "\xB1\xE4\xB5\xE7\xD5\xBE \xA7\xB1\xA7\xB3-2"},
        // Подстанция 2
        {"\xCF\xEE\xE4\xF1\xF2\xE0\xED\xF6\xE8\xFF 2", VELKORN_TEXT_CP1251,
         "\xA7\xB1\xA7\xE0\xA7\xD5\xA7\xE3\xA7\xE4\xA7\xD1\xA7\xDF\xA7\xE8\xA7\xDA\xA7\xF1 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        TempDir dir;
        vs::SimSetup setup = FormSetup(kForms[3]);
        // The station written as the case's bytes, past the synthesiser's own GBK writing.
        setup.recorder.station = "STATION_NAME";
        vs::WriteRecording(setup, dir.path(), "REC");
        const std::string cfg = dir.file("REC.CFG");
        std::string text = ReadFileBytes(cfg);
        // The placeholder is 12 bytes long, which is the count replaced below. The new name may
        // have another length, as the .CFG is comma-separated text without fixed columns.
        const size_t at = text.find("STATION_NAME");
        ASSERT_NE(at, std::string::npos);
        dir.write("REC.CFG", text.replace(at, 12, c.station));

        // The whole recording is opened while its data file still exists. Its handle is used again
        // for the channel comparison after that file has been removed, so it must not depend on
        // the file any longer.
        VelkornRecording* whole = nullptr;
        ASSERT_EQ(Velkorn_OpenRecording(cfg.c_str(), &whole), VELKORN_OK);
        VelkornRecordingInfo wi = Filled<VelkornRecordingInfo>();
        ASSERT_EQ(Velkorn_GetRecordingInfo(whole, &wi), VELKORN_OK);

        // The removal has to succeed, or the failed open below would prove nothing. That open
        // shows that the data file is really missing, so the header's success cannot come from it.
        ASSERT_EQ(std::remove(dir.file("REC.dat").c_str()), 0);
        VelkornRecording* h = nullptr;
        EXPECT_NE(Velkorn_OpenRecording(cfg.c_str(), &h), VELKORN_OK);
        EXPECT_EQ(h, nullptr);
        ASSERT_EQ(Velkorn_OpenRecordingHeader(cfg.c_str(), &h), VELKORN_OK);
        VelkornRecordingInfo hi = Filled<VelkornRecordingInfo>();
        ASSERT_EQ(Velkorn_GetRecordingInfo(h, &hi), VELKORN_OK);
        const int32_t encoding = hi.TextEncoding, wholeEncoding = wi.TextEncoding;
        EXPECT_EQ(encoding, c.encoding);
        EXPECT_EQ(wholeEncoding, c.encoding);
        EXPECT_STREQ(hi.Station, wi.Station);
        EXPECT_STREQ(hi.Station, c.gbk);
        // No samples and no units, although this setup does write a recorder configuration: the
        // header open leaves it unread even when it lies beside the .CFG.
        EXPECT_EQ(hi.SampleCount, 0);
        EXPECT_EQ(hi.UnitCount, 0);
        EXPECT_EQ(hi.HasConfiguration, 0);
        EXPECT_EQ(hi.ChannelCount, wi.ChannelCount);
        EXPECT_EQ(hi.AnalogCount, wi.AnalogCount);
        EXPECT_EQ(hi.RevisionYear, wi.RevisionYear);
        // Only fields that come from the .CFG are compared. Unit number, role and ratio are left
        // out, since the whole recording may take them from the recorder configuration, which the
        // header does not have.
        for (int32_t k = 0; k < hi.ChannelCount; ++k) {
            VelkornChannelInfo a = Filled<VelkornChannelInfo>(), b = Filled<VelkornChannelInfo>();
            ASSERT_EQ(Velkorn_GetChannelInfo(h, k, &a), VELKORN_OK);
            ASSERT_EQ(Velkorn_GetChannelInfo(whole, k, &b), VELKORN_OK);
            EXPECT_STREQ(a.Name, b.Name) << k;
            EXPECT_STREQ(a.Phase, b.Phase) << k;
            EXPECT_STREQ(a.Circuit, b.Circuit) << k;
            EXPECT_STREQ(a.CfgUnit, b.CfgUnit) << k;
            const int32_t na = a.Number, nb = b.Number, ka = a.Kind, kb = b.Kind;
            const double pa = a.Primary, pb = b.Primary, sa = a.Secondary, sb = b.Secondary;
            EXPECT_EQ(na, nb) << k;
            EXPECT_EQ(ka, kb) << k;
            EXPECT_EQ(pa, pb) << k;
            EXPECT_EQ(sa, sb) << k;
        }
        // No samples: reading a channel into no room is allowed and writes nothing.
        float untouched = 7.0f;
        // The count of 0 equals the header's SampleCount, so the rule that a buffer must hold
        // every sample is met and the call succeeds.
        EXPECT_EQ(Velkorn_ReadChannel(h, 0, VELKORN_VALUES_PRIMARY, VELKORN_FLOAT32, &untouched, 0),
                  VELKORN_OK);
        EXPECT_EQ(untouched, 7.0f);
        Velkorn_CloseRecording(h);
        Velkorn_CloseRecording(whole);
    }
    // As with the full open, a non-null start value shows that a failed header open clears the
    // handle, and a null argument gets a different status from a file that cannot be opened.
    VelkornRecording* h = reinterpret_cast<VelkornRecording*>(1);
    EXPECT_EQ(Velkorn_OpenRecordingHeader("/nonexistent/REC.CFG", &h), VELKORN_E_OPEN);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(Velkorn_OpenRecordingHeader(nullptr, &h), VELKORN_E_ARGUMENT);
    EXPECT_EQ(Velkorn_OpenRecordingHeader("REC.CFG", nullptr), VELKORN_E_ARGUMENT);
}
