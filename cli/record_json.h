// The two records as JSON objects under their own field names (velkorn.h): texts decoded from
// GBK, times as ISO 8601 (null when a time field holds no calendar time), numbers exact.
#pragma once

#include "json_writer.h"
#include "velkorn.h"

void WriteFaultSummaryJson(JsonWriter& json, const VelkornFaultSummary& s);
void WriteBriefRecordJson(JsonWriter& json, const VelkornBriefRecord& b);
