"""Single-ended analysis of one recording: the call, and the result with every record field."""

import ctypes
import os

from .companions import CONFIGURATION_EXTENSIONS, companion_path, find_companion, link_recording
from .encoding import cfg_encoding, check_encoding
from .estimates import LOCATION_ESTIMATES_SIZE, decode_location_estimates
from . import layouts as L
from .library import load_library
from .names import FLAG_METHOD_A, FLAG_METHOD_B, fault_type_name, method_name
from .records import (
    BRIEF_RECORD_FIELDS,
    BRIEF_RECORD_SIZE,
    FAULT_SUMMARY_SIZE,
    decode_brief_record,
    decode_fault_summary,
)
from .status import OK, VelkornError, status_text
from .story import cycle_phasors, fault_story, record_notes, verdict


_INT32_MIN, _INT32_MAX = -(2**31), 2**31 - 1


def _int32(name, value, low=_INT32_MIN, high=2**32 - 1):
    if not isinstance(value, int) or isinstance(value, bool) or not low <= value <= high:
        raise ValueError("%s must be an integer from %d to %d, not %r" % (name, low, high, value))
    return value - 2**32 if value > _INT32_MAX else value


def check_options(unit=0, flags=FLAG_METHOD_A, window=None, status_search=False, encoding=None):
    """The export arguments of analyse's options, checked: (unit, flags, useWindow, start, end, statusSearch);
    the encoding is checked too (it is no export argument)."""
    check_encoding(encoding)
    unit = _int32("unit", unit, 0, _INT32_MAX)
    flags = _int32("flags", flags)
    # The library takes a flags word without a method bit as method A: refused, as the tool does.
    if not flags & (FLAG_METHOD_A | FLAG_METHOD_B):
        raise ValueError("flags %#x selects no location method: include 0x10 (method A), 0x1 (method B) or both"
                         % (flags & 0xFFFFFFFF))
    if window is None:
        use_window, start, end = 0, 0, 0
    else:
        try:
            start, end = window
        except (TypeError, ValueError):
            raise ValueError("window must be (start, end), not %r" % (window,)) from None
        use_window = 1
        start = _int32("window start", start, _INT32_MIN, _INT32_MAX)
        end = _int32("window end", end, _INT32_MIN, _INT32_MAX)
        if start < 0 or end <= start:
            raise ValueError("window %r holds no sample: start must be 0 or more and end greater than start"
                             % (window,))
    return unit, flags, use_window, start, end, 1 if status_search else 0


def encode_path(path):
    """A path as the NUL-terminated bytes the library takes, and as text."""
    raw = os.fsencode(os.fspath(path))
    if b"\0" in raw:
        raise ValueError("path contains a NUL byte: %r" % (path,))
    return raw, os.fsdecode(raw)


def no_configuration_problem(cfg_path):
    """Why a recording with status 0 was not analysed: no readable recorder configuration (the
    .inf, the .ext and the .dmf, in the order the library tries them)."""
    names = [os.path.basename(companion_path(cfg_path, kind)) for kind in CONFIGURATION_EXTENSIONS]
    expected = "%s or %s" % (", ".join(names[:-1]), names[-1])
    found = [os.path.basename(path) for path in (find_companion(cfg_path, kind) for kind in CONFIGURATION_EXTENSIONS)
             if path is not None]
    if not found:
        return "no recorder configuration beside %s: expected %s" % (cfg_path, expected)
    return "no readable recorder configuration beside %s: %s describe no unit the analysis can use (expected %s)" % (
        cfg_path, " and ".join(found), expected)


class Event:
    """One event the analysis found: ``kind`` ("fault start", "repeated fault", "fault end",
    "current interrupted", "protection trip", "breaker operation", "reclosure"), ``fault``
    (1-based fault number), ``segment`` (0-based sampling segment), ``sample`` (0-based sample of
    the recording), ``time_ms`` (after the recording's time zero), ``phases`` (trip-phase code of
    a trip or breaker event, as ``TripPhases``), ``fault_type`` (fault-type code of a fault start),
    ``channel`` (0-based channel of the contact that gave it, None), ``state`` (that contact's
    state after the change), ``three_pole`` (a trip by the three-phase contact)."""

    __slots__ = ("kind", "fault", "segment", "sample", "time_ms", "phases", "fault_type", "channel", "state",
                 "three_pole")

    def __init__(self, e):
        self.kind = L.EVENT_KINDS.get(e.Kind, str(e.Kind))
        self.fault, self.segment, self.sample, self.time_ms = e.Fault, e.Segment, e.Sample, e.TimeMs
        self.phases, self.fault_type = e.Phases, e.FaultType
        self.channel = e.Channel if e.Channel >= 0 else None
        self.state = e.State
        self.three_pole = bool(e.Flags & L.EVENT_FLAG_THREE_POLE)

    def as_dict(self):
        return {name: getattr(self, name) for name in self.__slots__}

    def __repr__(self):
        return "<Event %s at %.1f ms (sample %d)>" % (self.kind, self.time_ms, self.sample)


class Findings:
    """The findings of an analysis handle, read out before it is closed."""

    def __init__(self, lib, handle):
        info = L.sized(L.AnalysisInfo)
        lib.Velkorn_GetAnalysisInfo(handle, ctypes.byref(info))
        self.analysed = bool(info.Analysed)
        self.events = []
        raw = []
        for k in range(info.EventCount):
            e = L.sized(L.Event)
            lib.Velkorn_GetEvent(handle, k, ctypes.byref(e))
            self.events.append(Event(e))
            raw.append((e.Kind, e.Fault, e.Segment, e.Sample, e.TimeMs, e.Phases, e.FaultType, e.Flags))
        # The first fault as its events tell it (velkorn.story).
        self.fault = fault_story(raw)
        self.switch_changes = []
        for k in range(info.SwitchChangeCount):
            c = L.sized(L.SwitchChange)
            lib.Velkorn_GetSwitchChange(handle, k, ctypes.byref(c))
            self.switch_changes.append({"channel": c.Channel, "sample": c.Sample, "state": c.State,
                                        "time_ms": c.TimeMs, "segment": c.Segment})
        self.start_reason = L.text(info.StartReason) or None
        self.analysed_frequency = info.AnalysedFrequencyHz
        self.fault_side = L.FAULT_SIDES.get(info.FaultSide)
        self.not_located = bool(info.NotLocated)
        self.evolution = None
        if info.EvolutionFirstType:
            self.evolution = {"firstType": fault_type_name(info.EvolutionFirstType),
                              "laterType": fault_type_name(info.EvolutionLaterType),
                              "timeMs": round(info.EvolutionMs, 1),
                              "afterStartMs": round(info.EvolutionAfterStartMs, 1)}
        self.cycle_references = tuple(info.CycleReferenceDeg) if info.CycleReferenceKnown else None
        self.cross_country = None
        if info.CrossCountryLoop[0]:
            self.cross_country = {"groundLoops": [
                {"loop": fault_type_name(info.CrossCountryLoop[k]), "distanceKm": round(info.CrossCountryKm[k], 3)}
                for k in range(2)]}
        # Each location method's distance over each located fault, when asked for.
        self.location_curves = []
        for k in range(info.LocationCurveCount):
            c = L.sized(L.LocationCurve)
            lib.Velkorn_GetLocationCurve(handle, k, ctypes.byref(c))
            points = (ctypes.c_double * max(c.PointCount, 1))()
            lib.Velkorn_ReadLocationCurve(handle, k, 0, c.PointCount, points)
            self.location_curves.append({
                "method": c.Method.decode("ascii"), "fault": c.Fault, "unit": c.Unit, "segment": c.Segment,
                "firstSample": c.FirstSample, "window": (c.WindowBegin, c.WindowEnd),
                "distanceKm": c.DistanceKm, "km": list(points[:c.PointCount])})
        estimates = ctypes.create_string_buffer(LOCATION_ESTIMATES_SIZE)
        lib.Velkorn_GetLocationEstimates(handle, estimates)
        self.location_estimates = decode_location_estimates(estimates.raw)


class Analysis:
    """The result of one single-ended analysis.

    Every field of the fault summary and of the brief record is an attribute under the record's
    own name (see ``velkorn.records``): ``UnitName``, ``TriggerTime``, ``FaultTypeCode``,
    ``Distance``, ..., ``SubStation``, ``Bay``, ``RET``, ``Position``, ``CycBefort``, ... With
    ``status_search`` the brief record does not cross the interface and its fields are None.

    Around the fields, the keys of ``velkorn analyse --json`` with their meaning there:
    ``cfgPath`` the recording as given; ``analysedPath`` the linked copy analysed in an output
    folder (None when analysed in place); ``status`` 0 and ``statusText`` its words (a failing
    status raises ``VelkornError`` instead); ``analysed`` False when the recording has no
    readable .inf, .ext or .dmf (the library then analyses nothing, returns status 0 with all-zero
    records and writes no report) and ``problem`` why, in words (None when analysed);
    ``flags`` the location flags and ``method`` the methods they select ("A", "B", "A+B");
    ``files`` the reports written, as ``[{"kind": "rpt", "path": ...}, ...]``; ``found``, ``fault``
    and ``recordNotes`` the first fault as its events tell it (``velkorn.story``).

    ``events`` (``Event``, in the order found), ``switch_changes`` (dicts: ``channel``, 0-based in
    the channel table, ``sample``, ``state``, ``time_ms``, ``segment``) and ``start_reason`` (the
    report's sentence, None when it states none) are what the analysis handed back as data.

    ``report_path``, ``table_path`` and ``xml_path`` are the .rpt, .txt and .xml files of
    ``files`` (None when none was written). ``summary_bytes`` and ``brief_bytes`` are the
    record images as the library filled them.
    """

    status = OK
    # The location estimates beside the distance (velkorn.estimates), as analyse fills them.
    locationEstimates = ()

    def __init__(self, cfg_path, analysed_path, summary_bytes, brief_bytes, found, flags=FLAG_METHOD_A):
        analysed = found is not None and found.analysed
        self.cfgPath = cfg_path
        self.analysedPath = analysed_path if analysed_path != cfg_path else None
        self.statusText = status_text(self.status, analysed)
        self.analysed = analysed
        self.problem = None if analysed else no_configuration_problem(analysed_path)
        self.flags = flags
        self.method = method_name(flags)
        self.summary_bytes = summary_bytes
        self.brief_bytes = brief_bytes
        self.summary = decode_fault_summary(summary_bytes)
        if brief_bytes is None:
            self.brief = dict.fromkeys(BRIEF_RECORD_FIELDS)
        else:
            self.brief = decode_brief_record(brief_bytes)
        self.__dict__.update(self.summary)
        self.__dict__.update(self.brief)
        # An analysis that ran writes all three reports; one that read no configuration none.
        self.files = [{"kind": extension[1:], "path": companion_path(analysed_path, extension)}
                      for extension in (".rpt", ".txt", ".xml")] if analysed else []
        written = {entry["kind"]: entry["path"] for entry in self.files}
        self.report_path, self.table_path, self.xml_path = (written.get(kind) for kind in ("rpt", "txt", "xml"))
        # What the analysis handed back as data: its events and switch changes, the recorder's
        # start reason, and where the located fault lies ("on the line", "beyond the far bus",
        # "behind the relay", or None when nothing was located) or why it could not be located.
        self.events = found.events if found else []
        self.switch_changes = found.switch_changes if found else []
        self.start_reason = found.start_reason if found else None
        self.analysed_frequency = found.analysed_frequency if found else None
        if found and found.not_located:
            self.faultSide, self.noLocation = None, "this end feeds too little current into the fault's loop"
        else:
            side = found.fault_side if found else None
            self.faultSide = side or ("on the line" if self.brief.get("Range") == "InSide" else None)
            self.noLocation = None
        # An evolving fault ({"firstType", "laterType", "timeMs", "afterStartMs"}) and a possible
        # cross-country fault with each ground loop's distance ({"groundLoops": [{"loop",
        # "distanceKm"}, ...]}); None when there is none.
        self.evolution = found.evolution if found else None
        self.crossCountry = found.cross_country if found else None
        # The location estimates beside the distance (velkorn.estimates).
        self.locationEstimates = found.location_estimates if found else []
        # With curves=True, each location method's distance over each located fault: dicts of
        # "method" ("A", "B", "C"), "fault" (1-based), "unit" and "segment" (0-based),
        # "firstSample" (the recording sample at which point 0's one-cycle window ends; point k's
        # ends k samples later), "km" (the points, NaN where the loop gives none), "window" (the
        # points [begin, end) whose mean is "distanceKm", the method's distance).
        self.locationCurves = found.location_curves if found else []
        # The first fault as its events tell it, what was found in words and what empty record
        # fields beside a fault mean (velkorn.story).
        self.fault = found.fault if found and analysed else None
        self.found = verdict(self.FaultTypeCode, self.fault, self.faultSide, self.noLocation) if analysed else None
        self.recordNotes = record_notes(self.TripPhases, self.fault) if analysed else None
        # The cycle blocks as phasors named for what they hold (3I0, 3U0), angles referred to the
        # pre-fault Ua; None without the brief record or a classified fault.
        classified = analysed and brief_bytes is not None and self.FaultTypeCode not in (0, 2048)
        self.cyclePhasors = cycle_phasors(self.brief, found.cycle_references) if classified else None

    def fields(self):
        """Every record field by name: the fault summary's, then the brief record's."""
        return dict(self.summary, **self.brief)

    def report_text(self):
        """The text report (.rpt), decoded from GBK, with Python's line ends."""
        if self.report_path is None:
            raise FileNotFoundError("no report was written for %s (%s)" % (self.cfgPath, self.problem))
        with open(self.report_path, encoding="gbk", errors="replace") as report:
            return report.read()

    def __repr__(self):
        return "<Analysis %s: unit %r, fault type %d, %.3f km>" % (
            self.cfgPath,
            self.UnitName,
            self.FaultTypeCode,
            self.Distance,
        )


def analyse(cfg_path, unit=0, flags=FLAG_METHOD_A, window=None, status_search=False, *, library=None,
            output_dir=None, encoding=None, curves=False):
    """Analyses one recording, named by its .CFG file, and returns an ``Analysis``.

    unit: 0 searches every unit of the recorder configuration for the faulted one, n analyses
    only the n-th. flags: 0x10 the default location method, 0x1 the resistance-eliminating one,
    0x11 both. window: (start, end) samples of the fault segment the location averages over.
    status_search: pick the faulted unit by its tripped switch channels. library: the path of
    the shared library (see ``velkorn.library``). output_dir: write the reports there instead of
    beside the recording (its input files are linked into that folder; a recording of the same
    name from another folder is refused there, see ``analyse_many`` for several). encoding: the .CFG's
    text ("gbk", "utf-8", "cp1251", "latin1"; default: as its bytes show, see
    ``velkorn.encoding``). curves: keep each location method's distance over each located fault
    (``Analysis.locationCurves``); the records and reports are the same either way.

    A status other than 0 raises ``VelkornError``.
    """
    unit, flags, use_window, start, end, status_search = check_options(unit, flags, window, status_search, encoding)
    with cfg_encoding(encoding):
        return _analyse(cfg_path, unit, flags, use_window, start, end, status_search, library, output_dir,
                        bool(curves))


def _analyse(cfg_path, unit, flags, use_window, start, end, status_search, library, output_dir, curves=False):
    lib = load_library(library)
    _, path = encode_path(cfg_path)
    analysed_path = link_recording(path, os.fspath(output_dir)) if output_dir is not None else path
    raw, analysed_path = encode_path(analysed_path)
    summary = ctypes.create_string_buffer(FAULT_SUMMARY_SIZE)
    # With status_search the brief record does not cross the interface (as the export that
    # takes the status-search mode copies none).
    brief = None if status_search else ctypes.create_string_buffer(BRIEF_RECORD_SIZE)
    request = L.sized(L.AnalysisRequest)
    request.CfgPath = raw
    request.Flags, request.UnitNumber = flags, unit
    request.UseWindow, request.WindowStart, request.WindowEnd = use_window, start, end
    request.StatusSearchMode = status_search
    request.LocationCurves = 1 if curves else 0
    request.Summary = ctypes.cast(summary, ctypes.c_void_p)
    request.BriefRecord = None if brief is None else ctypes.cast(brief, ctypes.c_void_p)
    handle = ctypes.c_void_p()
    status = lib.Velkorn_Analyse(ctypes.byref(request), ctypes.byref(handle))
    try:
        found = Findings(lib, handle) if handle else None
    finally:
        lib.Velkorn_CloseAnalysis(handle)
    if status != 0:
        raise VelkornError(status, [path])
    brief_bytes = None if brief is None else brief.raw
    return Analysis(path, analysed_path, summary.raw, brief_bytes, found, flags)
