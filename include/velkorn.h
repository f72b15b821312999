/*
 * Velkorn: fault analysis of power-system disturbance recordings (COMTRADE).
 *
 * Public C interface. Every entry point analyses recordings named by the path of their
 * configuration file (.CFG, GBK text); reports are written beside the recording.
 * All results are 32-bit signed status codes (VELKORN_OK on success).
 */
#ifndef VELKORN_H
#define VELKORN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VELKORN_CALL __cdecl
/* Functions need no dllimport: the import library's stubs reach the DLL, and the same
 * declarations serve a program linked to the static library. */
#if defined(VELKORN_BUILDING_LIBRARY)
#define VELKORN_API __declspec(dllexport)
#else
#define VELKORN_API
#endif
#else
#define VELKORN_CALL
#define VELKORN_API __attribute__((visibility("default")))
#endif

/* Progress message: sent with wParam = lParam = the stage number (1, 2, 3, 4, 5, 100), and
 * with the analysis stages' own pairs (for example wParam 10, lParam = the position of the
 * unit being examined). */
#define WM_ANALYSIS_PROGRESS 0x472

/* Status codes. */
#define VELKORN_OK 0
#define VELKORN_E_OPEN 1001       /* a file cannot be opened or created */
#define VELKORN_E_SHORT 1002      /* a file ends early or a required line is unusable */
#define VELKORN_E_FORMAT 1003     /* format or range error in the configuration or data file */
#define VELKORN_E_MEMORY 1004     /* memory exhausted (or any internal exception) */
#define VELKORN_E_DDT_CREATE 1005 /* double-ended, equal rates: the .ddt file cannot be created */
#define VELKORN_E_FAULT_TYPE 1006 /* double-ended: fault types invalid or different at the two ends */
#define VELKORN_E_EXT_RANGE 1007  /* a value out of range in the .ext file */
#define VELKORN_E_NO_OVERLAP 1020 /* double-ended, equal rates: no common fault duration or line length */
#define VELKORN_E_FILE_TYPE (-1)  /* data file type is none of ASCII, BINARY, BINARY32, FLOAT32 */
#define VELKORN_E_NO_SAMPLES 1    /* double-ended, different rates: no samples */

/* Sizes of the records copied to the caller. */
#define VELKORN_FAULT_SUMMARY_SIZE 186
#define VELKORN_BRIEF_RECORD_SIZE 842
#define VELKORN_SAMPLE_OVERRIDE_ENTRY_SIZE 156

/* Progress target. On Windows this is the caller's window (HWND), which receives
 * WM_ANALYSIS_PROGRESS by SendMessage. Elsewhere it points to a caller-owned sink whose
 * send function is called synchronously on the calling thread. Null means no progress. */
typedef struct VelkornProgressSink VelkornProgressSink;
struct VelkornProgressSink {
    void (*send)(VelkornProgressSink* sink, uint32_t message, uintptr_t wParam, intptr_t lParam);
};
#if defined(_WIN32)
typedef void* VelkornProgressTarget;
#else
typedef VelkornProgressSink* VelkornProgressTarget;
#endif

/* One entry of the caller's sample-override table: one 156-byte entry per channel, in
 * channel order. Only two fields are read: marker = -1 marks a status channel whose samples
 * are unsigned 8-bit values; otherwise samples points to single-precision values. Each array
 * holds as many entries as the recording has samples. */
#pragma pack(push, 4)
typedef struct VelkornSampleOverride {
    uint8_t reserved0[4];
    int32_t marker;
    uint8_t reserved1[64];
    const void* samples;
    uint8_t reserved2[VELKORN_SAMPLE_OVERRIDE_ENTRY_SIZE - 72 - sizeof(void*)];
} VelkornSampleOverride;
#pragma pack(pop)

/* Packed date and time of the summary records. */
#pragma pack(push, 1)
typedef struct VelkornRecordTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint16_t millisecond;
} VelkornRecordTime;

/* Fault summary record (186 bytes), filled by every single-ended analysis.
 * Fault-type codes: 1 AN, 2 BN, 4 CN, 8 AB, 16 BC, 32 CA, 64 ABN, 128 BCN, 256 CAN, 512 ABC,
 * 1024 ABCN, 2048 no fault type classified (start-reason report, or a two-phase unit's first
 * fault located outside the line); 0 none. Phase codes: A = 8, B = 4, C = 2, N = 1. */
typedef struct VelkornFaultSummary {
    char UnitName[64];                   /* name of the unit analysed, GBK, NUL-terminated */
    VelkornRecordTime TriggerTime;       /* the recording's trigger time */
    int32_t FaultTypeCode;               /* fault type of the first fault */
    double Distance;                     /* fault distance of the first fault, km */
    uint16_t TripPhases;                 /* phases tripped after the first fault */
    int32_t RecloseDelay;                /* ms from the breaker trip to the reclosure */
    int32_t RepeatedFault;               /* 1 when a repeated fault (after reclosing) was analysed */
    uint8_t Reserved[64];                /* always zero */
    VelkornRecordTime RepeatedFaultTime; /* absolute start time of the repeated fault */
    int32_t RepeatedFaultTypeCode;
    double RepeatedDistance; /* km */
    uint16_t RepeatedTripPhases;
    int32_t ThirdFaultTypeCode;
} VelkornFaultSummary;

/* Brief-report record (842 bytes), copied to the caller by AnalysisCOMTRADE_XML: what the
 * brief table (.txt) and the brief XML (.xml) are rendered from. Texts are GBK,
 * NUL-terminated; times in ms after the recording's time zero; electrical values secondary. */
typedef struct VelkornBriefRecord {
    char SubStation[32];         /* station name */
    char Recorder[32];           /* recorder name (always empty) */
    char Bay[32];                /* faulted unit, filled when all units were searched */
    char FileName[256];          /* the .CFG path as the caller gave it */
    VelkornRecordTime StartTime; /* absolute time of the recording's time zero */
    int32_t FaultSample;         /* sample number of the first fault's start */
    double RET;                  /* start of the first fault, ms after time zero */
    double Duration;             /* duration of the first fault, ms */
    char FPT[8];                 /* fault type text */
    char Phrase[8];              /* faulted phase letters */
    uint8_t Grounded;            /* 1 when the fault involves ground */
    char JPT[8];                 /* tripped-phase text */
    double Position;             /* fault distance, km from this station */
    char Range[16];              /* "InSide" or "OutSide" */
    uint8_t CHZ;                 /* 1 when a reclosure was detected */
    double CHZTime;              /* time of the reclosure, ms */
    uint8_t Breaker;             /* 1 when a breaker position change was seen */
    uint8_t DIG;                 /* 1 when a switch-quantity output was seen */
    uint8_t Result;              /* reclosing success (always 0) */
    double FaultI;               /* fault current, secondary A */
    double FaultU;               /* fault voltage, secondary V */
    /* Cycle blocks: Ia, Ib, Ic, I0, Ua, Ub, Uc, U0, each as RMS value and angle in degrees:
     * one cycle before the fault start, one and two cycles after it. */
    double CycBefort[16];
    double Cyc1After[16];
    double Cyc2After[16];
} VelkornBriefRecord;
#pragma pack(pop)

/* Flags word: 0x1 fault location by the resistance-eliminating method, 0x10 by the
 * default method; both may be set; neither means the default method. 0x100 adds the section
 * of location estimates (VelkornLocationEstimates) to the text report of the first fault. */
#define VELKORN_FLAG_METHOD_B 0x1
#define VELKORN_FLAG_METHOD_A 0x10
#define VELKORN_FLAG_ESTIMATES_REPORT 0x100

/* Location estimates of the first fault beside the reported distance, copied to the caller by
 * AnalysisCOMTRADE_Estimates. Each names its method (ASCII, NUL-terminated): "A", "B" and "A+B"
 * for the chosen methods' distances as the analysis found them before its range handling,
 * "compensated" (the loop equation with the local source impedance measured from the
 * superimposed quantities and the remote source assumed, solved for the distance and the fault
 * resistance together), "distributed" (the same on the distributed-parameter line, for lines
 * longer than 150 km whose capacitance C1 is known), "two-ended" (DoubleSideAna_Estimates).
 * distanceKm is valid when determined is 1;
 * [bandLowKm, bandHighKm] when banded is 1: the distances consistent with the local phasors for
 * any remote source of 1 to 200 primary ohms at 45 to 88 degrees. */
#define VELKORN_ESTIMATE_CAPACITY 8
typedef struct VelkornLocationEstimate {
    char method[24];
    int32_t determined;
    int32_t banded;
    double distanceKm;
    double bandLowKm;
    double bandHighKm;
} VelkornLocationEstimate;

typedef struct VelkornLocationEstimates {
    int32_t count; /* entries used, 0 .. VELKORN_ESTIMATE_CAPACITY */
    int32_t reserved;
    VelkornLocationEstimate estimates[VELKORN_ESTIMATE_CAPACITY];
} VelkornLocationEstimates;
#define VELKORN_LOCATION_ESTIMATES_SIZE 456

/* Single-ended analysis of one recording. summary: 186-byte buffer or null. */
VELKORN_API int32_t VELKORN_CALL Velkorn_UseIOFlag(const char* cfgPath, void* summary, int32_t flags,
                                                   int32_t unitNumber, int32_t useWindow, int32_t windowStart,
                                                   int32_t windowEnd,
                                                   const VelkornSampleOverride* sampleOverride,
                                                   int32_t statusSearchMode);
VELKORN_API int32_t VELKORN_CALL Velkorn_UseIOFlag_MSG(const char* cfgPath, void* summary, int32_t flags,
                                                       int32_t unitNumber, int32_t useWindow,
                                                       int32_t windowStart, int32_t windowEnd,
                                                       const VelkornSampleOverride* sampleOverride,
                                                       int32_t statusSearchMode,
                                                       VelkornProgressTarget progressWindow);
VELKORN_API int32_t VELKORN_CALL Velkorn_UseIOFlag_MSG_RWRPT(
    const char* cfgPath, void* summary, int32_t flags, int32_t unitNumber, int32_t useWindow,
    int32_t windowStart, int32_t windowEnd, const VelkornSampleOverride* sampleOverride,
    int32_t statusSearchMode, VelkornProgressTarget progressWindow, int32_t appendReport);
VELKORN_API int32_t VELKORN_CALL AnalysisCOMTRADE(const char* cfgPath, void* summary, int32_t flags,
                                                  int32_t unitNumber, int32_t useWindow, int32_t windowStart,
                                                  int32_t windowEnd,
                                                  const VelkornSampleOverride* sampleOverride);
/* As AnalysisCOMTRADE, and copies the 842-byte brief-report record to briefRecord. */
VELKORN_API int32_t VELKORN_CALL AnalysisCOMTRADE_XML(const char* cfgPath, void* summary, int32_t flags,
                                                      int32_t unitNumber, int32_t useWindow,
                                                      int32_t windowStart, int32_t windowEnd,
                                                      void* briefRecord,
                                                      const VelkornSampleOverride* sampleOverride);

/* As AnalysisCOMTRADE_XML (briefRecord may be null), and copies the location estimates of the
 * first fault to estimates (cleared at entry; count 0 when nothing was located). */
VELKORN_API int32_t VELKORN_CALL AnalysisCOMTRADE_Estimates(const char* cfgPath, void* summary, int32_t flags,
                                                            int32_t unitNumber, int32_t useWindow,
                                                            int32_t windowStart, int32_t windowEnd,
                                                            void* briefRecord,
                                                            const VelkornSampleOverride* sampleOverride,
                                                            VelkornLocationEstimates* estimates);

/* Double-ended fault location from the recordings of both line ends. result: 186 bytes. */
VELKORN_API int32_t VELKORN_CALL DoubleSideAna(const char* localCfgPath, const char* remoteCfgPath,
                                               void* result);
VELKORN_API int32_t VELKORN_CALL DoubleSideAnaByRuvo(const char* localCfgPath, const char* remoteCfgPath,
                                                     void* result);
/* As DoubleSideAna (same status, result and files), and fills estimates with the two-ended
 * estimate "two-ended": the point where the negative-sequence voltages (the superimposed
 * positive-sequence ones when both ends saw a balanced fault) carried from both ends along the
 * line match in magnitude, so the recordings need no common clock; given whenever both ends
 * were analysed, whatever fault types they classified (DoubleSideAna's 1006 stays). */
VELKORN_API int32_t VELKORN_CALL DoubleSideAna_Estimates(const char* localCfgPath, const char* remoteCfgPath,
                                                         void* result, VelkornLocationEstimates* estimates);

#ifdef __cplusplus
}
#endif

#endif /* VELKORN_H */
