// The data readers' Value store and BINARY transposition at every kernel level this processor
// runs give the portable level's results, for every run length around the levels' runs of four
// and eight, at every alignment, streamed and stored, and touch nothing past the run. (The line
// scan and the field conversion have tests of their own against byte-by-byte rules.)
#include "comtrade/comtrade_kernels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace velkorn::comtrade {
namespace {

constexpr float kUntouchedValue = -12345.0f;
constexpr int32_t kUntouchedRaw = -7;

std::vector<int32_t> RunLengths() {
    std::vector<int32_t> counts;
    for (int32_t c = 0; c <= 40; ++c) counts.push_back(c);
    for (int32_t c : {63, 64, 65, 127, 1000}) counts.push_back(c);
    return counts;
}

TEST(ComtradeKernels, EveryLevelStoresThePortableLevelsValues) {
    const KernelTable<ComtradeKernels>& table = ComtradeKernelTable();
    const ValueStore portable = KernelsAt(table, KernelLevel::Portable).storeValues;
    std::mt19937 random(3);
    // A status channel's scaling, an analog one's, and one that rounds in nearly every sample.
    const double scalings[][2] = {{1.0, 0.0}, {0.0125, -3.5}, {3.0517578125e-05 / 3, 1e-7}};
    const int32_t extremes[] = {INT32_MIN, INT32_MAX, 0, -1, 999999, -32768, 32767};
    for (const auto& [a, b] : scalings)
        for (const int32_t count : RunLengths()) {
            std::vector<int32_t> in(static_cast<std::size_t>(count));
            for (int32_t& x : in)
                x = random() % 3 == 0 ? extremes[random() % 7] : static_cast<int32_t>(random());
            // Four floats of room before the run choose its alignment; a stream needs 16 bytes.
            alignas(16) float expected[1024 + 4 + 16], got[sizeof expected / sizeof(float)];
            for (int offset = 0; offset < 4; ++offset) {
                std::fill(std::begin(expected), std::end(expected), kUntouchedValue);
                portable(in.data(), expected + offset, a, b, count, false);
                for (int32_t r = 0; r < count; ++r)
                    ASSERT_EQ(expected[offset + r], static_cast<float>(static_cast<double>(in[r]) * a + b));
                for (std::size_t k = 0; k <= static_cast<std::size_t>(WidestKernelLevel()); ++k)
                    for (const bool stream : {false, true}) {
                        if (stream && offset != 0) continue;
                        const KernelLevel level = static_cast<KernelLevel>(k);
                        std::fill(std::begin(got), std::end(got), kUntouchedValue);
                        KernelsAt(table, level).storeValues(in.data(), got + offset, a, b, count, stream);
                        ASSERT_EQ(std::memcmp(got, expected, sizeof got), 0)
                            << KernelLevelName(level) << (stream ? ", streamed" : "") << ", " << count
                            << " samples at offset " << offset << ", a = " << a;
                    }
            }
        }
}

TEST(ComtradeKernels, EveryLevelTransposesThePortableLevelsRows) {
    const KernelTable<ComtradeKernels>& table = ComtradeKernelTable();
    std::mt19937 random(4);
    // Records of eight channels alone, with the time stamp and others around them, and of an
    // odd length; the eight channels start at an odd offset in the last.
    for (const std::size_t record : {16, 28, 37})
        for (const int32_t count : RunLengths()) {
            // 16 readable bytes from the first channel of every record.
            std::vector<unsigned char> bytes(record * static_cast<std::size_t>(count) + 16 + 3);
            for (unsigned char& x : bytes) x = static_cast<unsigned char>(random());
            const unsigned char* p = bytes.data() + (record == 37 ? 3 : 0);
            std::vector<int32_t> expected(8 * static_cast<std::size_t>(count + 2), kUntouchedRaw);
            int32_t* expectedRows[8];
            for (int k = 0; k < 8; ++k) expectedRows[k] = expected.data() + k * (count + 2);
            KernelsAt(table, KernelLevel::Portable).transposeAnalog(p, record, count, expectedRows);
            for (int32_t r = 0; r < count; ++r)
                for (int k = 0; k < 8; ++k) {
                    const unsigned char* v = p + static_cast<std::size_t>(r) * record + 2 * k;
                    ASSERT_EQ(expectedRows[k][r], static_cast<int16_t>(v[0] | v[1] << 8));
                }
            for (std::size_t l = 1; l <= static_cast<std::size_t>(WidestKernelLevel()); ++l) {
                const KernelLevel level = static_cast<KernelLevel>(l);
                std::vector<int32_t> got(expected.size(), kUntouchedRaw);
                int32_t* rows[8];
                for (int k = 0; k < 8; ++k) rows[k] = got.data() + k * (count + 2);
                KernelsAt(table, level).transposeAnalog(p, record, count, rows);
                ASSERT_EQ(got, expected)
                    << KernelLevelName(level) << ", " << count << " records of " << record << " bytes";
            }
        }
}

}  // namespace
}  // namespace velkorn::comtrade
