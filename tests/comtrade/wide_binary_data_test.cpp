// The binary forms of COMTRADE 2013: 32-bit integer and single-precision analog values, the
// status words after them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "comtrade/recording_files.h"

namespace {

// Two analog channels (a = 0.5, b = 1) and seventeen status channels, three records.
TEST(WideBinaryDataTest, ValuesScaledAndStatusBitsAfterTheWiderValues) {
    const std::vector<int> bits[3] = {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                      {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
                                      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}};
    const int32_t ints[3][2] = {{INT32_MIN, -1}, {70000, INT32_MAX}, {0, -123456789}};
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float floats[3][2] = {{1.5f, -2.5f}, {kNan, -kInf}, {1e10f, -0.75f}};
    // FLOAT32: a value that is not finite loads as 0; Raw is the value rounded to an integer.
    const float floatValues[3][2] = {{1.75f, -0.25f}, {1.0f, 1.0f}, {5e9f, 0.625f}};
    const int32_t floatRaw[3][2] = {{2, -2}, {0, 0}, {INT32_MAX, -1}};
    for (const char* type : {"BINARY32", "FLOAT32"}) {
        const bool isFloat = std::string(type) == "FLOAT32";
        std::string dat;
        for (int i = 0; i < 3; ++i)
            dat += isFloat ? FloatRecord(i + 1, 1000 * i, {floats[i][0], floats[i][1]}, bits[i])
                           : WideBinaryRecord(i + 1, 1000 * i, {ints[i][0], ints[i][1]}, bits[i]);
        ASSERT_EQ(dat.size(), 3u * (8 + 8 + 4)) << type;
        TestRecording rec(MakeCfg1999(2, 17, 3, type), &dat);
        ASSERT_EQ(rec.ReadBoth(), 0) << type;
        const Recording& r = rec.recording;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.SampleTimes[i], 1000.0f * static_cast<float>(i));
            for (int j = 0; j < 2; ++j) {
                const ComtradeChannel& ch = r.Channels[j];
                if (isFloat) {
                    EXPECT_EQ(ch.Values[i], floatValues[i][j]) << i << " " << j;
                    EXPECT_EQ(ch.Raw[i], floatRaw[i][j]) << i << " " << j;
                } else {
                    EXPECT_EQ(ch.Raw[i], ints[i][j]);
                    EXPECT_EQ(ch.Values[i], static_cast<float>(ints[i][j] * 0.5 + 1.0)) << i << " " << j;
                }
            }
            for (int m = 0; m < 17; ++m) EXPECT_EQ(r.Channels[2 + m].Raw[i], bits[i][m]) << type << " " << m;
        }
        // One byte short of the third record: the file ends early.
        const std::string shortDat = dat.substr(0, dat.size() - 1);
        TestRecording cut(MakeCfg1999(2, 17, 3, type), &shortDat);
        EXPECT_EQ(cut.ReadBoth(), VELKORN_E_SHORT) << type;
        EXPECT_EQ(cut.recording.SampleTimes, nullptr) << type;  // nothing allocated for the claim
    }
}

}  // namespace
