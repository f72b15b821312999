/*
 * The three exports the golden host calls, reached the way the platform's host programs reach
 * them: linked to the library (exports_linked.c), or found in Velkorn.dll at run time
 * (exports_loaded.c, LoadLibraryA and GetProcAddress).
 */
#ifndef VELKORN_GOLDEN_EXPORTS_H
#define VELKORN_GOLDEN_EXPORTS_H

#include "velkorn.h"

typedef int32_t(VELKORN_CALL* AnalysisComtradeXmlFn)(const char*, void*, int32_t, int32_t, int32_t, int32_t,
                                                     int32_t, void*, const VelkornSampleOverride*);
typedef int32_t(VELKORN_CALL* UseIOFlagFn)(const char*, void*, int32_t, int32_t, int32_t, int32_t, int32_t,
                                           const VelkornSampleOverride*, int32_t);
typedef int32_t(VELKORN_CALL* DoubleSideAnaFn)(const char*, const char*, void*);

typedef struct GoldenExports {
    AnalysisComtradeXmlFn AnalysisCOMTRADE_XML;
    UseIOFlagFn Velkorn_UseIOFlag;
    DoubleSideAnaFn DoubleSideAna;
} GoldenExports;

/* Fills the table; 0 (with a message on stderr) when the library or an export is missing. */
int load_golden_exports(GoldenExports* exports);

#endif
