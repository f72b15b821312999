"""The first fault as its events tell it (velkorn.story): trips from the trip contacts, the line
current's interruption never a breaker operation, the fault end event's time, external faults and
no fault in words, and status words that never say "done" when nothing was analysed."""

import pytest

import velkorn
from conftest import _unconfigured, synthesise


@pytest.mark.parametrize("settings, found, tripped, source", [
    (("--fault=CA", "--fault.km=70", "--trip=three"), "fault on the line", "ABC", "three-pole trip contact"),
    (("--fault=AN", "--fault.km=20", "--trip=single"), "fault on the line", "A", "phase trip contacts"),
    (("--fault=AN", "--fault.place=beyond", "--fault.km=10"), "external fault (beyond the far bus)", None,
     "none: no trip contact moved"),
])
def test_one_story_of_a_synthesised_fault(tmp_path, settings, found, tripped, source):
    cfg, _ = synthesise(tmp_path, "SIM", *settings)
    result = velkorn.analyse(cfg)
    assert result.found == found
    fault = result.fault
    assert (fault["trippedPhases"], fault["trippedPhasesFrom"]) == (tripped, source)
    end = next(e for e in result.events if e.kind == "fault end")
    assert (fault["endSample"], fault["endMs"]) == (end.sample, float("%.1f" % end.time_ms))
    assert fault["currentInterruptedMs"] == fault["endMs"]
    assert "breaker operation" not in [e.kind for e in result.events]
    assert result.TripPhases == 0 and result.recordNotes == {"TripPhases": velkorn.story.EMPTY_TRIP_PHASES}


def test_no_fault_and_nothing_analysed_are_said_in_words(tmp_path):
    cfg, _ = synthesise(tmp_path, "NONE", "--fault=none")
    result = velkorn.analyse(cfg)
    assert (result.found, result.fault, result.FaultTypeCode) == ("no fault", None, 0)
    cfg, _ = synthesise(tmp_path, "BARE", "--fault=AN")
    _unconfigured(cfg)
    row = velkorn.analyse_row(cfg)
    assert row["statusText"] == "nothing analysed: no readable recorder configuration"
    assert row["found"] is None and row["fault"] is None
