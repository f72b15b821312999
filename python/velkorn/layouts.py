"""The growable structures of the data exports, laid out as the public header declares them
(4-byte packing, each opening with its size), with their sizes checked against the header's."""

import ctypes

_i32 = ctypes.c_int32
_f64 = ctypes.c_double


class RecordTime(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("year", ctypes.c_uint16), ("month", ctypes.c_uint8), ("day", ctypes.c_uint8),
                ("hour", ctypes.c_uint8), ("minute", ctypes.c_uint8), ("second", ctypes.c_uint8),
                ("millisecond", ctypes.c_uint16)]


class RecordingInfo(ctypes.Structure):
    _pack_ = 4
    _fields_ = [("StructSize", ctypes.c_uint32), ("ChannelCount", _i32), ("AnalogCount", _i32),
                ("StatusCount", _i32), ("SampleCount", _i32), ("SegmentCount", _i32), ("UnitCount", _i32),
                ("RevisionYear", _i32), ("LineFrequencyHz", _f64), ("AnalysedFrequencyHz", _f64),
                ("TimeZero", RecordTime), ("TriggerTime", RecordTime), ("Reserved0", ctypes.c_uint8 * 2),
                ("TimeZeroMicrosecond", _i32), ("TriggerMicrosecond", _i32), ("TimeMultiplier", _f64),
                ("Station", ctypes.c_char * 64), ("RecorderId", ctypes.c_char * 64), ("FileType", ctypes.c_char * 16),
                ("HasConfiguration", _i32), ("TriggerMs", _f64), ("TextEncoding", _i32),
                ("Reserved", ctypes.c_uint8 * 12)]


class ChannelInfo(ctypes.Structure):
    _pack_ = 4
    _fields_ = [("StructSize", ctypes.c_uint32), ("Index", _i32), ("Number", _i32), ("Kind", _i32),
                ("Name", ctypes.c_char * 128), ("Phase", ctypes.c_char * 16), ("Circuit", ctypes.c_char * 128),
                ("Unit", ctypes.c_char * 16), ("A", _f64), ("B", _f64), ("Skew", _f64), ("Primary", _f64),
                ("Secondary", _f64), ("PsFlag", _i32), ("RatioKnown", _i32), ("Ratio", _f64), ("UnitNumber", _i32),
                ("UnitRole", _i32), ("UnitPhase", _i32), ("VoltageGroup", _i32), ("UnitName", ctypes.c_char * 40),
                ("InitialState", _i32), ("CfgUnit", ctypes.c_char * 16), ("PrimaryUnit", ctypes.c_char * 16),
                ("Reserved", ctypes.c_uint8 * 60)]


class SegmentInfo(ctypes.Structure):
    _pack_ = 4
    _fields_ = [("StructSize", ctypes.c_uint32), ("Rate", _i32), ("Count", _i32), ("First", _i32), ("Last", _i32),
                ("Reserved", ctypes.c_uint8 * 12)]


class UnitInfo(ctypes.Structure):
    _pack_ = 4
    _fields_ = [("StructSize", ctypes.c_uint32), ("Number", _i32), ("Name", ctypes.c_char * 40), ("Kind", _i32),
                ("CurrentChannels", _i32 * 4), ("VoltageChannels", _i32 * 4), ("CtRatio", _f64), ("VtRatio", _f64),
                ("LengthKm", _f64), ("Reserved", ctypes.c_uint8 * 20)]


class Event(ctypes.Structure):
    _pack_ = 4
    _fields_ = [("StructSize", ctypes.c_uint32), ("Kind", _i32), ("Fault", _i32), ("Segment", _i32), ("Sample", _i32),
                ("TimeMs", _f64), ("Phases", _i32), ("FaultType", _i32), ("Channel", _i32), ("State", _i32),
                ("Flags", _i32), ("Reserved", ctypes.c_uint8 * 16)]


class SwitchChange(ctypes.Structure):
    _pack_ = 4
    _fields_ = [("StructSize", ctypes.c_uint32), ("Channel", _i32), ("Sample", _i32), ("State", _i32),
                ("TimeMs", _f64), ("Segment", _i32), ("Reserved", ctypes.c_uint8 * 4)]


class AnalysisRequest(ctypes.Structure):
    _pack_ = 4
    _fields_ = [("StructSize", ctypes.c_uint32), ("CfgPath", ctypes.c_char_p), ("Flags", _i32), ("UnitNumber", _i32),
                ("UseWindow", _i32), ("WindowStart", _i32), ("WindowEnd", _i32), ("StatusSearchMode", _i32),
                ("AppendReport", _i32), ("Progress", ctypes.c_void_p), ("Summary", ctypes.c_void_p),
                ("BriefRecord", ctypes.c_void_p), ("LocationCurves", _i32),
                ("Reserved", ctypes.c_uint8 * (96 - 36 - 4 * ctypes.sizeof(ctypes.c_void_p)))]


class AnalysisInfo(ctypes.Structure):
    _pack_ = 4
    _fields_ = [("StructSize", ctypes.c_uint32), ("Status", _i32), ("Analysed", _i32), ("EventCount", _i32),
                ("SwitchChangeCount", _i32), ("FaultSide", _i32), ("NotLocated", _i32), ("Reserved0", _i32),
                ("AnalysedFrequencyHz", _f64), ("StartReason", ctypes.c_char * 256),
                ("EvolutionFirstType", _i32), ("EvolutionLaterType", _i32), ("EvolutionMs", _f64),
                ("EvolutionAfterStartMs", _f64), ("CrossCountryLoop", _i32 * 2), ("CrossCountryKm", _f64 * 2),
                ("CycleReferenceKnown", _i32), ("CycleReferenceDeg", _f64 * 3), ("LocationCurveCount", _i32),
                ("Reserved", ctypes.c_uint8 * 8)]


class LocationCurve(ctypes.Structure):
    _pack_ = 4
    _fields_ = [("StructSize", ctypes.c_uint32), ("Method", ctypes.c_char * 12), ("Fault", _i32), ("Unit", _i32),
                ("Segment", _i32), ("FirstSample", _i32), ("PointCount", _i32), ("WindowBegin", _i32),
                ("WindowEnd", _i32), ("Reserved0", _i32), ("DistanceKm", _f64), ("Reserved", ctypes.c_uint8 * 8)]


# The sizes the header states (VELKORN_*_SIZE).
for _layout, _size in ((RecordingInfo, 256), (ChannelInfo, 512), (SegmentInfo, 32), (UnitInfo, 128), (Event, 64),
                       (SwitchChange, 32), (AnalysisRequest, 96), (AnalysisInfo, 384), (LocationCurve, 64)):
    assert ctypes.sizeof(_layout) == _size, (_layout.__name__, ctypes.sizeof(_layout))


def sized(layout):
    """A zeroed structure whose size field says its size."""
    value = layout()
    value.StructSize = ctypes.sizeof(layout)
    return value


def text(field):
    """A GBK text field of the header as str."""
    return field.decode("gbk", errors="replace")


# Status codes and selectors of the header.
E_ARGUMENT = 1010
VALUES_SECONDARY, VALUES_PRIMARY = 0, 1
FLOAT32, FLOAT64 = 0, 1
CHANNEL_STATUS = -1
EVENT_KINDS = {1: "fault start", 2: "repeated fault", 3: "fault end", 4: "current interrupted",
               5: "protection trip", 6: "breaker operation", 7: "reclosure"}
EVENT_FLAG_THREE_POLE = 0x1
FAULT_SIDES = {1: "beyond the far bus", 2: "behind the relay"}
