"""Velkorn: fault analysis of COMTRADE disturbance recordings, over the shared library.

    import velkorn
    result = velkorn.analyse("/data/REC001.CFG")
    print(result.UnitName, result.FaultTypeCode, result.Distance, result.TriggerTime)
    print(result.report_text())
    for event in result.events:
        print(event.kind, event.time_ms, event.sample)

    rec = velkorn.read("/data/REC001.CFG")   # channels × samples, as the analysis reads them
    print(rec.analog_channel_ids, rec.analog.shape, rec.time[-1])
"""

from .analysis import Analysis, Event, analyse
from .batch import analyse_many, analyse_row, find_recordings
from .cluster import analyse_on
from .library import LIBRARY_ENV, LibraryNotFoundError, find_library, load_library
from .location import Location, locate
from .names import FLAG_METHOD_A, FLAG_METHOD_B, fault_type_name, method_name
from .records import BRIEF_RECORD_FIELDS, FAULT_SUMMARY_FIELDS
from .recording import Channel, Recording, read
from .rows import ROW_COLUMNS
from .status import VelkornError, meaning, status_text
from . import story

__version__ = "0.1.0"

__all__ = [
    "Analysis",
    "Channel",
    "Event",
    "Recording",
    "BRIEF_RECORD_FIELDS",
    "FAULT_SUMMARY_FIELDS",
    "FLAG_METHOD_A",
    "FLAG_METHOD_B",
    "LIBRARY_ENV",
    "LibraryNotFoundError",
    "Location",
    "ROW_COLUMNS",
    "VelkornError",
    "analyse",
    "analyse_many",
    "analyse_on",
    "analyse_row",
    "find_library",
    "fault_type_name",
    "find_recordings",
    "load_library",
    "locate",
    "meaning",
    "method_name",
    "read",
]
