/* A C program built against the installed tree: analyses the recording named on the command
 * line through the public header and the shared library, and prints what a host program reads. */
#include <stdio.h>
#include <string.h>

#include "velkorn.h"

int main(int argc, char** argv) {
    VelkornFaultSummary summary;
    VelkornBriefRecord brief;
    int32_t status;
    if (argc != 2) return 2;
    if (sizeof summary != VELKORN_FAULT_SUMMARY_SIZE || sizeof brief != VELKORN_BRIEF_RECORD_SIZE) return 3;
    memset(&summary, 0, sizeof summary);
    status = AnalysisCOMTRADE_XML(argv[1], &summary, VELKORN_FLAG_METHOD_A, 0, 0, 0, 0, &brief, NULL);
    printf("status=%d unit=%s type=%d distance=%.3f range=%s\n", (int)status, summary.UnitName,
           (int)summary.FaultTypeCode, summary.Distance, brief.Range);
    return status == VELKORN_OK ? 0 : 1;
}
