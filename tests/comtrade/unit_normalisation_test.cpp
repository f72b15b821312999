#include "comtrade/unit_normalisation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comtrade/recording.h"

namespace {

struct ChannelSetup {
    int32_t kind;
    const char* unit;
    float a, b;
    float primary, secondary;
    int32_t psFlag;
    float voltageRatio, currentRatio;
};

using velkorn::comtrade::NormaliseChannelUnits;

// The recorder configuration's word when it says nothing else: the values are already scaled.
constexpr int32_t kPrescaled = 1;

// A recording holding already loaded analog channels (samples 10, -20, 30) as the configuration
// and data readers leave them, and the ratios a recorder configuration reader would set.
std::unique_ptr<Recording> Loaded(uint16_t revision, const std::vector<ChannelSetup>& setups) {
    auto a = std::make_unique<Recording>();
    a->RevisionYear = revision;
    a->ChannelCount = a->AnalogCount = static_cast<int32_t>(setups.size());
    a->SampleCount = 3;
    a->Channels.reset(new ComtradeChannel[setups.size()]);
    for (std::size_t j = 0; j < setups.size(); ++j) {
        ComtradeChannel& ch = a->Channels[j];
        const ChannelSetup& s = setups[j];
        ch.Kind = s.kind;
        ch.Unit = s.unit;
        ch.A = s.a;
        ch.B = s.b;
        ch.Primary = s.primary;
        ch.Secondary = s.secondary;
        ch.PsFlag = s.psFlag;
        ch.VoltageRatio = s.voltageRatio;
        ch.CurrentRatio = s.currentRatio;
        ch.SampleCount = 3;
        ch.Raw.reset(new int32_t[3]{1, 2, 3});
        ch.Values.reset(new float[3]{10.0f, -20.0f, 30.0f});
    }
    return a;
}

std::vector<float> ValuesOf(const ComtradeChannel& ch) { return {ch.Values[0], ch.Values[1], ch.Values[2]}; }

TEST(UnitNormalisation1999Test, PrimaryValuesAreDividedByTheRating) {
    auto a = Loaded(1999, {{1, "V", 4.0f, 2.2f, 220000.0f, 100.0f, 1, 0.0f, 0.0f},
                           {2, "A", 1.0f, 0.0f, 1200.0f, 1.0f, 1, 5.0f, 7.0f},
                           {1, "V", 4.0f, 2.2f, 220000.0f, 100.0f, 2, 0.0f, 3.0f}});
    NormaliseChannelUnits(kPrescaled, *a);
    const ComtradeChannel& u = a->Channels[0];
    const float g = 220000.0f / 100.0f;
    EXPECT_EQ(ValuesOf(u), (std::vector<float>{10.0f / g, -20.0f / g, 30.0f / g}));
    EXPECT_EQ(u.A, 4.0f / g);
    EXPECT_EQ(u.B, 2.2f / g);
    EXPECT_EQ(u.VoltageRatio, 2200.0f);
    EXPECT_EQ(u.CurrentRatio, 2200.0f);
    EXPECT_EQ(u.Raw[2], 3);  // raw samples stay as read
    // Ratios already set by the recorder configuration are kept.
    EXPECT_EQ(a->Channels[1].VoltageRatio, 5.0f);
    EXPECT_EQ(a->Channels[1].CurrentRatio, 7.0f);
    EXPECT_EQ(ValuesOf(a->Channels[1]), (std::vector<float>{10.0f / 1200, -20.0f / 1200, 30.0f / 1200}));
    // Secondary values: unchanged, but zero ratios are filled.
    const ComtradeChannel& s = a->Channels[2];
    EXPECT_EQ(ValuesOf(s), (std::vector<float>{10.0f, -20.0f, 30.0f}));
    EXPECT_EQ(s.A, 4.0f);
    EXPECT_EQ(s.VoltageRatio, 2200.0f);
    EXPECT_EQ(s.CurrentRatio, 3.0f);
}

TEST(UnitNormalisation1999Test, RevisionsFrom1999OnAndUnusableRatings) {
    struct Case {
        uint16_t revision;
        float primary, secondary;
        float expectedFirst;
    };
    const Case cases[] = {
        {1999, 10.0f, 1.0f, 1.0f},  {2013, 10.0f, 1.0f, 1.0f}, {2000, 10.0f, 1.0f, 1.0f},
        {1997, 10.0f, 1.0f, 10.0f},  // older: the unit text path, nothing prescaled here
        {1999, 0.0f, 1.0f, 10.0f},   // no rating: values kept rather than made infinite
        {1999, 1.0f, 0.0f, 10.0f},   // likewise
        {1999, 0.0f, 0.0f, 10.0f},
    };
    for (const Case& c : cases) {
        auto a = Loaded(c.revision, {{1, "V", 1.0f, 0.0f, c.primary, c.secondary, 1, 0.0f, 0.0f}});
        NormaliseChannelUnits(kPrescaled, *a);
        EXPECT_EQ(a->Channels[0].Values[0], c.expectedFirst)
            << c.revision << " " << c.primary << "/" << c.secondary;
    }
}

TEST(UnitNormalisation1991Test, UnitTextScalingWhenTheExtendedConfigurationAsksForIt) {
    struct Case {
        int32_t kind;
        const char* unit;
        float voltageRatio, currentRatio;
        int32_t prescaled;
        const char* unitAfter;
        float factor;
    };
    const Case cases[] = {
        {1, "KV", 1000.0f, 0.0f, 0, "V", 1.0f},
        {1, "KV", 220.0f, 0.0f, 0, "V", static_cast<float>(220.0f * 0.001)},
        {1, "MV", 2e6f, 0.0f, 0, "V", static_cast<float>(2e6f * 0.000001)},
        {2, "KA", 0.0f, 600.0f, 0, "A", static_cast<float>(600.0f * 0.001)},
        {2, "MA", 0.0f, 0.001f, 0, "A", static_cast<float>(0.001f * 1000.0)},
        {1, "V", 1000.0f, 0.0f, 0, "V", 1.0f},
        {2, "A", 0.0f, 600.0f, 0, "A", 1.0f},
        {1, "KA", 1000.0f, 600.0f, 0, "KA", 1.0f},  // the unit must belong to the kind
        {0, "HZ", 1000.0f, 600.0f, 0, "HZ", 1.0f},
        {0, "KV", 1000.0f, 600.0f, 0, "KV", 1.0f},
        {1, "KV", 220.0f, 0.0f, 1, "KV", 1.0f},  // the recorder configuration file: prescaled
    };
    for (const Case& c : cases) {
        auto a = Loaded(0, {{c.kind, c.unit, 2.0f, -1.0f, 1.0f, 1.0f, 2, c.voltageRatio, c.currentRatio}});
        NormaliseChannelUnits(c.prescaled, *a);
        const ComtradeChannel& ch = a->Channels[0];
        EXPECT_EQ(ch.Unit, c.unitAfter) << c.unit;
        EXPECT_EQ(ValuesOf(ch), (std::vector<float>{10.0f * c.factor, -20.0f * c.factor, 30.0f * c.factor}))
            << c.unit;
        EXPECT_EQ(ch.A, 2.0f * c.factor) << c.unit;
        EXPECT_EQ(ch.B, -1.0f * c.factor) << c.unit;
        EXPECT_EQ(ch.Raw[0], 1);
    }
}

TEST(UnitNormalisationTest, OnlyAnalogChannelsAreTouched) {
    // Analog count beyond the table, status channels after it, and a recording without samples.
    auto a = Loaded(1999, {{1, "V", 1.0f, 0.0f, 10.0f, 1.0f, 1, 0.0f, 0.0f},
                           {-1, "", 1.0f, 0.0f, 10.0f, 1.0f, 1, 0.0f, 0.0f}});
    a->AnalogCount = 1;
    NormaliseChannelUnits(kPrescaled, *a);
    EXPECT_EQ(a->Channels[0].Values[0], 1.0f);
    EXPECT_EQ(a->Channels[1].Values[0], 10.0f);
    a->AnalogCount = 5;
    a->Channels[0].Values.reset();
    NormaliseChannelUnits(kPrescaled, *a);  // must not read past the table or through a null array
    Recording empty;
    NormaliseChannelUnits(kPrescaled, empty);
    NormaliseChannelUnits(0, empty);
}

}  // namespace
