/*
 * Writes the library's packed records field by field into a JsonWriter owned by the caller. Small
 * helpers handle the field kinds that need conversion: fixed-width GBK texts, times and blocks of
 * sixteen doubles. Plain numbers go straight to the writer, which takes them by value. Each record
 * becomes one complete object, so the caller has to write the key before it when the record is a
 * member of another object.
 */
#include "record_json.h"

#include <cstring>

#include "iso_time.h"
#include "text_encoding.h"

namespace {

// N is deduced from the array itself, so the width handed to the decoder follows the field's
// declaration. A pointer would not compile here, which rules out a wrong length.
template <size_t N>
void Text(JsonWriter& json, const char* key, const char (&field)[N]) {
    json.Key(key).String(GbkFieldToUtf8(field, N));
}

// Takes an ordinary reference, so callers pass an aligned local copy, not the field inside the
// packed record. A time that IsoTime cannot express becomes null, with the key still present.
void Time(JsonWriter& json, const char* key, const VelkornRecordTime& t) {
    json.Key(key).OptionalString(IsoTime(t));
}

// Sixteen doubles of a packed record, read without assuming their alignment.
void Block(JsonWriter& json, const char* key, const void* packed) {
    double values[16];
    // packed must point to at least 128 bytes, sixteen doubles of eight. Copying bytes works at
    // any address, where reading through a double pointer would need alignment.
    std::memcpy(values, packed, sizeof values);
    json.Key(key).BeginArray();
    // A non-finite value keeps its place as null, so the array has sixteen entries whatever the
    // data.
    for (double v : values) json.Number(v);
    json.EndArray();
}

}  // namespace

// The repeated-fault fields are written whether or not RepeatedFault is set, so readers find the
// same keys in every summary.
void WriteFaultSummaryJson(JsonWriter& json, const VelkornFaultSummary& s) {
    // Copies: the record is packed, so its fields are read by value.
    json.BeginObject();
    Text(json, "UnitName", s.UnitName);
    const VelkornRecordTime trigger = s.TriggerTime;
    Time(json, "TriggerTime", trigger);
    json.Key("FaultTypeCode").Integer(s.FaultTypeCode);
    json.Key("Distance").Number(s.Distance);
    json.Key("TripPhases").Integer(s.TripPhases);
    json.Key("RecloseDelay").Integer(s.RecloseDelay);
    json.Key("RepeatedFault").Integer(s.RepeatedFault);
    const VelkornRecordTime repeated = s.RepeatedFaultTime;
    Time(json, "RepeatedFaultTime", repeated);
    json.Key("RepeatedFaultTypeCode").Integer(s.RepeatedFaultTypeCode);
    json.Key("RepeatedDistance").Number(s.RepeatedDistance);
    json.Key("RepeatedTripPhases").Integer(s.RepeatedTripPhases);
    json.Key("ThirdFaultTypeCode").Integer(s.ThirdFaultTypeCode);
    json.EndObject();
}

// FileName is the one text here that bypasses the GBK helper; its length is bounded by the field
// size, so a name filling the whole field needs no terminator.
void WriteBriefRecordJson(JsonWriter& json, const VelkornBriefRecord& b) {
    json.BeginObject();
    Text(json, "SubStation", b.SubStation);
    Text(json, "Recorder", b.Recorder);
    Text(json, "Bay", b.Bay);
    // The caller's path bytes, copied by the library: shown as given when they are UTF-8.
    json.Key("FileName")
        .String(DisplayText(std::string_view(b.FileName, strnlen(b.FileName, sizeof b.FileName))));
    const VelkornRecordTime start = b.StartTime;
    Time(json, "StartTime", start);
    json.Key("FaultSample").Integer(b.FaultSample);
    json.Key("RET").Number(b.RET);
    json.Key("Duration").Number(b.Duration);
    Text(json, "FPT", b.FPT);
    Text(json, "Phrase", b.Phrase);
    json.Key("Grounded").Integer(b.Grounded);
    Text(json, "JPT", b.JPT);
    json.Key("Position").Number(b.Position);
    Text(json, "Range", b.Range);
    json.Key("CHZ").Integer(b.CHZ);
    json.Key("CHZTime").Number(b.CHZTime);
    json.Key("Breaker").Integer(b.Breaker);
    json.Key("DIG").Integer(b.DIG);
    json.Key("Result").Integer(b.Result);
    json.Key("FaultI").Number(b.FaultI);
    json.Key("FaultU").Number(b.FaultU);
    Block(json, "CycBefort", b.CycBefort);
    Block(json, "Cyc1After", b.Cyc1After);
    Block(json, "Cyc2After", b.Cyc2After);
    json.EndObject();
}
