"""A recording as the library reads it: its channel table, segments and time axis, and every
channel's values, read by the library's own readers with the analysis's scaling.

    rec = velkorn.read("/data/REC001.CFG")
    rec.analog_channel_ids, rec.frequency, rec.start_timestamp, rec.trigger_timestamp
    rec.time            # seconds after the recording's time zero, one per sample
    rec.analog          # channels × samples (numpy float32), secondary values as analysed
    rec.status          # channels × samples (numpy uint8)
    rec.to_dataframe()

The names are those users of the common Python COMTRADE readers know. With numpy absent the
arrays are plain lists (of lists). Each channel's values are copied once, by the library,
straight into the array's row.
"""

import ctypes
import datetime
from array import array

from . import layouts as L
from .analysis import encode_path
from .library import load_library
from .status import VelkornError

try:
    import numpy
except ImportError:  # the package works without numpy, with lists
    numpy = None

_PHASES = ("A", "B", "C", "N")


class Channel:
    """One channel of the table: the .CFG's fields and where the recorder configuration puts it.

    ``index`` (0-based in the table), ``number`` (as written on its .CFG line: the analog
    channel number of an analog channel), ``name``, ``phase``, ``circuit`` (ccbm), ``unit`` (of
    the secondary values), ``cfg_unit`` (as written), ``primary_unit``, ``kind`` ("voltage",
    "current", "status", ...), ``a``, ``b``, ``skew``, ``primary``, ``secondary``, ``ps`` ("P" or
    "S"), ``ratio`` (primary per secondary value) and ``ratio_known``, ``unit_number`` (1-based
    unit of the recorder configuration, 0 none), ``unit_name``, ``unit_role`` ("current",
    "voltage" or None), ``unit_phase`` ("A", "B", "C", "N" or None), ``voltage_group``,
    ``initial_state`` (status channels).
    """

    _KINDS = {-1: "status", 0: "other", 1: "voltage", 2: "current", 7: "power", 10: "impedance"}

    def __init__(self, info):
        self.index = info.Index
        self.number = info.Number
        self.name = L.text(info.Name)
        self.phase = L.text(info.Phase)
        self.circuit = L.text(info.Circuit)
        self.unit = L.text(info.Unit)
        self.cfg_unit = L.text(info.CfgUnit)
        self.primary_unit = L.text(info.PrimaryUnit)
        self.kind = self._KINDS.get(info.Kind, str(info.Kind))
        self.a, self.b, self.skew = info.A, info.B, info.Skew
        self.primary, self.secondary = info.Primary, info.Secondary
        self.ps = "P" if info.PsFlag == 1 else "S"
        self.ratio, self.ratio_known = info.Ratio, bool(info.RatioKnown)
        self.unit_number = info.UnitNumber
        self.unit_name = L.text(info.UnitName)
        self.unit_role = {1: "current", 2: "voltage"}.get(info.UnitRole)
        self.unit_phase = _PHASES[info.UnitPhase] if self.unit_role else None
        self.voltage_group = info.VoltageGroup
        self.initial_state = info.InitialState

    def __repr__(self):
        return "<Channel %d %r %s>" % (self.number, self.name, self.kind)


def _timestamp(time, microsecond, offset_ms=0.0):
    try:
        start = datetime.datetime(time.year, time.month, time.day, time.hour, time.minute, time.second,
                                  time.millisecond * 1000 + microsecond)
    except ValueError:
        return None
    return start + datetime.timedelta(milliseconds=offset_ms)


class Recording:
    """What ``read`` returns; see the module's description for the arrays."""

    def __init__(self, cfg_path, values):
        self.cfg_path = cfg_path
        self.values = values
        self.analog = self.status = self.time = None

    @property
    def analog_channel_ids(self):
        return [c.name for c in self.analog_channels]

    @property
    def status_channel_ids(self):
        return [c.name for c in self.status_channels]

    @property
    def analog_phases(self):
        return [c.phase for c in self.analog_channels]

    @property
    def analog_units(self):
        return [c.primary_unit if self.values == "primary" else c.unit for c in self.analog_channels]

    def to_dataframe(self):
        """The samples as a pandas DataFrame: a column "time" (seconds), then one column per
        analog and per status channel under its name."""
        import pandas

        columns = {"time": self.time}
        names = ["time"]
        for k, channel in enumerate(self.analog_channels):
            columns[("a", k)] = self.analog[k]
            names.append(channel.name)
        for k, channel in enumerate(self.status_channels):
            columns[("s", k)] = self.status[k]
            names.append(channel.name)
        frame = pandas.DataFrame(columns)
        frame.columns = names
        return frame

    def __repr__(self):
        return "<Recording %s: %d analog, %d status, %d samples>" % (
            self.cfg_path, self.analog_count, self.status_count, self.total_samples)


def _read_rows(lib, handle, channels, which, count, dtype):
    """The channels' values, one row each, each written by the library into its row."""
    if numpy is not None:
        rows = numpy.empty((len(channels), count), dtype=numpy.float32 if dtype is None else dtype)
        # Float rows are written by the library in place; other rows take the values of one
        # scratch row, converted as they are stored.
        scratch = rows if dtype is None else numpy.empty((1, count), dtype=numpy.float32)
        for k, channel in enumerate(channels):
            target = scratch[k if dtype is None else 0]
            status = lib.Velkorn_ReadChannel(handle, channel.index, which, L.FLOAT32, target.ctypes.data, count)
            if status:
                raise VelkornError(status, [])
            if dtype is not None:
                rows[k] = target
        return rows
    out = []
    buffer = array("f", bytes(4 * count))
    address = buffer.buffer_info()[0]
    for channel in channels:
        status = lib.Velkorn_ReadChannel(handle, channel.index, which, L.FLOAT32, address, count)
        if status:
            raise VelkornError(status)
        out.append(buffer.tolist() if dtype is None else [int(v) & 0xFF for v in buffer])
    return out


def read(cfg_path, values="secondary", *, library=None):
    """Reads the recording named by its .CFG (or .cff) file as the analysis reads it.

    values: "secondary" (the values the analysis reads) or "primary" (times each channel's
    ratio). Raises ``VelkornError`` with the library's status when it cannot be read.
    """
    if values not in ("secondary", "primary"):
        raise ValueError("values must be 'secondary' or 'primary', not %r" % (values,))
    lib = load_library(library)
    raw, path = encode_path(cfg_path)
    handle = ctypes.c_void_p()
    status = lib.Velkorn_OpenRecording(raw, ctypes.byref(handle))
    if status:
        raise VelkornError(status, [path])
    try:
        rec = Recording(path, values)
        info = L.sized(L.RecordingInfo)
        lib.Velkorn_GetRecordingInfo(handle, ctypes.byref(info))
        rec.station_name = L.text(info.Station)
        rec.rec_dev_id = L.text(info.RecorderId)
        rec.rev_year = info.RevisionYear
        rec.frequency = info.LineFrequencyHz
        rec.analysed_frequency = info.AnalysedFrequencyHz
        rec.ft = L.text(info.FileType)
        rec.timemult = info.TimeMultiplier
        rec.total_samples = n = info.SampleCount
        rec.analog_count, rec.status_count = info.AnalogCount, info.StatusCount
        rec.has_configuration = bool(info.HasConfiguration)
        # The encoding the .CFG's texts were written in (the names above are decoded from GBK).
        rec.text_encoding = ("GBK", "UTF-8", "CP1251", "Latin-1")[info.TextEncoding] \
            if 0 <= info.TextEncoding <= 3 else "GBK"
        rec.time_zero = _timestamp(info.TimeZero, info.TimeZeroMicrosecond)
        rec.trigger_timestamp = _timestamp(info.TriggerTime, info.TriggerMicrosecond)
        rec.trigger_time = info.TriggerMs / 1000.0  # on the time axis, seconds

        channels = []
        for k in range(info.ChannelCount):
            ci = L.sized(L.ChannelInfo)
            lib.Velkorn_GetChannelInfo(handle, k, ctypes.byref(ci))
            channels.append(Channel(ci))
        rec.analog_channels = channels[: info.AnalogCount]
        rec.status_channels = channels[info.AnalogCount :]
        rec.segments = []
        for k in range(info.SegmentCount):
            si = L.sized(L.SegmentInfo)
            lib.Velkorn_GetSegmentInfo(handle, k, ctypes.byref(si))
            rec.segments.append({"rate": si.Rate, "count": si.Count, "first": si.First, "last": si.Last})
        rec.sample_rates = [(s["rate"], s["last"] + 1) for s in rec.segments]
        rec.units = []
        for k in range(info.UnitCount):
            ui = L.sized(L.UnitInfo)
            lib.Velkorn_GetUnitInfo(handle, k, ctypes.byref(ui))
            rec.units.append({"number": ui.Number, "name": L.text(ui.Name), "kind": ui.Kind,
                              "currentChannels": [c for c in ui.CurrentChannels if c],
                              "voltageChannels": [c for c in ui.VoltageChannels if c],
                              "ctRatio": ui.CtRatio, "vtRatio": ui.VtRatio, "lengthKm": ui.LengthKm})

        if numpy is not None:
            times = numpy.empty(n, dtype=numpy.float64)
            lib.Velkorn_ReadTimes(handle, L.FLOAT64, times.ctypes.data, n)
            rec.time = times / 1000.0
        else:
            times = array("d", bytes(8 * n))
            lib.Velkorn_ReadTimes(handle, L.FLOAT64, times.buffer_info()[0], n)
            rec.time = [t / 1000.0 for t in times]
        which = L.VALUES_PRIMARY if values == "primary" else L.VALUES_SECONDARY
        rec.analog = _read_rows(lib, handle, rec.analog_channels, which, n, None)
        rec.status = _read_rows(lib, handle, rec.status_channels, L.VALUES_SECONDARY, n,
                                numpy.uint8 if numpy is not None else int)
        first = rec.time[0] if n else 0.0
        rec.start_timestamp = _timestamp(info.TimeZero, info.TimeZeroMicrosecond, first * 1000.0)
        return rec
    finally:
        lib.Velkorn_CloseRecording(handle)
