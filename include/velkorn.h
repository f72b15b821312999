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
 * for the chosen methods' distances as the analysis found them before its range handling, "C"
 * for method C's on units recorded on two phase currents,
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

/* ---- Recordings and findings as data ------------------------------------------------------
 * A recording read by the library's own readers (the .CFG, its data file or the combined file,
 * the recorder configuration beside it) and brought to the units the analysis reads, held in a
 * handle until it is closed; and an analysis whose events and switch changes are handed back as
 * data. Every structure below starts with its size: the caller sets StructSize to the size it
 * knows (sizeof of the structure of its header), and the library fills no more than that, so
 * that later versions can append fields. The layouts are fixed (4-byte packing, explicit
 * reserved space); the sizes are stated as constants. */

#define VELKORN_E_ARGUMENT 1010 /* a null handle or buffer, an index out of range, a short buffer */

/* Which values of a channel a caller asks for. */
#define VELKORN_VALUES_SECONDARY                                                            \
    0                            /* as the analysis reads them (secondary volts and amperes \
                                    where the recording or its configuration rates them) */
#define VELKORN_VALUES_PRIMARY 1 /* the same samples times the channel's Ratio */
/* The element type of a caller's buffer. */
#define VELKORN_FLOAT32 0
#define VELKORN_FLOAT64 1

/* Channel kinds (VelkornChannelInfo.Kind). */
#define VELKORN_CHANNEL_STATUS (-1)
#define VELKORN_CHANNEL_OTHER 0
#define VELKORN_CHANNEL_VOLTAGE 1
#define VELKORN_CHANNEL_CURRENT 2
#define VELKORN_CHANNEL_POWER 7
#define VELKORN_CHANNEL_IMPEDANCE 10

/* The role of a channel in its configuration unit (VelkornChannelInfo.UnitRole). */
#define VELKORN_ROLE_NONE 0
#define VELKORN_ROLE_CURRENT 1 /* one of the unit's currents: UnitPhase 0..3 = A, B, C, fourth */
#define VELKORN_ROLE_VOLTAGE 2 /* one of its bus voltages (the voltage group the unit names) */

/* The text encodings a .CFG is read in (VelkornRecordingInfo.TextEncoding). */
#define VELKORN_TEXT_GBK 0
#define VELKORN_TEXT_UTF8 1
#define VELKORN_TEXT_CP1251 2
#define VELKORN_TEXT_LATIN1 3

typedef struct VelkornRecording VelkornRecording;

#define VELKORN_RECORDING_INFO_SIZE 256
#pragma pack(push, 4)
typedef struct VelkornRecordingInfo {
    uint32_t StructSize;
    int32_t ChannelCount; /* analog channels first, then status channels */
    int32_t AnalogCount;
    int32_t StatusCount;
    int32_t SampleCount;
    int32_t SegmentCount;
    int32_t UnitCount;             /* units of the recorder configuration; 0 when none was read */
    int32_t RevisionYear;          /* 1991, 1999, 2013 or as written */
    double LineFrequencyHz;        /* the .CFG's line frequency field */
    double AnalysedFrequencyHz;    /* the frequency the analysis takes its cycles at */
    VelkornRecordTime TimeZero;    /* absolute time of 0 ms of the time axis and the events */
    VelkornRecordTime TriggerTime; /* the trigger time of the .CFG */
    uint8_t Reserved0[2];
    int32_t TimeZeroMicrosecond; /* the microseconds below TimeZero's millisecond */
    int32_t TriggerMicrosecond;  /* the same for TriggerTime */
    double TimeMultiplier;
    char Station[64];         /* GBK, NUL-terminated */
    char RecorderId[64];      /* GBK, NUL-terminated */
    char FileType[16];        /* ASCII, BINARY, BINARY32, FLOAT32 */
    int32_t HasConfiguration; /* 1 when a recorder configuration (.inf, .ext, .dmf) was read */
    double TriggerMs;         /* the trigger on the time axis */
    int32_t TextEncoding;     /* VELKORN_TEXT_*: how the .CFG's texts were written; the texts
                                 above and in the channel table are GBK whatever it was */
    uint8_t Reserved[256 - 244];
} VelkornRecordingInfo;

#define VELKORN_CHANNEL_INFO_SIZE 512
typedef struct VelkornChannelInfo {
    uint32_t StructSize;
    int32_t Index;  /* 0-based position in the channel table */
    int32_t Number; /* the channel number written on its .CFG line (the analog channel number
                       for an analog channel, the status channel number for a status one) */
    int32_t Kind;   /* VELKORN_CHANNEL_* */
    char Name[128]; /* GBK as in the .CFG, NUL-terminated */
    char Phase[16];
    char Circuit[128];         /* the circuit component (ccbm) */
    char Unit[16];             /* the unit of the secondary values, as the analysis reads them
                                  (upper case) */
    double A, B, Skew;         /* multiplier and offset of the values as read, skew in microseconds */
    double Primary, Secondary; /* the .CFG's ratings (1999 form; 1 otherwise) */
    int32_t PsFlag;            /* 1 "P": the data file holds primary values; 2 "S" */
    int32_t RatioKnown;        /* 1 when Ratio comes from a rating, 0 when it is 1 for want of one */
    double Ratio;              /* primary per secondary value: the .CFG's ratings where the data
                                  file holds primary values (those come back, in CfgUnit), else the
                                  transformer ratio of the channel's configuration unit (base
                                  units, V per V and A per A), else the .CFG's ratings */
    int32_t UnitNumber;        /* 1-based unit of the recorder configuration it belongs to, or 0 */
    int32_t UnitRole;          /* VELKORN_ROLE_* */
    int32_t UnitPhase;         /* 0..3 (A, B, C, fourth) within that role */
    int32_t VoltageGroup;      /* id of the voltage group of a bus voltage, else 0 */
    char UnitName[40];         /* that unit's name, GBK, NUL-terminated */
    int32_t InitialState;      /* a status channel's state at the first sample */
    char CfgUnit[16];          /* the unit as written on the .CFG line */
    char PrimaryUnit[16];      /* the unit of the primary values: CfgUnit where the data file
                                  holds primary values, else Unit */
    uint8_t Reserved[512 - 452];
} VelkornChannelInfo;

#define VELKORN_SEGMENT_INFO_SIZE 32
typedef struct VelkornSegmentInfo {
    uint32_t StructSize;
    int32_t Rate;  /* samples per second */
    int32_t Count; /* samples in the segment */
    int32_t First; /* 0-based first and last sample of the recording */
    int32_t Last;
    uint8_t Reserved[32 - 20];
} VelkornSegmentInfo;

/* A monitored unit of the recorder configuration: its channels and transformer ratios. */
#define VELKORN_UNIT_INFO_SIZE 128
typedef struct VelkornUnitInfo {
    uint32_t StructSize;
    int32_t Number;             /* 1-based, as the analysis numbers the units */
    char Name[40];              /* GBK, NUL-terminated */
    int32_t Kind;               /* the unit kind code of the configuration */
    int32_t CurrentChannels[4]; /* 1-based analog channel numbers of Ia, Ib, Ic, fourth; 0 none */
    int32_t VoltageChannels[4]; /* of Ua, Ub, Uc, fourth of its bus; 0 none */
    double CtRatio;             /* primary / secondary in base units (A per A) */
    double VtRatio;             /* V per V; 1 without a bus */
    double LengthKm;
    uint8_t Reserved[128 - 108];
} VelkornUnitInfo;
#pragma pack(pop)

/* Reads the recording named by cfgPath (.CFG or .cff) as the analysis does and returns it in
 * *recording (null on failure). The status is that of the failing reader (VELKORN_E_OPEN, ...);
 * a recording without a recorder configuration opens (UnitCount 0, units as read). */
VELKORN_API int32_t VELKORN_CALL Velkorn_OpenRecording(const char* cfgPath, VelkornRecording** recording);
/* Reads only the .CFG (or a .cff's CFG section): its header and channel table, as
 * Velkorn_OpenRecording gives them, without a data file and without a recorder configuration
 * (SampleCount 0, UnitCount 0; the segments are the .CFG's sampling-rate table). For a caller
 * that describes a recording's channels, such as a tool writing its configuration. */
VELKORN_API int32_t VELKORN_CALL Velkorn_OpenRecordingHeader(const char* cfgPath,
                                                             VelkornRecording** recording);
/* Releases a recording; null is allowed. */
VELKORN_API void VELKORN_CALL Velkorn_CloseRecording(VelkornRecording* recording);
VELKORN_API int32_t VELKORN_CALL Velkorn_GetRecordingInfo(const VelkornRecording* recording,
                                                          VelkornRecordingInfo* info);
VELKORN_API int32_t VELKORN_CALL Velkorn_GetChannelInfo(const VelkornRecording* recording, int32_t channel,
                                                        VelkornChannelInfo* info);
VELKORN_API int32_t VELKORN_CALL Velkorn_GetSegmentInfo(const VelkornRecording* recording, int32_t segment,
                                                        VelkornSegmentInfo* info);
VELKORN_API int32_t VELKORN_CALL Velkorn_GetUnitInfo(const VelkornRecording* recording, int32_t unit,
                                                     VelkornUnitInfo* info);
/* The time axis: ms after the first sample's time stamp, SampleCount values, into buffer
 * (capacity elements of elementType). VELKORN_E_ARGUMENT when it holds fewer. */
VELKORN_API int32_t VELKORN_CALL Velkorn_ReadTimes(const VelkornRecording* recording, int32_t elementType,
                                                   void* buffer, int32_t capacity);
/* One channel's SampleCount values (which: VELKORN_VALUES_*; a status channel's states, the
 * same either way) into buffer of capacity elements of elementType; a channel the data file
 * left short reads as 0 past its samples. VELKORN_E_ARGUMENT when the buffer holds fewer. */
VELKORN_API int32_t VELKORN_CALL Velkorn_ReadChannel(const VelkornRecording* recording, int32_t channel,
                                                     int32_t which, int32_t elementType, void* buffer,
                                                     int32_t capacity);

/* The fundamental phasor of one analog channel over the cycle that starts at sample (0-based;
 * the cycle's samples all in one sampling segment of at least five samples per cycle), by the
 * analysis's one-cycle phasor filter at the analysed frequency: its RMS value in *rms (which:
 * VELKORN_VALUES_*) and its angle in *angleDeg, in degrees in (-180, 180], referred to 0 ms of
 * the time axis (the angle turned back by the analysed frequency over the time from 0 ms to
 * the sample the filter's angle refers to), so that phasors of any two cycles of one steady wave
 * have the same angle. VELKORN_E_ARGUMENT for a status channel, a channel or sample out of
 * range, a cycle that does not fit in its segment, or a null output. */
VELKORN_API int32_t VELKORN_CALL Velkorn_ReadPhasor(const VelkornRecording* recording, int32_t channel,
                                                    int32_t which, int32_t sample, double* rms,
                                                    double* angleDeg);

/* The file beside a recording with another extension, as the library names it: same folder and
 * base name, the extension as given (".dat", ".inf", ".ext", ".dmf", ".rpt", ".txt", ".xml");
 * with existing 1, the file of that name that exists in any letter case of its extension, as the
 * library finds the files it reads (the formed name when none does). Returns the length written
 * (without the NUL), or -VELKORN_E_ARGUMENT for a path that ends neither in .CFG nor in .cff (in
 * any case) or a buffer too small. */
VELKORN_API int32_t VELKORN_CALL Velkorn_CompanionPath(const char* cfgPath, const char* extension,
                                                       int32_t existing, char* buffer, int32_t capacity);
/* The .ddt file of a double-ended location: beside the local recording (besideRemote 0, equal
 * rates) or the remote one (1, different rates). Returns as Velkorn_CompanionPath. */
VELKORN_API int32_t VELKORN_CALL Velkorn_DdtPath(const char* localCfgPath, const char* remoteCfgPath,
                                                 int32_t besideRemote, char* buffer, int32_t capacity);

/* Event kinds (VelkornEvent.Kind). */
#define VELKORN_EVENT_FAULT_START 1    /* the first fault's start */
#define VELKORN_EVENT_REPEATED_FAULT 2 /* a later fault's start (a reclosure onto a fault) */
#define VELKORN_EVENT_FAULT_END 3      /* the fault's end: its superimposed current gone */
#define VELKORN_EVENT_CURRENT_INTERRUPTED                                                     \
    4                                     /* the line's current stopped at the fault end (the \
                                             report's breaker line without a contact) */
#define VELKORN_EVENT_PROTECTION_TRIP 5   /* a trip contact; Phases from the contacts */
#define VELKORN_EVENT_BREAKER_OPERATION 6 /* a breaker position contact changed; Phases its poles */
#define VELKORN_EVENT_RECLOSURE 7         /* the reclose command contact */
/* Event flags. */
#define VELKORN_EVENT_FLAG_THREE_POLE 0x1 /* a protection trip by the three-phase trip contact */

/* Where a located fault lies (VelkornAnalysisInfo.FaultSide). */
#define VELKORN_SIDE_NONE 0 /* on the line, or nothing located */
#define VELKORN_SIDE_BEYOND_FAR_BUS 1
#define VELKORN_SIDE_BEHIND_RELAY 2

#define VELKORN_EVENT_SIZE 64
#pragma pack(push, 4)
typedef struct VelkornEvent {
    uint32_t StructSize;
    int32_t Kind;      /* VELKORN_EVENT_* */
    int32_t Fault;     /* 1-based number of the fault the event belongs to (a reclosure onto a
                          fault: that fault's); 0 before any fault */
    int32_t Segment;   /* 0-based sampling segment */
    int32_t Sample;    /* 0-based sample of the recording */
    double TimeMs;     /* ms after the recording's time zero (the report line shows it to a
                          tenth) */
    int32_t Phases;    /* trips and breakers: trip-phase code as FaultSummary.TripPhases (A = 8,
                          B = 4, C = 2); 0 when the report names none */
    int32_t FaultType; /* fault starts: the fault-type code once classified, else 0 */
    int32_t Channel;   /* 0-based channel of the contact that gave the event, -1 none */
    int32_t State;     /* that contact's state after the change */
    int32_t Flags;     /* VELKORN_EVENT_FLAG_* */
    uint8_t Reserved[64 - 48];
} VelkornEvent;

/* A state change of a status channel. */
#define VELKORN_SWITCH_CHANGE_SIZE 32
typedef struct VelkornSwitchChange {
    uint32_t StructSize;
    int32_t Channel; /* 0-based channel of the recording (a status channel) */
    int32_t Sample;  /* 0-based sample at which the new state starts */
    int32_t State;   /* the new state */
    double TimeMs;   /* ms after the recording's time zero */
    int32_t Segment; /* 0-based sampling segment of the sample */
    uint8_t Reserved[32 - 28];
} VelkornSwitchChange;

/* What an analysis is asked to do: the arguments of Velkorn_UseIOFlag_MSG_RWRPT, and where the
 * records go (each may be null). */
#define VELKORN_ANALYSIS_REQUEST_SIZE 96
typedef struct VelkornAnalysisRequest {
    uint32_t StructSize;
    const char* CfgPath;
    int32_t Flags;
    int32_t UnitNumber;
    int32_t UseWindow;
    int32_t WindowStart;
    int32_t WindowEnd;
    int32_t StatusSearchMode;
    int32_t AppendReport;
    VelkornProgressTarget Progress;
    void* Summary;          /* 186 bytes, or null */
    void* BriefRecord;      /* 842 bytes, or null */
    int32_t LocationCurves; /* 1: keep each location method's distance over each located fault
                               (Velkorn_GetLocationCurve); the methods then form their distances
                               over the whole fault, not only over their window */
    uint8_t Reserved[96 - 36 - 4 * sizeof(void*)];
} VelkornAnalysisRequest;

typedef struct VelkornAnalysis VelkornAnalysis;

#define VELKORN_ANALYSIS_INFO_SIZE 384
typedef struct VelkornAnalysisInfo {
    uint32_t StructSize;
    int32_t Status;   /* the status the analysis returned */
    int32_t Analysed; /* 1 when a recorder configuration was read and the analysis ran */
    int32_t EventCount;
    int32_t SwitchChangeCount;
    int32_t FaultSide;  /* VELKORN_SIDE_* */
    int32_t NotLocated; /* 1 when a classified fault's loop carried too little current */
    int32_t Reserved0;
    double AnalysedFrequencyHz;
    char StartReason[256];        /* the report's start-reason sentence, GBK, NUL-terminated; empty
                                     when the report states none */
    int32_t EvolutionFirstType;   /* an evolving fault's first fault-type code, 0 for none */
    int32_t EvolutionLaterType;   /* the type it evolved into */
    double EvolutionMs;           /* when it did, ms after the recording's time zero */
    double EvolutionAfterStartMs; /* and ms after the fault start */
    int32_t CrossCountryLoop[2];  /* a possible cross-country fault's two ground loops (the
                                     fault-type codes of AN, BN, CN), 0 for none */
    double CrossCountryKm[2];     /* each ground loop's distance */
    int32_t CycleReferenceKnown;  /* 1 when the cycle before the first fault was read */
    double CycleReferenceDeg[3];  /* the pre-fault Ua's angle carried (at the line frequency) to
                                     the positions of the brief record's CycBefort, Cyc1After and
                                     Cyc2After: a block's angle less its entry is referred to the
                                     pre-fault Ua */
    int32_t LocationCurveCount;   /* curves kept (VelkornAnalysisRequest.LocationCurves) */
    uint8_t Reserved[384 - 376];
} VelkornAnalysisInfo;

/* A location method's distance over a located fault: one point a sample from the fault start to
 * its end, point k the distance of the one-cycle phasor window that ends at recording sample
 * FirstSample + k (the earliest sample it could be known), in km, NaN where the fault loop gives
 * none; corrected for the line's charging current as the method's distance is. The method's
 * distance is the mean of the finite points in [WindowBegin, WindowEnd) (with that correction:
 * the corrected mean of the points before it). */
#define VELKORN_LOCATION_CURVE_SIZE 64
typedef struct VelkornLocationCurve {
    uint32_t StructSize;
    char Method[12];     /* "A", "B" (line units), "C" (units with two phase currents); ASCII */
    int32_t Fault;       /* 1-based fault number of the analysis */
    int32_t Unit;        /* 0-based unit */
    int32_t Segment;     /* 0-based sampling segment */
    int32_t FirstSample; /* 0-based recording sample of point 0 */
    int32_t PointCount;
    int32_t WindowBegin; /* the points the method averaged */
    int32_t WindowEnd;
    int32_t Reserved0;
    double DistanceKm; /* the method's distance of the fault */
    uint8_t Reserved[64 - 56];
} VelkornLocationCurve;
#pragma pack(pop)

/* Runs the single-ended analysis of request (the same stages, files and records as the other
 * exports) and hands back its findings in *analysis, also when the analysis failed (its Status
 * says so); null only when the request is unusable (VELKORN_E_ARGUMENT) or memory is exhausted.
 * Returns the analysis's status. */
VELKORN_API int32_t VELKORN_CALL Velkorn_Analyse(const VelkornAnalysisRequest* request,
                                                 VelkornAnalysis** analysis);
VELKORN_API void VELKORN_CALL Velkorn_CloseAnalysis(VelkornAnalysis* analysis);
VELKORN_API int32_t VELKORN_CALL Velkorn_GetAnalysisInfo(const VelkornAnalysis* analysis,
                                                         VelkornAnalysisInfo* info);
VELKORN_API int32_t VELKORN_CALL Velkorn_GetEvent(const VelkornAnalysis* analysis, int32_t index,
                                                  VelkornEvent* event);
VELKORN_API int32_t VELKORN_CALL Velkorn_GetSwitchChange(const VelkornAnalysis* analysis, int32_t index,
                                                         VelkornSwitchChange* change);
/* The location estimates of the analysis's first fault (as AnalysisCOMTRADE_Estimates gives them;
 * count 0 when none). */
VELKORN_API int32_t VELKORN_CALL Velkorn_GetLocationEstimates(const VelkornAnalysis* analysis,
                                                              VelkornLocationEstimates* estimates);
/* Curve index (0 .. LocationCurveCount - 1): its description, and its points first ..
 * first + count - 1 into km. VELKORN_E_ARGUMENT for an index or points out of range or a null
 * output. */
VELKORN_API int32_t VELKORN_CALL Velkorn_GetLocationCurve(const VelkornAnalysis* analysis, int32_t index,
                                                          VelkornLocationCurve* curve);
VELKORN_API int32_t VELKORN_CALL Velkorn_ReadLocationCurve(const VelkornAnalysis* analysis, int32_t index,
                                                           int32_t first, int32_t count, double* km);

#ifdef __cplusplus
}
#endif

#endif /* VELKORN_H */
