/* A host built as Microsoft's tools build one: compiled for the MSVC ABI, linked against
 * Velkorn.lib by a Microsoft-compatible linker, with no C runtime. It checks the record layout at
 * compile time as the README shows, calls AnalysisCOMTRADE on LINE_AN.CFG in the current folder
 * by name through the import library, and exits with the fault-type code (1000 + the status when
 * the call fails). */
#include <stddef.h>

#include "velkorn.h"

_Static_assert(sizeof(VelkornFaultSummary) == VELKORN_FAULT_SUMMARY_SIZE,
               "VelkornFaultSummary packed to 1 byte");
_Static_assert(offsetof(VelkornFaultSummary, Distance) == 77, "VelkornFaultSummary packed to 1 byte");
_Static_assert(sizeof(VelkornBriefRecord) == VELKORN_BRIEF_RECORD_SIZE,
               "VelkornBriefRecord packed to 1 byte");

__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

void __cdecl HostEntry(void) {
    VelkornFaultSummary summary;
    int32_t status = AnalysisCOMTRADE("LINE_AN.CFG", &summary, VELKORN_FLAG_METHOD_A, 0, 0, 0, 0, NULL);
    ExitProcess(status == VELKORN_OK ? (unsigned int)summary.FaultTypeCode : 1000u + (unsigned int)status);
}
