"""Double-ended fault location from the recordings of both ends of a line."""

import ctypes
import os

from .analysis import encode_path
from .companions import companion_path, ddt_paths, link_recording, mirrored_output_dirs
from .encoding import cfg_encoding, check_encoding
from .estimates import LOCATION_ESTIMATES_SIZE, decode_location_estimates
from .library import load_library
from .records import FAULT_SUMMARY_SIZE, decode_fault_summary
from .status import OK, VelkornError, meaning

# Why a location that returned status 0 located nothing.
NOT_LOCATED_PROBLEM = (
    "nothing located: the two fault segments have no samples in common (or the local one is slower than 500 Hz)"
)


def _file_state(path):
    try:
        st = os.stat(path)
    except OSError:
        return None
    return st.st_ino, st.st_size, st.st_mtime_ns


class Location:
    """The result of a double-ended location.

    The fault summary fields are attributes under the record's own names: those of the local
    end's analysis, with ``Distance`` the double-ended distance in km from the local station.

    Around them, the keys of ``velkorn locate --json``: ``localCfgPath`` and ``remoteCfgPath``
    the two recordings; ``status`` 0 and ``statusText`` its words (a failing status raises
    ``VelkornError``); ``located`` False when the location found nothing to compare (the
    library then returns status 0 with an all-zero summary and writes no .ddt) and ``problem``
    why (None when located); ``files`` the files this call wrote, as ``[{"kind": "ddt" or
    "rpt", "path": ...}, ...]``. ``ddt_path`` is the result file, ``local_report_path`` and
    ``remote_report_path`` the text reports of the two analyses.
    """

    status = OK
    # The two-ended estimate (velkorn.estimates), as locate fills it.
    locationEstimates = ()

    def __init__(self, local_path, remote_path, summary_bytes, ddt_path, files=(), analysed_paths=None):
        self.localCfgPath = local_path
        self.remoteCfgPath = remote_path
        self.located = any(summary_bytes)
        # Status 0 that located nothing is no "done" (as velkorn locate says it).
        self.statusText = meaning(self.status, double_ended=True) if self.located else "nothing located"
        self.summary_bytes = summary_bytes
        self.summary = decode_fault_summary(summary_bytes)
        self.__dict__.update(self.summary)
        self.problem = None if self.located else NOT_LOCATED_PROBLEM
        self.files = list(files)
        self.ddt_path = ddt_path
        # The reports lie beside what was analysed: the recordings, or their links in output_dir.
        analysed_local, analysed_remote = analysed_paths or (local_path, remote_path)
        self.local_report_path = companion_path(analysed_local, ".rpt")
        self.remote_report_path = companion_path(analysed_remote, ".rpt")

    def fields(self):
        """Every fault summary field by name."""
        return dict(self.summary)

    def report_text(self):
        """The double-ended result file (.ddt), decoded from GBK, with Python's line ends."""
        if self.ddt_path is None:
            raise FileNotFoundError("no .ddt file was written for %s and %s" % (self.localCfgPath, self.remoteCfgPath))
        with open(self.ddt_path, encoding="gbk", errors="replace") as ddt:
            return ddt.read()

    def __repr__(self):
        return "<Location %s + %s: fault type %d, %.3f km>" % (
            self.localCfgPath,
            self.remoteCfgPath,
            self.FaultTypeCode,
            self.Distance,
        )


def locate(local_cfg, remote_cfg, *, library=None, encoding=None, output_dir=None):
    """Locates a line fault from the recordings of its two ends (.CFG paths; local first) and
    returns a ``Location``. encoding: the .CFG's text, as for ``analyse``. output_dir: write the
    .ddt and the two reports there instead of beside the recordings (their input files are
    linked into it; recordings in different folders each into the sub-folder its folder has
    below the folder common to both, as ``analyse_many`` mirrors them). A status other than 0
    raises ``VelkornError``."""
    check_encoding(encoding)
    with cfg_encoding(encoding):
        return _locate(local_cfg, remote_cfg, library, output_dir)


def _locate(local_cfg, remote_cfg, library, output_dir):
    lib = load_library(library)
    _, local = encode_path(local_cfg)
    _, remote = encode_path(remote_cfg)
    analysed = [local, remote]
    if output_dir is not None:
        folders = mirrored_output_dirs(analysed, output_dir)
        analysed = [link_recording(path, folder) for path, folder in zip(analysed, folders)]
    (local_raw, analysed_local), (remote_raw, analysed_remote) = (encode_path(path) for path in analysed)
    # The .ddt lies beside the local recording or beside the remote one, depending on the
    # method the sampling rates chose; the one the call wrote is the one that changed. Each
    # recording gets its own .rpt.
    ddt_candidates = list(dict.fromkeys(ddt_paths(analysed_local, analysed_remote)))
    candidates = [("ddt", path) for path in ddt_candidates] + [
        ("rpt", companion_path(path, ".rpt")) for path in (analysed_local, analysed_remote)
        if companion_path(path, ".rpt")]
    before = [_file_state(path) for _, path in candidates]
    summary = ctypes.create_string_buffer(FAULT_SUMMARY_SIZE)
    estimates = ctypes.create_string_buffer(LOCATION_ESTIMATES_SIZE)
    status = lib.DoubleSideAna_Estimates(local_raw, remote_raw, summary, estimates)
    estimate_list = decode_location_estimates(estimates.raw)
    if status != 0:
        error = VelkornError(status, [local, remote], double_ended=True)
        # The two-ended estimate is given whatever fault types the ends classified (1006).
        error.locationEstimates = estimate_list
        raise error
    files = [{"kind": kind, "path": path} for (kind, path), old in zip(candidates, before)
             if _file_state(path) not in (None, old)]
    ddt = None
    if any(summary.raw):
        written = [entry["path"] for entry in files if entry["kind"] == "ddt"]
        existing = [path for path in ddt_candidates if os.path.exists(path)]
        ddt = (written or existing or [None])[0]
    location = Location(local, remote, summary.raw, ddt, files, (analysed_local, analysed_remote))
    location.locationEstimates = estimate_list
    return location
