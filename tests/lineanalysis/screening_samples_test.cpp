// The screening's fill: the samples it owes the slots, written at chosen positions and then in
// full, are bit for bit those the straightforward fill writes, over segments of different
// lengths and with a channel that does not cover a segment.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "analysis/segment_work.h"
#include "lineanalysis/owed_series.h"
#include "lineanalysis/sample_access.h"
#include "lineanalysis/segment_signals.h"
#include "lineanalysis/signal_evaluation.h"
#include "lineanalysis/slot_samples.h"

namespace {

namespace la = velkorn::lineanalysis;

constexpr int32_t kSamples = 900;
constexpr int32_t kLength = 700;  // the slots' length: the longest segment

// Seven analog channels of random values (a noisy bus and unit) in two segments at 1 kHz:
// samples 0 .. 699 and 700 .. 899. The last channel stops at sample 750, so it covers the
// first segment only.
std::unique_ptr<Recording> TwoSegmentRecording() {
    auto rec = std::make_unique<Recording>();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    rec->ChannelCount = rec->AnalogCount = 7;
    rec->SampleCount = kSamples;
    rec->Channels = std::make_unique<ComtradeChannel[]>(7);
    for (int c = 0; c < 7; ++c) {
        ComtradeChannel& ch = rec->Channels[c];
        ch.SampleCount = c == 6 ? 750 : kSamples;
        ch.Values.reset(new float[ch.SampleCount]);
        for (int32_t k = 0; k < ch.SampleCount; ++k) ch.Values[k] = value(random);
    }
    rec->SegmentCount = 2;
    rec->Segments = std::make_unique<SampleSegment[]>(2);
    rec->Segments[0] = {1000, 700, 0, 699};
    rec->Segments[1] = {1000, 200, 700, 899};
    return rec;
}

SegmentWork Work(bool wholeSeries) {
    SegmentWork work;
    work.WholeSeries = wholeSeries;
    for (auto* group : {&work.SignalSamples, &work.SignalRms, &work.PhasorRe, &work.PhasorIm})
        for (auto& a : *group) a.assign(kLength, 0.0f);
    for (auto& a : work.ImpedanceMagnitude) a.assign(kLength, 0.0f);
    return work;
}

void ExpectSameSlots(const SegmentWork& expected, const SegmentWork& actual, int64_t from, int64_t to,
                     const char* what) {
    for (int slot = 0; slot < kSignalSlots; ++slot)
        for (int64_t k = from; k < to; ++k)
            ASSERT_EQ(
                std::memcmp(&expected.SignalSamples[slot][k], &actual.SignalSamples[slot][k], sizeof(float)),
                0)
                << what << ": slot " << slot << " position " << k;
}

TEST(ScreeningSamples, WrittenWhereReadAndThenWholeEqualTheStraightforwardFill) {
    const auto rec = TwoSegmentRecording();
    struct Case {
        const char* name;
        std::array<uint8_t, 7> channels;
        int32_t firstSegment, secondSegment;  // -1: none
    };
    const Case cases[] = {
        {"one segment", {0, 1, 2, 3, 4, 5, 6}, 0, -1},
        {"a long segment, then a short one", {0, 1, 2, 3, 4, 5, 6}, 0, 1},
        {"a short segment, then a long one", {0, 1, 2, 3, 4, 5, 6}, 1, 0},
        // Channel 6 as phase current B: zeros in the second segment, its sum with them.
        {"a channel short of the segment", {0, 1, 2, 3, 6, 5, 6}, 0, 1},
    };
    for (const Case& c : cases) {
        SegmentWork reference = Work(false), screening = Work(false);
        reference.BoundChannels = screening.BoundChannels = c.channels;
        for (int32_t segment : {c.firstSegment, c.secondSegment}) {
            if (segment < 0) continue;
            la::FillSegmentSamples(*rec, segment, reference);
            la::FillScreeningSegment(*rec, segment, screening);
            EXPECT_EQ(screening.SegmentLength, reference.SegmentLength) << c.name;
            la::ReadSamples(screening, 40, 90);
            ExpectSameSlots(reference, screening, 40, 90, c.name);
        }
        la::FormOwedSamples(screening);
        ExpectSameSlots(reference, screening, 0, kLength, c.name);
        for (const OwedSamples& o : screening.SamplesOwed) EXPECT_FALSE(o.owed) << c.name;
    }
}

TEST(ScreeningSamples, PhaseChannelsAreReadInPlaceWhereTheyCoverTheSegment) {
    const auto rec = TwoSegmentRecording();
    SegmentWork work = Work(false);
    work.BoundChannels = {0, 1, 2, 3, 6, 5, 6};
    la::FillScreeningSegment(*rec, 1, work);
    EXPECT_EQ(la::OwedSamplesInPlace(work, kUb), rec->Channels[1].Values.get() + 700);
    EXPECT_EQ(la::OwedSamplesInPlace(work, kIa), rec->Channels[3].Values.get() + 700);
    // Channel 6 ends inside the segment; the sums are no channel's own.
    EXPECT_EQ(la::OwedSamplesInPlace(work, kIb), nullptr);
    EXPECT_EQ(la::OwedSamplesInPlace(work, kU0sum), nullptr);
    EXPECT_EQ(la::OwedSamplesInPlace(work, kI0sum), nullptr);
    // Nothing is owed once the samples are written, nor with the whole-series evaluation.
    la::FormOwedSamples(work);
    EXPECT_EQ(la::OwedSamplesInPlace(work, kUb), nullptr);
    SegmentWork whole = Work(true);
    la::FillScreeningSegment(*rec, 0, whole);
    EXPECT_EQ(la::OwedSamplesInPlace(whole, kUb), nullptr);
}

TEST(ScreeningSamples, TheLoopOfTwoPhasesIsTheirDifference) {
    const auto rec = TwoSegmentRecording();
    const SlotSource loop{0, {0, 1, 2, 3, 4, 5, 6}, 2, 0};  // phase C minus phase A
    std::vector<float> u(kLength, 0.0f), i(kLength, 0.0f);
    la::WriteSlotSamples(*rec, loop, kUa, 10, 600, u.data());
    la::WriteSlotSamples(*rec, loop, kIa, 10, 600, i.data());
    for (int64_t k = 0; k < kLength; ++k) {
        const bool written = k >= 10 && k < 600;
        EXPECT_EQ(u[k], written ? rec->Channels[2].Values[k] - rec->Channels[0].Values[k] : 0.0f) << k;
        EXPECT_EQ(i[k], written ? rec->Channels[5].Values[k] - rec->Channels[3].Values[k] : 0.0f) << k;
    }
}

}  // namespace
