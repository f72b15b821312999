"""One row per recording of a batch: what the analysis found, or why it failed.

A row is a dict with the columns of ``ROW_COLUMNS``, named as the keys of ``velkorn analyse
--json`` and ``velkorn batch --jsonl`` / ``--csv`` that mean the same: ``cfgPath`` (the
recording as given), ``analysedPath`` (its linked copy in an output folder, None when analysed
in place), ``status`` (0, the library's code, or None when the analysis could not be run at
all), ``statusText`` (the status in words), ``analysed`` (a recorder configuration was read and
the analysis ran), ``problem`` (why not, in words; None when analysed), ``flags`` and ``method``
(the location methods they select), ``faultType`` (``FaultTypeCode`` in words, None when not
analysed), ``faultSide`` (where the located fault lies: "on the line", "beyond the far bus" or
"behind the relay"; None when nothing was located), ``noLocation`` (why a classified fault has
no distance, None when it was located), ``evolution`` (an evolving fault's ``firstType``,
``laterType``, ``timeMs`` and ``afterStartMs``; None for none), ``crossCountry`` (a possible
cross-country fault's ``groundLoops``, each ``loop`` with its ``distanceKm``; None for none),
``locationEstimates`` (the estimates beside the distance, velkorn.estimates; [] when none),
``found``, ``fault`` and ``recordNotes`` (the first fault as its events tell it, velkorn.story;
None when not analysed),
every record field under its own name (the fault summary's reserved bytes left out)
and ``files`` (the reports written, ``[{"kind": "rpt", "path": ...}, ...]``).

A value the analysis did not compute is NaN, not the 0 its record holds: the distances of a fault
that was not classified or not located (``Distance``, ``Position``), of a repeated fault that did
not occur (``RepeatedDistance``), and the time of a reclosure that was not seen (``CHZTime``).
"""

import os

from .names import FLAG_METHOD_A, fault_type_name, method_name
from .records import BRIEF_RECORD_FIELDS, FAULT_SUMMARY_FIELDS, INTEGER_FIELDS
from .status import meaning, status_problem

ROW_FIELDS = tuple(name for name in FAULT_SUMMARY_FIELDS if name != "Reserved") + BRIEF_RECORD_FIELDS
ROW_COLUMNS = (
    ("cfgPath", "analysedPath", "status", "statusText", "analysed", "problem", "flags", "method", "faultType",
     "faultSide", "noLocation", "evolution", "crossCountry", "locationEstimates", "found", "fault", "recordNotes", "cyclePhasors")
    + ROW_FIELDS
    + ("files",)
)


# The fields that hold 0 in the records where the analysis computed nothing, and when.
def _not_computed(result, fields):
    fault = fields.get("FaultTypeCode") not in (0, 2048, None)
    located = fault and result.noLocation is None
    return {
        "Distance": not located,
        "Position": not located or not fields.get("Range"),
        "RepeatedDistance": not fields.get("RepeatedFault") or result.noLocation is not None,
        "CHZTime": not fields.get("CHZ"),
    }


NOT_COMPUTED_FIELDS = ("Distance", "Position", "RepeatedDistance", "CHZTime")


def analysis_row(result):
    """The row of an analysis that returned status 0."""
    fields = result.fields()
    if result.analysed:
        fields = dict(fields)
        for name, missing in _not_computed(result, fields).items():
            if missing and isinstance(fields.get(name), float):
                fields[name] = float("nan")
    row = {
        "cfgPath": result.cfgPath,
        "analysedPath": result.analysedPath,
        "status": result.status,
        "statusText": result.statusText,
        "analysed": result.analysed,
        "problem": result.problem,
        "flags": result.flags,
        "method": result.method,
        "faultType": fault_type_name(result.FaultTypeCode) if result.analysed else None,
        "faultSide": result.faultSide,
        "noLocation": result.noLocation,
        "evolution": result.evolution,
        "crossCountry": result.crossCountry,
        "locationEstimates": list(result.locationEstimates),
        "found": result.found,
        "fault": result.fault,
        "recordNotes": result.recordNotes,
        "cyclePhasors": result.cyclePhasors,
    }
    row.update((name, fields[name]) for name in ROW_FIELDS)
    row["files"] = result.files
    return row


def failure_row(path, status, problem, flags=FLAG_METHOD_A):
    """The row of a recording whose analysis failed: its status and the reason, no fields."""
    row = dict.fromkeys(ROW_COLUMNS)
    row.update(
        cfgPath=os.fsdecode(os.fspath(path)),
        status=status,
        statusText=None if status is None else meaning(status),
        analysed=False,
        problem=problem,
        flags=flags,
        method=None if flags is None else method_name(flags),
        files=[],
        locationEstimates=[],
    )
    return row


def exception_row(path, error, flags=FLAG_METHOD_A):
    """The row of a recording whose analysis raised: a status error keeps its status."""
    status = getattr(error, "status", None)
    if status is not None:
        return failure_row(path, status, status_problem(status), flags)
    return failure_row(path, None, "%s: %s" % (type(error).__name__, error), flags)


def as_table(rows, as_frame=None):
    """The rows as a pandas DataFrame (as_frame True, or None when pandas is installed) or as the
    list of dicts itself."""
    if as_frame is False:
        return rows
    try:
        import pandas
    except ImportError:
        if as_frame:
            raise
        return rows
    frame = pandas.DataFrame(rows, columns=list(ROW_COLUMNS))
    # Failure rows have no fields: nullable columns keep the integers integers.
    integers = ["status", "flags"] + [name for name in ROW_FIELDS if name in INTEGER_FIELDS]
    return frame.astype(dict.fromkeys(integers, "Int64"), copy=False).astype({"analysed": "boolean"}, copy=False)
