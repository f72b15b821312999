"""The two records the library copies to its caller, decoded field by field.

Both are byte-packed and little-endian: the 186-byte fault summary and the 842-byte brief
record. Every field keeps the record's own name. Texts are NUL-terminated GBK and come back as
``str``; the brief record's ``FileName`` is the path as the caller passed it, so it is decoded
the way the path was encoded (the file system's encoding). The packed date-times come back as
``datetime`` (``None`` when all zero or no valid date). The cycle blocks come back as tuples of
16 floats: RMS and angle in degrees of Ia, Ib, Ic, I0, Ua, Ub, Uc, U0.
"""

import datetime
import os
import struct

FAULT_SUMMARY_SIZE = 186
BRIEF_RECORD_SIZE = 842

# Year, month, day, hour, minute, second, millisecond: the packed 9-byte date-time.
_TIME = "HBBBBBH"


def _text(values):
    return values[0].split(b"\0", 1)[0].decode("gbk", errors="replace")


def _path(values):
    return os.fsdecode(values[0].split(b"\0", 1)[0])


def _time(values):
    year, month, day, hour, minute, second, millisecond = values
    try:
        moment = datetime.datetime(year, month, day, hour, minute, second)
    except ValueError:
        return None
    return moment + datetime.timedelta(milliseconds=millisecond)


def _number(values):
    return values[0]


def _raw(values):
    return values[0]


def _series(values):
    return tuple(values)


# (field, struct code, decoder), in record order.
FAULT_SUMMARY_LAYOUT = (
    ("UnitName", "64s", _text),
    ("TriggerTime", _TIME, _time),
    ("FaultTypeCode", "i", _number),
    ("Distance", "d", _number),
    ("TripPhases", "H", _number),
    ("RecloseDelay", "i", _number),
    ("RepeatedFault", "i", _number),
    ("Reserved", "64s", _raw),
    ("RepeatedFaultTime", _TIME, _time),
    ("RepeatedFaultTypeCode", "i", _number),
    ("RepeatedDistance", "d", _number),
    ("RepeatedTripPhases", "H", _number),
    ("ThirdFaultTypeCode", "i", _number),
)

BRIEF_RECORD_LAYOUT = (
    ("SubStation", "32s", _text),
    ("Recorder", "32s", _text),
    ("Bay", "32s", _text),
    ("FileName", "256s", _path),
    ("StartTime", _TIME, _time),
    ("FaultSample", "i", _number),
    ("RET", "d", _number),
    ("Duration", "d", _number),
    ("FPT", "8s", _text),
    ("Phrase", "8s", _text),
    ("Grounded", "B", _number),
    ("JPT", "8s", _text),
    ("Position", "d", _number),
    ("Range", "16s", _text),
    ("CHZ", "B", _number),
    ("CHZTime", "d", _number),
    ("Breaker", "B", _number),
    ("DIG", "B", _number),
    ("Result", "B", _number),
    ("FaultI", "d", _number),
    ("FaultU", "d", _number),
    ("CycBefort", "16d", _series),
    ("Cyc1After", "16d", _series),
    ("Cyc2After", "16d", _series),
)

FAULT_SUMMARY_FIELDS = tuple(name for name, _, _ in FAULT_SUMMARY_LAYOUT)
BRIEF_RECORD_FIELDS = tuple(name for name, _, _ in BRIEF_RECORD_LAYOUT)
# The fields that hold one integer.
INTEGER_FIELDS = frozenset(
    name for name, code, _ in FAULT_SUMMARY_LAYOUT + BRIEF_RECORD_LAYOUT if code in ("i", "H", "B")
)


class _Record:
    """Unpacks one record image by its layout."""

    def __init__(self, layout, size):
        self.layout = layout
        self.struct = struct.Struct("<" + "".join(code for _, code, _ in layout))
        # How many unpacked values each field spans.
        self.counts = [len(struct.unpack("<" + code, bytes(struct.calcsize("<" + code)))) for _, code, _ in layout]
        if self.struct.size != size:
            raise AssertionError("record layout is %d bytes, not %d" % (self.struct.size, size))

    def decode(self, image):
        values = self.struct.unpack(bytes(image))
        fields = {}
        at = 0
        for (name, _, decoder), count in zip(self.layout, self.counts):
            fields[name] = decoder(values[at : at + count])
            at += count
        return fields


_FAULT_SUMMARY = _Record(FAULT_SUMMARY_LAYOUT, FAULT_SUMMARY_SIZE)
_BRIEF_RECORD = _Record(BRIEF_RECORD_LAYOUT, BRIEF_RECORD_SIZE)


def decode_fault_summary(image):
    """The fields of a 186-byte fault summary image, by name."""
    return _FAULT_SUMMARY.decode(image)


def decode_brief_record(image):
    """The fields of an 842-byte brief record image, by name."""
    return _BRIEF_RECORD.decode(image)
