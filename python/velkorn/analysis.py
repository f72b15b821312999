"""Single-ended analysis of one recording: the call, and the result with every record field."""

import ctypes
import os
import re

from .companions import CONFIGURATION_EXTENSIONS, companion_path, find_companion, link_recording
from .encoding import cfg_encoding, check_encoding
from .estimates import LOCATION_ESTIMATES_SIZE, decode_location_estimates
from .library import PROGRESS_SEND, ProgressSink, load_library
from .names import FLAG_METHOD_A, method_name
from .records import (
    BRIEF_RECORD_FIELDS,
    BRIEF_RECORD_SIZE,
    FAULT_SUMMARY_SIZE,
    decode_brief_record,
    decode_fault_summary,
)
from .status import OK, VelkornError, meaning

WM_ANALYSIS_PROGRESS = 0x472
# The progress stage the pipeline announces once a recorder configuration has been read.
_STAGE_CONFIGURATION_READ = 4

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


# The report's evolution line ("ＡＮ 发展为 ＡＢＮ, 发展时刻 120.5 ms (故障开始后 20.5 ms), ...") and
# ground loops line ("ＡＮ回路 70.000 公里, ＢＮ回路 -80.214 公里"), after their captions.
_EVOLUTION = re.compile(r"([Ａ-Ｚ]+) 发展为 ([Ａ-Ｚ]+), 发展时刻 (-?[0-9.]+) ms \(故障开始后 (-?[0-9.]+) ms\)")
_GROUND_LOOP = re.compile(r"([Ａ-Ｚ]+)回路 (-?[0-9.]+) 公里")


def _type_name(full_width):
    """A report's fault-type name in full-width letters ("ＡＢＮ") as the tool writes it ("A-B-N")."""
    return "-".join(chr(ord(letter) - 0xFF21 + ord("A")) for letter in full_width)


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
    ``files`` the reports written, as ``[{"kind": "rpt", "path": ...}, ...]``.

    ``report_path``, ``table_path`` and ``xml_path`` are the .rpt, .txt and .xml files of
    ``files`` (None when none was written). ``summary_bytes`` and ``brief_bytes`` are the
    record images as the library filled them.
    """

    status = OK
    # The location estimates beside the distance (velkorn.estimates), as analyse fills them.
    locationEstimates = ()

    def __init__(self, cfg_path, analysed_path, summary_bytes, brief_bytes, analysed, flags=FLAG_METHOD_A):
        self.cfgPath = cfg_path
        self.analysedPath = analysed_path if analysed_path != cfg_path else None
        self.statusText = meaning(self.status)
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
        # Where the located fault lies, as the report says it at the time of the call: "on the
        # line", "beyond the far bus", "behind the relay", or None (nothing located).
        self.faultSide, self.noLocation = self._location_verdict()
        # An evolving fault as the report names it ({"firstType", "laterType", "timeMs",
        # "afterStartMs"}), and a possible cross-country fault with each ground loop's distance
        # ({"groundLoops": [{"loop", "distanceKm"}, ...]}); None when the report names none.
        self.evolution, self.crossCountry = self._evolution_and_cross_country()

    def _location_verdict(self):
        try:
            text = self.report_text() if self.report_path is not None else ""
        except OSError:
            text = ""
        for line in text.splitlines():
            if line.strip().startswith("故障距离") and "无法定位" in line:
                return None, "this end feeds too little current into the fault's loop"
        return self._fault_side(text), None

    def _evolution_and_cross_country(self):
        try:
            text = self.report_text() if self.report_path is not None else ""
        except OSError:
            text = ""
        evolution = cross_country = None
        loops = None
        for line in text.splitlines():
            caption, _, value = line.strip().partition(":")
            caption, value = caption.strip(), value.strip()
            if caption == "故障发展" and evolution is None:
                match = _EVOLUTION.match(value)
                if match:
                    evolution = {"firstType": _type_name(match.group(1)), "laterType": _type_name(match.group(2)),
                                 "timeMs": float(match.group(3)), "afterStartMs": float(match.group(4))}
            elif caption == "接地回路故障距离":
                found = _GROUND_LOOP.findall(value)
                loops = [{"loop": _type_name(name), "distanceKm": float(km)} for name, km in found]
            elif caption == "故障判断" and "异地两点接地" in value and cross_country is None and loops:
                cross_country = {"groundLoops": loops}
        return evolution, cross_country

    def _fault_side(self, text):
        for line in text.splitlines():
            line = line.strip()
            if line.startswith("故障位置") and "区外" in line:
                if "对端母线以外" in line:
                    return "beyond the far bus"
                if "保护安装处背后" in line:
                    return "behind the relay"
        return "on the line" if self.brief.get("Range") == "InSide" else None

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
            output_dir=None, encoding=None):
    """Analyses one recording, named by its .CFG file, and returns an ``Analysis``.

    unit: 0 searches every unit of the recorder configuration for the faulted one, n analyses
    only the n-th. flags: 0x10 the default location method, 0x1 the resistance-eliminating one,
    0x11 both. window: (start, end) samples of the fault segment the location averages over.
    status_search: pick the faulted unit by its tripped switch channels. library: the path of
    the shared library (see ``velkorn.library``). output_dir: write the reports there instead of
    beside the recording (its input files are linked into that folder). encoding: the .CFG's
    text ("gbk", "utf-8", "cp1251", "latin1"; default: as its bytes show, see
    ``velkorn.encoding``).

    A status other than 0 raises ``VelkornError``.
    """
    unit, flags, use_window, start, end, status_search = check_options(unit, flags, window, status_search, encoding)
    with cfg_encoding(encoding):
        return _analyse(cfg_path, unit, flags, use_window, start, end, status_search, library, output_dir)


def _analyse(cfg_path, unit, flags, use_window, start, end, status_search, library, output_dir):
    lib = load_library(library)
    _, path = encode_path(cfg_path)
    analysed_path = link_recording(path, os.fspath(output_dir)) if output_dir is not None else path
    raw, analysed_path = encode_path(analysed_path)
    summary = ctypes.create_string_buffer(FAULT_SUMMARY_SIZE)
    if status_search:
        # Only this entry takes the status-search mode; it copies no brief record, and its
        # progress messages tell whether a recorder configuration was read.
        stages = []

        def send(_sink, message, w_param, l_param):
            if message == WM_ANALYSIS_PROGRESS and w_param == l_param:
                stages.append(w_param)

        sink = ProgressSink(PROGRESS_SEND(send))
        status = lib.Velkorn_UseIOFlag_MSG(raw, summary, flags, unit, use_window, start, end, None, 1,
                                           ctypes.byref(sink))
        brief_bytes = None
        estimate_list = []  # this entry gives none
        analysed = _STAGE_CONFIGURATION_READ in stages
    else:
        brief = ctypes.create_string_buffer(BRIEF_RECORD_SIZE)
        estimates = ctypes.create_string_buffer(LOCATION_ESTIMATES_SIZE)
        status = lib.AnalysisCOMTRADE_Estimates(raw, summary, flags, unit, use_window, start, end, brief, None,
                                                estimates)
        brief_bytes = brief.raw
        estimate_list = decode_location_estimates(estimates.raw)
        # The report header always records the configuration path in the brief record; it
        # stays all zero only when no recorder configuration was read.
        analysed = any(brief_bytes)
    if status != 0:
        raise VelkornError(status, [path])
    result = Analysis(path, analysed_path, summary.raw, brief_bytes, analysed, flags)
    result.locationEstimates = estimate_list
    return result
