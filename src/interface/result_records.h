// The two records that cross the library boundary, as byte-exact images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velkorn.h"

using RecordTime = VelkornRecordTime;
using FaultSummary = VelkornFaultSummary;

static_assert(sizeof(RecordTime) == 9, "RecordTime is a packed 9-byte date-time");
static_assert(offsetof(RecordTime, millisecond) == 7, "RecordTime layout");

static_assert(sizeof(FaultSummary) == VELKORN_FAULT_SUMMARY_SIZE, "FaultSummary is 186 bytes");
static_assert(offsetof(FaultSummary, UnitName) == 0, "FaultSummary layout");
static_assert(offsetof(FaultSummary, TriggerTime) == 64, "FaultSummary layout");
static_assert(offsetof(FaultSummary, FaultTypeCode) == 73, "FaultSummary layout");
static_assert(offsetof(FaultSummary, Distance) == 77, "FaultSummary layout");
static_assert(offsetof(FaultSummary, TripPhases) == 85, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RecloseDelay) == 87, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RepeatedFault) == 91, "FaultSummary layout");
static_assert(offsetof(FaultSummary, Reserved) == 95, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RepeatedFaultTime) == 159, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RepeatedFaultTypeCode) == 168, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RepeatedDistance) == 172, "FaultSummary layout");
static_assert(offsetof(FaultSummary, RepeatedTripPhases) == 180, "FaultSummary layout");
static_assert(offsetof(FaultSummary, ThirdFaultTypeCode) == 182, "FaultSummary layout");

#pragma pack(push, 1)
// The brief-report record (842 bytes); its fields are laid out by the brief report.
struct BriefReportRecord {
    uint8_t Image[VELKORN_BRIEF_RECORD_SIZE];
};

// The summary and the brief record live in one contiguous block of the context.
struct ResultRecords {
    FaultSummary Summary;
    BriefReportRecord Brief;
};
#pragma pack(pop)

static_assert(sizeof(BriefReportRecord) == VELKORN_BRIEF_RECORD_SIZE, "BriefReportRecord is 842 bytes");
static_assert(offsetof(ResultRecords, Brief) == VELKORN_FAULT_SUMMARY_SIZE,
              "the brief record follows the summary immediately");
static_assert(sizeof(ResultRecords) == VELKORN_FAULT_SUMMARY_SIZE + VELKORN_BRIEF_RECORD_SIZE,
              "one contiguous block");
