"""One row per recording of a batch: what the analysis found, or why it failed.

A row is a dict with the columns of ``ROW_COLUMNS``: the recording's path, the status (0, the
library's code, or None when the analysis could not be run at all), the error in words (None
for status 0), whether a recorder configuration was read, every record field under its own name
(the fault summary's reserved bytes left out), and the paths of the reports written.
"""

import os

from .records import BRIEF_RECORD_FIELDS, FAULT_SUMMARY_FIELDS, INTEGER_FIELDS

ROW_FIELDS = tuple(name for name in FAULT_SUMMARY_FIELDS if name != "Reserved") + BRIEF_RECORD_FIELDS
ROW_COLUMNS = ("path", "status", "error", "configured") + ROW_FIELDS + ("report_path", "table_path", "xml_path")


def analysis_row(result):
    """The row of a successful analysis."""
    fields = result.fields()
    row = {"path": result.path, "status": 0, "error": None, "configured": result.configured}
    row.update((name, fields[name]) for name in ROW_FIELDS)
    row.update(report_path=result.report_path, table_path=result.table_path, xml_path=result.xml_path)
    return row


def failure_row(path, status, error):
    """The row of a recording whose analysis failed: its status and the reason, no fields."""
    row = dict.fromkeys(ROW_COLUMNS)
    row.update(path=os.fsdecode(os.fspath(path)), status=status, error=error)
    return row


def exception_row(path, error):
    """The row of a recording whose analysis raised: a status error keeps its status."""
    status = getattr(error, "status", None)
    meaning = getattr(error, "meaning", None)
    return failure_row(path, status, meaning if meaning is not None else "%s: %s" % (type(error).__name__, error))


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
    integers = ["status"] + [name for name in ROW_FIELDS if name in INTEGER_FIELDS]
    return frame.astype(dict.fromkeys(integers, "Int64"), copy=False).astype({"configured": "boolean"}, copy=False)
