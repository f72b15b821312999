// The plain field converter of every kernel level this processor runs against the general lenient rule, field
// by field, on lines of every field count around the converters' groups of four and eight, with fields of
// every length up to beyond eight digits, lone minus signs, empty fields and missing-sample marks.
#include "comtrade/plain_field_conversion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "comtrade/comtrade_kernels.h"
#include "platform/number_parse.h"

namespace {

using velkorn::comtrade::PlainFieldConverter;

std::string RandomPlainField(std::mt19937& random) {
    static const char* const odd[] = {"",
                                      "-",
                                      "999999",
                                      "-999999",
                                      "1000000",
                                      "99999999",
                                      "-99999999",
                                      "999999999",
                                      "123456789012",
                                      "-0",
                                      "00000000000000000007",
                                      "-12345678"};
    if (random() % 6 == 0) return odd[random() % (sizeof odd / sizeof odd[0])];
    std::string f = random() % 2 ? "-" : "";
    const std::size_t digits = 1 + random() % 8;
    for (std::size_t i = 0; i < digits; ++i) f += static_cast<char>('0' + random() % 10);
    return f;
}

TEST(PlainFieldConversionTest, EveryKernelLevelGivesTheGeneralRulesSamples) {
    std::vector<std::pair<const char*, PlainFieldConverter>> kernels;
    for (std::size_t k = 0; k <= static_cast<std::size_t>(WidestKernelLevel()); ++k) {
        const KernelLevel level = static_cast<KernelLevel>(k);
        kernels.emplace_back(KernelLevelName(level),
                             KernelsAt(velkorn::comtrade::ComtradeKernelTable(), level).convertFields);
    }

    std::mt19937 random(5);
    constexpr std::size_t kStride = 3;
    for (int round = 0; round < 400; ++round) {
        const int32_t count = round % 41;
        // Sample number and time stamp, then the fields; the last one runs to the line end.
        std::string line = std::to_string(round) + ",0";
        std::vector<std::size_t> commaAt{line.find(','), line.size()};
        std::vector<int32_t> expected;
        for (int32_t k = 0; k < count; ++k) {
            const std::string f = RandomPlainField(random);
            line += ',' + f;
            commaAt.back() = line.size() - f.size() - 1;
            commaAt.push_back(line.size());
            int32_t v = 0;
            ParseLeadingIntSpan(f.data(), f.data() + f.size(), v);
            expected.push_back(v >= 999999 ? 0 : v);
        }
        line += "\r\n" + std::string(16, '9');
        for (const auto& [name, convert] : kernels) {
            std::vector<int32_t> out(static_cast<std::size_t>(count) * kStride + 1, -7);
            convert(line.data(), commaAt.data(), count, out.data(), kStride);
            for (std::size_t i = 0; i < out.size(); ++i) {
                if (i % kStride == 0 && i / kStride < static_cast<std::size_t>(count))
                    ASSERT_EQ(out[i], expected[i / kStride])
                        << name << " field " << i / kStride + 1 << " of " << line;
                else
                    ASSERT_EQ(out[i], -7) << name << " wrote between the rows";
            }
        }
    }
}

}  // namespace
