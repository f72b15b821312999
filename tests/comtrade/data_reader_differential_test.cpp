// The data file readers against the reference readers written straight from their
// description: the same status, and bit for bit the same SampleTimes, Raw and Values (every
// entry, also those a failed read leaves behind), on recordings the synthesiser writes, on
// every recording of the project and of the shared collection, on generated files full of
// the lenient number rules' corner cases, and on all of these truncated and mutated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "comtrade/cfg_reader.h"
#include "comtrade/data_reader.h"
#include "comtrade/recording.h"
#include "sim/fleet.h"
#include "sim/recording.h"
#include "support/reference_data_reader.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Same bytes in both arrays of `count` entries, or both arrays missing.
template <class T>
::testing::AssertionResult SameArray(const SampleArray<T>& fast, const SampleArray<T>& reference,
                                     int32_t count, const std::string& what) {
    if (!fast != !reference) return ::testing::AssertionFailure() << what << ": only one is allocated";
    if (!fast || count <= 0) return ::testing::AssertionSuccess();
    for (int32_t i = 0; i < count; ++i)
        if (std::memcmp(&fast[i], &reference[i], sizeof(T)) != 0)
            return ::testing::AssertionFailure()
                   << what << " differs at sample " << i << ": " << fast[i] << " vs " << reference[i];
    return ::testing::AssertionSuccess();
}

// The readers' note of how far a channel's samples are those of sample 0 holds (every sample
// before it has sample 0's bits) and, for a status channel (whose values are its raw samples),
// reaches the end when the channel never changes.
::testing::AssertionResult FirstChangeHolds(const ComtradeChannel& ch, bool status, int32_t count,
                                            const std::string& what) {
    if (!ch.Values || count <= 0) return ::testing::AssertionSuccess();
    const int32_t bound = std::min(ch.FirstValueChange, count);
    for (int32_t i = 1; i < bound; ++i)
        if (std::memcmp(&ch.Values[i], &ch.Values[0], sizeof(float)) != 0)
            return ::testing::AssertionFailure() << what << ": sample " << i << " changed before " << bound;
    int32_t unchanged = 1;
    while (unchanged < count && std::memcmp(&ch.Values[unchanged], &ch.Values[0], sizeof(float)) == 0)
        ++unchanged;
    if (status && unchanged == count && ch.FirstValueChange < count)
        return ::testing::AssertionFailure() << what << ": never changes, noted " << ch.FirstValueChange;
    return ::testing::AssertionSuccess();
}

// Reads the data file with both readers (each on a recording of its own from the same
// configuration) and compares everything they write; a third read keeps no raw samples (as an
// analysis call reads) and must leave the same times and Values and no Raw array. False when
// the configuration fails.
bool CompareReaders(const std::string& cfgPath, const std::string& datPath, const std::string& label,
                    const VelkornSampleOverride* sampleOverride = nullptr) {
    Recording fast, reference, lean;
    if (velkorn::comtrade::ReadConfiguration(cfgPath, fast) != 0) return false;
    EXPECT_EQ(velkorn::comtrade::ReadConfiguration(cfgPath, reference), 0) << label;
    EXPECT_EQ(velkorn::comtrade::ReadConfiguration(cfgPath, lean), 0) << label;
    lean.KeepRawSamples = false;
    const int32_t fastStatus = velkorn::comtrade::ReadData(datPath, sampleOverride, fast);
    EXPECT_EQ(velkorn::comtrade::ReadData(datPath, sampleOverride, lean), fastStatus) << label;
    const int32_t referenceStatus =
        velkorn::comtrade::reference::ReadData(datPath, sampleOverride, reference);
    EXPECT_EQ(fastStatus, referenceStatus) << label;
    EXPECT_EQ(fast.FileTypeText, reference.FileTypeText) << label;
    const int32_t n = fast.SampleCount;
    EXPECT_TRUE(SameArray(fast.SampleTimes, reference.SampleTimes, n, label + " SampleTimes"));
    EXPECT_TRUE(SameArray(lean.SampleTimes, reference.SampleTimes, n, label + " SampleTimes without Raw"));
    for (int32_t j = 0; j < fast.ChannelCount; ++j) {
        const std::string channel = label + " channel " + std::to_string(j);
        EXPECT_TRUE(SameArray(fast.Channels[j].Raw, reference.Channels[j].Raw, n, channel + " Raw"));
        EXPECT_TRUE(SameArray(fast.Channels[j].Values, reference.Channels[j].Values, n, channel + " Values"));
        EXPECT_TRUE(SameArray(lean.Channels[j].Values, reference.Channels[j].Values, n,
                              channel + " Values without Raw"));
        EXPECT_FALSE(lean.Channels[j].Raw) << channel;
        if (fastStatus == 0) {
            const bool status = j >= fast.AnalogCount;
            EXPECT_TRUE(FirstChangeHolds(fast.Channels[j], status, n, channel));
            EXPECT_TRUE(FirstChangeHolds(lean.Channels[j], status, n, channel + " without Raw"));
        }
    }
    return true;
}

// The data file of a configuration: the same stem with .dat in either case.
std::string DataFileOf(const fs::path& cfg) {
    for (const char* ext : {".dat", ".DAT", ".Dat"}) {
        fs::path dat = cfg;
        dat.replace_extension(ext);
        if (fs::exists(dat)) return dat.string();
    }
    return "";
}

// Every configuration file with a data file beside it under the folder.
std::vector<std::pair<std::string, std::string>> RecordingsUnder(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> found;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return found;
    for (fs::recursive_directory_iterator it(folder, ec), end; it != end && !ec; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".cfg") continue;
        const std::string dat = DataFileOf(it->path());
        if (!dat.empty()) found.emplace_back(it->path().string(), dat);
    }
    return found;
}

// Mutations of a data file: truncations and single-byte changes that hit the field rules
// (separators, signs, blanks, line ends, the end-of-file byte, digits).
std::vector<std::string> Mutations(const std::string& bytes, uint32_t seed, int count) {
    std::vector<std::string> out;
    if (bytes.empty()) return out;
    std::mt19937 random(seed);
    const char replacements[] = {',', '-', '+', ' ', '\t', '\r', '\n', '\x1A', '9', '0', 'x', '\0', '\x80'};
    for (int k = 0; k < count; ++k) {
        std::string m = bytes;
        const std::size_t at = random() % m.size();
        switch (k % 4) {
            case 0:
                m.resize(at);
                break;
            case 1:
                m[at] = replacements[random() % sizeof(replacements)];
                break;
            case 2:
                m.insert(at, 1, replacements[random() % sizeof(replacements)]);
                break;
            default:
                m.erase(at, 1 + random() % 8);
                break;
        }
        out.push_back(std::move(m));
    }
    return out;
}

// Reads every mutation of the data file beside the configuration with both readers.
void CompareMutations(const std::string& cfgPath, const std::string& datPath, uint32_t seed, int count,
                      const std::string& label) {
    const std::string bytes = ReadFileBytes(datPath);
    TempDir dir;
    const std::string cfg = ReadFileBytes(cfgPath);
    dir.write("M.CFG", cfg);
    int k = 0;
    for (const std::string& m : Mutations(bytes, seed, count)) {
        dir.write("M.dat", m);
        CompareReaders(dir.file("M.CFG"), dir.file("M.dat"), label + " mutation " + std::to_string(k++));
    }
}

TEST(DataReaderDifferentialTest, SynthesisedStationRecordingsInEveryFormAndTheirMutations) {
    TempDir dir;
    int index = 0;
    for (const auto format : {velkorn::sim::DataFormat::Binary, velkorn::sim::DataFormat::Ascii,
                              velkorn::sim::DataFormat::Binary32, velkorn::sim::DataFormat::Float32}) {
        for (const auto type : {velkorn::sim::FaultType::AN, velkorn::sim::FaultType::BC,
                                velkorn::sim::FaultType::CAN, velkorn::sim::FaultType::ABC}) {
            velkorn::sim::FleetShape shape;
            shape.units = 10;
            shape.samples = 1200;
            shape.format = format;
            shape.type = type;
            velkorn::sim::SimSetup setup = velkorn::sim::FleetSetup(shape);
            if (index % 2) {
                // Several sampling segments, primary values and a time multiplier.
                setup.recorder.segments = {velkorn::sim::RateSegment{4000.0, 600},
                                           velkorn::sim::RateSegment{1000.0, 0}};
                setup.recorder.primaryValues = true;
                setup.recorder.timeMultiplier = 2.0;
            }
            const std::string base = "S" + std::to_string(index++);
            velkorn::sim::WriteRecording(setup, dir.path(), base);
            const std::string cfg = dir.file(base + ".CFG"), dat = dir.file(base + ".dat");
            ASSERT_TRUE(CompareReaders(cfg, dat, base));
            CompareMutations(cfg, dat, static_cast<uint32_t>(index), 12, base);
        }
    }
}

TEST(DataReaderDifferentialTest, EveryProjectAndSharedRecordingAndTheirMutations) {
    std::vector<std::pair<std::string, std::string>> recordings = RecordingsUnder(VELKORN_TEST_DATA);
    for (const char* folder : {VELKORN_SHARED_SAMPLES, VELKORN_SOURCE_DIR "/samples"})
        for (auto& r : RecordingsUnder(folder)) recordings.push_back(r);
    ASSERT_FALSE(recordings.empty());
    int compared = 0;
    for (const auto& [cfg, dat] : recordings) {
        if (!CompareReaders(cfg, dat, cfg)) continue;  // a configuration the reader refuses
        ++compared;
        // Large recordings are mutated less often: the rules are the same in every line.
        const bool large = fs::file_size(dat) > (std::uintmax_t{4} << 20);
        CompareMutations(cfg, dat, static_cast<uint32_t>(compared), large ? 2 : 10, cfg);
    }
    EXPECT_GT(compared, 0);
}

// A configuration of `analog` and `status` channels (analog scalings that round differently
// in single and double precision) and `samples` samples, ASCII or BINARY.
std::string GeneratedCfg(int analog, int status, int samples, bool binary, bool form1991) {
    std::string s = form1991 ? "GEN,R\n" : "GEN,R,1999\n";
    s += std::to_string(analog + status) + "," + std::to_string(analog) + "A," + std::to_string(status) +
         "D\n";
    const char* scalings[] = {"0.1,0.05", "3.0517578125e-05,-1.5", "1,0", "-0.333333,7.77", "1e-7,1e5"};
    for (int i = 0; i < analog; ++i) {
        s += std::to_string(i + 1) + ",c" + std::to_string(i) + ",A,," + (i % 2 ? "A" : "V") + "," +
             scalings[i % 5] + ",0,-32767,32767";
        if (!form1991) s += ",1,1,S";
        s += "\n";
    }
    for (int i = 0; i < status; ++i) s += std::to_string(analog + i + 1) + ",s,,,0\n";
    s += "50\n1\n1000," + std::to_string(samples) + "\n01/02/2003,04:05:06.7\n01/02/2003,04:05:06.7\n";
    s += binary ? "BINARY\n" : "ASCII\n";
    if (!form1991) s += "0.5\n";
    return s;
}

// One ASCII field: mostly plain integers, sometimes the lenient rules' corner cases; in a
// plain line only the corner cases of digits after an optional minus sign.
std::string GeneratedField(std::mt19937& random, bool plain) {
    static const char* const odd[] = {"",          " 7",          "\t-3",         "+5",
                                      "-",         "+-5",         "12x",          "999999",
                                      "1000000",   "-999999",     "9999999",      "12345678",
                                      "-12345678", "99999999999", "-99999999999", "0000000000012",
                                      "5 ",        "3.75",        "1e3",          "--4",
                                      "\x1B",      "-0"};
    static const char* const plainOdd[] = {
        "",         "-",         "999999", "-999999",   "1000000",
        "12345678", "-12345678", "-0",     "123456789", "00000000000000000012"};
    const uint32_t pick = random() % 16;
    if (pick == 0 && plain) return plainOdd[random() % (sizeof(plainOdd) / sizeof(plainOdd[0]))];
    if (pick == 0) return odd[random() % (sizeof(odd) / sizeof(odd[0]))];
    const int magnitude = static_cast<int>(random() % 7);
    int32_t limit = 1;
    for (int k = 0; k < magnitude; ++k) limit *= 10;
    const int32_t v = static_cast<int32_t>(random() % static_cast<uint32_t>(limit));
    return (random() % 2 ? "-" : "") + std::to_string(v);
}

// Lines of every kind: half of them plain (digits after an optional minus sign only, as the
// recorders write them), their fields of random lengths across the scan's 64-byte blocks.
std::string GeneratedAscii(int channels, int lines, uint32_t seed) {
    std::mt19937 random(seed);
    std::string s;
    for (int i = 0; i < lines; ++i) {
        const bool plain = random() % 2 == 0;
        s += std::to_string(i + 1) + "," + GeneratedField(random, plain);
        for (int j = 0; j < channels; ++j) s += "," + GeneratedField(random, plain);
        if (random() % 8 == 0) s += plain ? ",12" : ",extra";
        s += random() % 3 ? "\r\n" : "\n";
    }
    if (random() % 2 && !s.empty()) s.pop_back();  // a last line without its line end
    return s;
}

std::string GeneratedBinary(int analog, int status, int records, uint32_t seed) {
    std::mt19937 random(seed);
    const std::size_t length =
        8 + 2 * static_cast<std::size_t>(analog) + 2 * static_cast<std::size_t>((status + 15) / 16);
    std::string s(length * static_cast<std::size_t>(records), '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
}

TEST(DataReaderDifferentialTest, GeneratedFilesOfEveryShapeAndTheirMutations) {
    TempDir dir;
    // Lines of a few bytes up to lines of several kilobytes.
    const int shapes[][3] = {{1, 0, 1},    {3, 17, 50}, {0, 5, 30},  {31, 63, 40},
                             {96, 64, 70}, {2, 0, 300}, {1, 0, 900}, {700, 300, 12}};
    uint32_t seed = 1;
    for (const auto& shape : shapes) {
        for (const bool binary : {false, true}) {
            for (const bool form1991 : {false, true}) {
                const int analog = shape[0], status = shape[1], samples = shape[2];
                const std::string label = std::string(binary ? "BINARY " : "ASCII ") +
                                          std::to_string(analog) + "A" + std::to_string(status) + "D" +
                                          std::to_string(samples);
                dir.write("G.CFG", GeneratedCfg(analog, status, samples, binary, form1991));
                dir.write("G.dat", binary ? GeneratedBinary(analog, status, samples, seed)
                                          : GeneratedAscii(analog + status, samples, seed));
                ++seed;
                ASSERT_TRUE(CompareReaders(dir.file("G.CFG"), dir.file("G.dat"), label));
                CompareMutations(dir.file("G.CFG"), dir.file("G.dat"), seed, 24, label);
            }
        }
    }
}

TEST(DataReaderDifferentialTest, CallerSampleOverride) {
    TempDir dir;
    for (const bool binary : {false, true}) {
        dir.write("O.CFG", GeneratedCfg(4, 20, 64, binary, false));
        dir.write("O.dat", binary ? GeneratedBinary(4, 20, 64, 9) : GeneratedAscii(24, 64, 9));
        std::vector<float> values(64);
        std::vector<uint8_t> bits(64);
        for (int i = 0; i < 64; ++i) {
            values[static_cast<std::size_t>(i)] = 0.1f * static_cast<float>(i) - 3.0f;
            bits[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i % 3);
        }
        std::vector<VelkornSampleOverride> table(24);
        for (int j = 0; j < 24; ++j) {
            table[static_cast<std::size_t>(j)].marker = j >= 4 ? -1 : 0;
            // Every third entry without an array keeps its channel as loaded.
            table[static_cast<std::size_t>(j)].samples = j % 3 == 2 ? nullptr
                                                         : j >= 4   ? static_cast<const void*>(bits.data())
                                                                    : values.data();
        }
        ASSERT_TRUE(
            CompareReaders(dir.file("O.CFG"), dir.file("O.dat"), binary ? "BINARY" : "ASCII", table.data()));
    }
}

}  // namespace
