/*
 * Golden-corpus host: calls one export of the library the way a host program does and writes
 * the records it got back beside the reports, so that every byte of a call's output can be
 * compared with the corpus.
 *
 *   velkorn-golden-host analyse CFG FLAGS UNIT WINDOW_START WINDOW_END
 *       AnalysisCOMTRADE_XML (window used when WINDOW_END > 0): summary.bin, brief.bin
 *   velkorn-golden-host status-search CFG FLAGS UNIT
 *       Velkorn_UseIOFlag with the status-search mode: summary.bin
 *   velkorn-golden-host locate LOCAL_CFG REMOTE_CFG
 *       DoubleSideAna: result.bin
 *
 * Records start zeroed and are written whatever the status, so a record filled on a failure
 * shows. The status goes to status.txt. All files are written to the current folder.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "velkorn.h"

static int write_file(const char* name, const void* bytes, size_t size) {
    FILE* f = fopen(name, "wb");
    if (!f) return 0;
    size_t written = fwrite(bytes, 1, size, f);
    return fclose(f) == 0 && written == size;
}

static int write_status(int32_t status) {
    FILE* f = fopen("status.txt", "wb");
    if (!f) return 0;
    fprintf(f, "%ld\n", (long)status);
    return fclose(f) == 0;
}

static int usage(void) {
    fprintf(stderr,
            "usage: velkorn-golden-host analyse CFG FLAGS UNIT WINDOW_START WINDOW_END\n"
            "       velkorn-golden-host status-search CFG FLAGS UNIT\n"
            "       velkorn-golden-host locate LOCAL_CFG REMOTE_CFG\n");
    return 2;
}

int main(int argc, char** argv) {
    static unsigned char summary[VELKORN_FAULT_SUMMARY_SIZE];
    static unsigned char brief[VELKORN_BRIEF_RECORD_SIZE];
    int32_t status;
    if (argc < 2) return usage();
    memset(summary, 0, sizeof summary);
    memset(brief, 0, sizeof brief);
    if (strcmp(argv[1], "analyse") == 0 && argc == 7) {
        int32_t flags = (int32_t)strtol(argv[3], NULL, 0);
        int32_t unit = (int32_t)strtol(argv[4], NULL, 0);
        int32_t start = (int32_t)strtol(argv[5], NULL, 0);
        int32_t end = (int32_t)strtol(argv[6], NULL, 0);
        status = AnalysisCOMTRADE_XML(argv[2], summary, flags, unit, end > 0, start, end, brief, NULL);
        if (!write_file("summary.bin", summary, sizeof summary) ||
            !write_file("brief.bin", brief, sizeof brief))
            return 1;
    } else if (strcmp(argv[1], "status-search") == 0 && argc == 5) {
        int32_t flags = (int32_t)strtol(argv[3], NULL, 0);
        int32_t unit = (int32_t)strtol(argv[4], NULL, 0);
        status = Velkorn_UseIOFlag(argv[2], summary, flags, unit, 0, 0, 0, NULL, 1);
        if (!write_file("summary.bin", summary, sizeof summary)) return 1;
    } else if (strcmp(argv[1], "locate") == 0 && argc == 4) {
        status = DoubleSideAna(argv[2], argv[3], summary);
        if (!write_file("result.bin", summary, sizeof summary)) return 1;
    } else {
        return usage();
    }
    return write_status(status) ? 0 : 1;
}
