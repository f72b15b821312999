// The two records that cross the library boundary, as byte-exact images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velkorn.h"

using RecordTime = VelkornRecordTime;
using FaultSummary = VelkornFaultSummary;

static_assert(sizeof(RecordTime) == 9, "RecordTime is a packed 9-byte date-time");
// Seven bytes precede millisecond and two remain, 7 + 2 = 9; natural alignment of a two-byte field
// would move it to offset 8.
static_assert(offsetof(RecordTime, millisecond) == 7, "RecordTime layout");

// These checks turn a change in velkorn.h that moves a field into a build error; callers compiled
// against the published layout would otherwise read the wrong bytes.
static_assert(sizeof(FaultSummary) == VELKORN_FAULT_SUMMARY_SIZE, "FaultSummary is 186 bytes");
static_assert(offsetof(FaultSummary, UnitName) == 0, "FaultSummary layout");
static_assert(offsetof(FaultSummary, TriggerTime) == 64, "FaultSummary layout");
// TriggerTime takes nine bytes, 64 + 9 = 73, which puts the fields after it at odd offsets. Copy
// such a value out rather than binding a typed pointer to it, since some processors cannot read it
// unaligned.
static_assert(offsetof(FaultSummary, FaultTypeCode) == 73, "FaultSummary layout");
static_assert(offsetof(FaultSummary, Distance) == 77, "FaultSummary layout");
static_assert(offsetof(FaultSummary, TripPhases) == 85, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RecloseDelay) == 87, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RepeatedFault) == 91, "FaultSummary layout");
static_assert(offsetof(FaultSummary, Reserved) == 95, "FaultSummary layout");
// The repeated fault's time, type code, distance and trip phases lie 95 bytes after the first
// fault's: 64 + 95 = 159, 73 + 95 = 168, 77 + 95 = 172, 85 + 95 = 180.
static_assert(offsetof(FaultSummary, RepeatedFaultTime) == 159, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RepeatedFaultTypeCode) == 168, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RepeatedDistance) == 172, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RepeatedTripPhases) == 180, "FaultSummary layout");
// Together with the size check this leaves exactly four bytes for the last field, 182 + 4 = 186.
static_assert(offsetof(FaultSummary, ThirdFaultTypeCode) == 182, "FaultSummary layout");

// The brief-report record (842 bytes, little-endian, no alignment): what the brief table and
// XML are rendered from, and what AnalysisCOMTRADE_XML copies to its caller. Its layout is
// public (velkorn.h).
using BriefReportRecord = VelkornBriefRecord;

#pragma pack(push, 1)
// The summary and the brief record live in one contiguous block of the context.
struct ResultRecords {
    // Summary has to stay first and the packing has to stay on: Brief then begins at byte 186
    // whatever alignment its members would ask for.
    FaultSummary Summary;
    BriefReportRecord Brief;
};
#pragma pack(pop)

static_assert(sizeof(BriefReportRecord) == VELKORN_BRIEF_RECORD_SIZE, "BriefReportRecord is 842 bytes");
static_assert(offsetof(BriefReportRecord, SubStation) == 0, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, Recorder) == 32, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, Bay) == 64, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, FileName) == 96, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, StartTime) == 352, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, FaultSample) == 361, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, RET) == 365, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, Duration) == 373, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, FPT) == 381, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, Phrase) == 389, "BriefReportRecord layout");
// One byte long, 397 + 1 = 398, so widening it would shift JPT and every field after it.
static_assert(offsetof(BriefReportRecord, Grounded) == 397, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, JPT) == 398, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, Position) == 406, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, Range) == 414, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, CHZ) == 430, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, CHZTime) == 431, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, Breaker) == 439, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, DIG) == 440, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, Result) == 441, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, FaultI) == 442, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, FaultU) == 450, "BriefReportRecord layout");
// The three cycle blocks span 128 bytes each, the size of the 16 doubles BriefCycleBlock returns:
// 458 + 128 = 586, 586 + 128 = 714, and 714 + 128 = 842, the record's end.
static_assert(offsetof(BriefReportRecord, CycBefort) == 458, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, Cyc1After) == 586, "BriefReportRecord layout");
static_assert(offsetof(BriefReportRecord, Cyc2After) == 714, "BriefReportRecord layout");
static_assert(offsetof(ResultRecords, Brief) == VELKORN_FAULT_SUMMARY_SIZE,
              "the brief record follows the summary immediately");
// With Brief at 186, a total of 186 + 842 = 1028 bytes leaves no room for a further member or tail
// padding.
static_assert(sizeof(ResultRecords) == VELKORN_FAULT_SUMMARY_SIZE + VELKORN_BRIEF_RECORD_SIZE,
              "one contiguous block");
