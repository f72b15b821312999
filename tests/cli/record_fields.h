// Checks that a JSON object of the tool holds every field of a record exactly: integers equal,
// doubles read back to the same bits, texts equal to the GBK bytes once converted, times as
// ISO 8601 of the packed date-time (null when it holds none).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/gbk.h"
#include "support/json_value.h"
#include "velkorn.h"

namespace record_fields {

// A packed record's field by value (a reference to it could be misaligned).
template <typename T>
long long Int(T field) {
    // Widening to one type lets fields of different widths go through the same comparison.
    // EXPECT_EQ takes its arguments by reference, so a packed field has to be copied first.
    return static_cast<long long>(field);
}

// An empty text means that the fields hold no date-time, for example when the month is 0. Valid
// fields 2026, 3, 15, 10, 20, 30, 101 give 2026-03-15T10:20:30.101.
inline std::string Iso(const VelkornRecordTime& t) {
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 59 || t.millisecond > 999)
        return "";
    // A four-digit year makes 23 characters and the closing NUL, which leaves room to spare.
    char text[40];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
    return text;
}

// Iso's empty text selects the branch: the JSON must then hold null, and an empty string there
// would fail.
inline void ExpectTime(const JsonValue& v, const VelkornRecordTime& t, const char* name) {
    const std::string iso = Iso(t);
    if (iso.empty())
        EXPECT_EQ(v.kind, JsonValue::kNull) << name;
    else
        EXPECT_EQ(v.text, iso) << name;
}

// The bits are compared because == would take -0.0 for 0.0 and would refuse a NaN equal to itself.
// A number printed with too few digits to read back exactly fails here.
inline void ExpectDouble(const JsonValue& v, double expected, const char* name) {
    ASSERT_EQ(v.kind, JsonValue::kNumber) << name;
    const double got = v.Number();
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << name << ": " << v.text << " vs " << expected;
}

// A text that fills its array has no closing NUL, so strnlen stops at size. Bytes after the first
// NUL are not compared.
inline void ExpectText(const JsonValue& v, const char* field, size_t size, const char* name) {
    ASSERT_EQ(v.kind, JsonValue::kString) << name;
    EXPECT_EQ(Gbk(v.text), std::string(field, strnlen(field, size))) << name;
}

// Failed asserts inside the field helpers return from those helpers only, so one wrong field does
// not hide the others. The size of each text comes from the array itself, so it follows a change
// of the struct.
inline void ExpectSummary(const JsonValue& j, const VelkornFaultSummary& s) {
    ASSERT_EQ(j.kind, JsonValue::kObject);
    ExpectText(j["UnitName"], s.UnitName, sizeof s.UnitName, "UnitName");
    ExpectTime(j["TriggerTime"], s.TriggerTime, "TriggerTime");
    EXPECT_EQ(j["FaultTypeCode"].Integer(), Int(s.FaultTypeCode));
    ExpectDouble(j["Distance"], s.Distance, "Distance");
    EXPECT_EQ(j["TripPhases"].Integer(), Int(s.TripPhases));
    EXPECT_EQ(j["RecloseDelay"].Integer(), Int(s.RecloseDelay));
    EXPECT_EQ(j["RepeatedFault"].Integer(), Int(s.RepeatedFault));
    ExpectTime(j["RepeatedFaultTime"], s.RepeatedFaultTime, "RepeatedFaultTime");
    EXPECT_EQ(j["RepeatedFaultTypeCode"].Integer(), Int(s.RepeatedFaultTypeCode));
    ExpectDouble(j["RepeatedDistance"], s.RepeatedDistance, "RepeatedDistance");
    EXPECT_EQ(j["RepeatedTripPhases"].Integer(), Int(s.RepeatedTripPhases));
    EXPECT_EQ(j["ThirdFaultTypeCode"].Integer(), Int(s.ThirdFaultTypeCode));
    // The twelve checks above look up known names only. The count catches an extra member, and it
    // has to change together with the checks when a field is added.
    EXPECT_EQ(j.members.size(), 12u) << "every field but the reserved bytes, nothing else";
}

// fileName: the path the JSON's FileName must show (the tool's own call used another copy).
inline void ExpectBrief(const JsonValue& j, const VelkornBriefRecord& b, const std::string& fileName) {
    ASSERT_EQ(j.kind, JsonValue::kObject);
    ExpectText(j["SubStation"], b.SubStation, sizeof b.SubStation, "SubStation");
    ExpectText(j["Recorder"], b.Recorder, sizeof b.Recorder, "Recorder");
    ExpectText(j["Bay"], b.Bay, sizeof b.Bay, "Bay");
    EXPECT_EQ(j["FileName"].text, fileName);
    ExpectTime(j["StartTime"], b.StartTime, "StartTime");
    EXPECT_EQ(j["FaultSample"].Integer(), Int(b.FaultSample));
    ExpectDouble(j["RET"], b.RET, "RET");
    ExpectDouble(j["Duration"], b.Duration, "Duration");
    ExpectText(j["FPT"], b.FPT, sizeof b.FPT, "FPT");
    ExpectText(j["Phrase"], b.Phrase, sizeof b.Phrase, "Phrase");
    EXPECT_EQ(j["Grounded"].Integer(), Int(b.Grounded));
    ExpectText(j["JPT"], b.JPT, sizeof b.JPT, "JPT");
    ExpectDouble(j["Position"], b.Position, "Position");
    ExpectText(j["Range"], b.Range, sizeof b.Range, "Range");
    EXPECT_EQ(j["CHZ"].Integer(), Int(b.CHZ));
    ExpectDouble(j["CHZTime"], b.CHZTime, "CHZTime");
    EXPECT_EQ(j["Breaker"].Integer(), Int(b.Breaker));
    EXPECT_EQ(j["DIG"].Integer(), Int(b.DIG));
    EXPECT_EQ(j["Result"].Integer(), Int(b.Result));
    ExpectDouble(j["FaultI"], b.FaultI, "FaultI");
    ExpectDouble(j["FaultU"], b.FaultU, "FaultU");
    // The blocks are held as untyped addresses and copied with memcpy, so neither their alignment
    // nor the shape of the arrays matters. Each one is read as 16 doubles, 128 bytes, in memory
    // order.
    const struct {
        const char* name;
        const void* values;
    } blocks[] = {{"CycBefort", b.CycBefort}, {"Cyc1After", b.Cyc1After}, {"Cyc2After", b.Cyc2After}};
    for (const auto& block : blocks) {
        double values[16];
        std::memcpy(values, block.values, sizeof values);
        // The length is asserted before the loop indexes the items, so a shorter list stops the
        // check here.
        ASSERT_EQ(j[block.name].items.size(), 16u) << block.name;
        for (int k = 0; k < 16; ++k)
            ExpectDouble(j[block.name][static_cast<size_t>(k)], values[k], block.name);
    }
    // 21 single members and the three blocks make 24.
    EXPECT_EQ(j.members.size(), 24u);
}

}  // namespace record_fields
