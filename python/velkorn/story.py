"""The first fault as its events tell it: the one account that velkorn analyse --json, batch
--jsonl / --csv and the package's rows give.

``fault`` is a dict (None when no fault started): ``classifiedType`` (the type its start was
classified as, None when none), ``startMs``, ``startSample``, ``segment`` (1-based), ``endMs`` and
``endSample`` (the fault end event's, to the sample; ``endFrom`` says so), ``durationMs`` (end less
start), ``currentInterruptedMs`` (when the line's current stopped: no breaker operation),
``trippedPhases`` (from the trip contacts, "ABC" for the three-pole one; None when none moved) and
``trippedPhasesFrom``, ``breakerPhases`` and ``breakerOperations`` (``timeMs``, ``sample``: from the
breaker position contacts only). Times are ms after the recording's time zero, stated to 0.1 ms.

``found`` says what was found in words: "no fault", "fault on the line", "external fault (...)",
"fault found, not located (...)", "disturbance found, no fault type classified" or
"start-reason analysis, no fault type classified".
"""

from . import layouts as L
from .names import fault_type_name

import math

EMPTY_TRIP_PHASES = "not recorded: no breaker contact channel changed"
NO_TRIP = "none: no trip contact moved"


def stated(ms):
    """A time as the tool states it: to the tenth of a millisecond, read back."""
    return float("%.1f" % ms)


def phase_letters(code):
    """Phase letters of a 4-bit phase code (A = 8, B = 4, C = 2, N = 1); "-" when none."""
    letters = "".join(letter for bit, letter in ((8, "A"), (4, "B"), (2, "C"), (1, "N")) if code & bit)
    return letters or "-"


def event_phases(kind, phases, flags):
    """The phases of a trip or breaker event (a three-pole trip: ABC); 0 for any other event."""
    if kind == 5 and flags & L.EVENT_FLAG_THREE_POLE:
        return 14
    return phases & 14 if kind in (5, 6) else 0


def fault_story(events):
    """The first fault of raw events ((kind, fault, segment, sample, timeMs, phases, faultType,
    flags) in the order found) as the dict described above, or None."""
    story, start_ms, trip, breaker = None, 0.0, 0, 0
    for kind, fault, segment, sample, time_ms, phases, fault_type, flags in events:
        if kind == 1 and story is None:
            start_ms = time_ms
            story = {"classifiedType": fault_type_name(fault_type) if fault_type else None,
                     "startMs": stated(time_ms), "startSample": sample, "segment": segment + 1,
                     "endMs": None, "endSample": None, "endFrom": "fault end event", "durationMs": None,
                     "currentInterruptedMs": None, "trippedPhases": None, "trippedPhasesFrom": NO_TRIP,
                     "breakerPhases": None, "breakerOperations": []}
            continue
        if story is None or fault != 1:
            continue
        if kind == 3 and story["endMs"] is None:
            story.update(endMs=stated(time_ms), endSample=sample, durationMs=stated(time_ms - start_ms))
        elif kind == 4 and story["currentInterruptedMs"] is None:
            story["currentInterruptedMs"] = stated(time_ms)
        elif kind == 5:
            trip |= event_phases(kind, phases, flags)
            if flags & L.EVENT_FLAG_THREE_POLE:
                story["trippedPhasesFrom"] = "three-pole trip contact"
            elif story["trippedPhasesFrom"] == NO_TRIP:
                story["trippedPhasesFrom"] = "phase trip contacts"
        elif kind == 6:
            breaker |= event_phases(kind, phases, flags)
            story["breakerOperations"].append({"timeMs": stated(time_ms), "sample": sample})
    if story is not None:
        story["trippedPhases"] = phase_letters(trip) if trip else None
        story["breakerPhases"] = phase_letters(breaker) if breaker else None
        if not trip:
            story["trippedPhasesFrom"] = NO_TRIP
    return story


def verdict(code, story, fault_side, no_location):
    """What was found, in words (see the module's text)."""
    if code == 2048:
        return "start-reason analysis, no fault type classified"
    if story is None:
        return "no fault"
    if code == 0 and story["classifiedType"] is None:
        return "disturbance found, no fault type classified"
    if no_location is not None:
        return "fault found, not located (%s)" % no_location
    if fault_side is not None and fault_side != "on the line":
        return "external fault (%s)" % fault_side
    if code == 0:
        return "external fault (located outside the line's plausible range)"
    return "fault on the line"


CYCLE_BLOCKS = (("before", "CycBefort"), ("oneCycleAfter", "Cyc1After"), ("twoCyclesAfter", "Cyc2After"))
# The record's order of each block; the fourth of each kind is the sum of the three phases.
CYCLE_QUANTITIES = (("Ia", "A"), ("Ib", "A"), ("Ic", "A"), ("3I0", "A"), ("Ua", "V"), ("Ub", "V"), ("Uc", "V"),
                    ("3U0", "V"))


def cycle_phasors(fields, references):
    """The brief record's cycle blocks as phasors: {"angleReference": "pre-fault Ua" (None when the
    cycle before the fault was not read), "before", "oneCycleAfter", "twoCyclesAfter": [{"quantity",
    "unit", "rms", "angleDeg"}]}, angles in (-180, 180] referred to the pre-fault Ua (references:
    the pre-fault Ua's angle carried to each block, or None)."""
    phasors = {"angleReference": "pre-fault Ua" if references is not None else None}
    for k, (name, field) in enumerate(CYCLE_BLOCKS):
        block = fields[field]
        entries = []
        for q, (quantity, unit) in enumerate(CYCLE_QUANTITIES):
            angle = None
            if references is not None:
                angle = math.fmod(block[2 * q + 1] - references[k], 360.0)
                angle = angle + 360.0 if angle <= -180.0 else angle - 360.0 if angle > 180.0 else angle
                angle = float("%.3f" % angle)
            entries.append({"quantity": quantity, "unit": unit, "rms": block[2 * q], "angleDeg": angle})
        phasors[name] = entries
    return phasors


def record_notes(trip_phases, story):
    """What the record fields that hold nothing beside a fault mean ({"TripPhases": ...}), or None."""
    if story is not None and not trip_phases:
        return {"TripPhases": EMPTY_TRIP_PHASES}
    return None
