"""Each location method's distance over the fault (analyse(curves=True)): the curve of a
synthesised fault settles on its distance and its window's mean is the distance reported."""

import math

import velkorn
from conftest import synthesise


def test_curves_of_a_synthesised_fault(tmp_path):
    cfg, _ = synthesise(tmp_path, "SIM", "--fault=BC", "--fault.km=35")
    plain = velkorn.analyse(cfg, flags=0x11)
    kept = velkorn.analyse(cfg, flags=0x11, curves=True)
    assert plain.locationCurves == []
    assert kept.summary_bytes == plain.summary_bytes and kept.brief_bytes == plain.brief_bytes
    assert [(c["method"], c["fault"]) for c in kept.locationCurves] == [("B", 1), ("A", 1)]
    for curve in kept.locationCurves:
        begin, end = curve["window"]
        averaged = [d for d in curve["km"][begin:end] if not math.isnan(d)]
        assert averaged and abs(sum(averaged) / len(averaged) - curve["distanceKm"]) < 1e-3
        assert abs(curve["distanceKm"] - 35.0) < 2.0
        start = next(e for e in kept.events if e.kind == "fault start")
        assert curve["firstSample"] > start.sample
    assert abs(kept.Distance - 35.0) < 2.0
