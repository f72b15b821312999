"""The package and the velkorn tool say the same things under the same keys: velkorn analyse
--json, velkorn batch --jsonl / --csv and velkorn locate --json against analyse_row and locate
on the same synthesised recordings."""

import csv
import datetime
import io
import json
import math
import subprocess

import pytest

import velkorn
from conftest import DAMAGED, GOOD, TOOL, _unconfigured, synthesise
from velkorn.records import BRIEF_RECORD_FIELDS
from velkorn.rows import NOT_COMPUTED_FIELDS

# The keys around the records that both sides write for one analysis.
SHARED_KEYS = ("cfgPath", "status", "statusText", "analysed", "flags", "method", "faultSide", "noLocation",
               "evolution", "crossCountry", "locationEstimates", "found", "fault", "recordNotes", "cyclePhasors", "files")


def tool(*arguments):
    # Failing recordings end the tool with a non-zero exit; the output is what is compared.
    return subprocess.run([TOOL, *map(str, arguments)], capture_output=True, encoding="utf-8").stdout


def same_field(tool_value, value):
    """A record field as the tool writes it in JSON against the package's value."""
    if isinstance(value, datetime.datetime):
        return tool_value == value.isoformat(timespec="milliseconds")
    if isinstance(value, float):
        if math.isnan(value):
            return tool_value is None  # JSON has no NaN
        # The shortest text that reads back as the same double (0 for 0.0).
        return type(tool_value) in (int, float) and float(tool_value) == value
    if isinstance(value, tuple):
        return len(tool_value) == len(value) and all(map(same_field, tool_value, value))
    return tool_value == value and type(tool_value) is type(value)


def assert_same_analysis(record, row):
    """One JSON object of the tool against the package's row of the same recording."""
    assert {key: record[key] for key in SHARED_KEYS} == {key: row[key] for key in SHARED_KEYS}
    assert record.get("analysedPath") == row["analysedPath"]
    if row["problem"] is None or not row["status"]:
        assert record["problem"] == row["problem"]
    else:
        # The tool adds what to do on its command line.
        assert record["problem"].startswith(row["problem"] + ";")
    if row["status"] != 0:
        return  # the package reports no fields of a failed call
    def same(name, value):
        # A value the analysis did not compute: NaN in the row, the record's 0 in the tool's.
        if name in NOT_COMPUTED_FIELDS and isinstance(row[name], float) and math.isnan(row[name]):
            return value == 0
        return same_field(value, row[name])

    for name, value in record["FaultSummary"].items():
        assert same(name, value), name
    if row["analysed"]:
        assert set(record["BriefReportRecord"]) == set(BRIEF_RECORD_FIELDS)
        for name, value in record["BriefReportRecord"].items():
            assert same(name, value), name
    else:
        assert record["BriefReportRecord"] is None


@pytest.fixture(scope="module")
def archive(tmp_path_factory):
    """Good, damaged and unconfigured recordings in one folder; returns {name: .CFG path}."""
    folder = tmp_path_factory.mktemp("tool-keys")
    paths = {name: synthesise(folder, name, *settings)[0] for name, settings in GOOD.items()}
    for name in ("DAT_CUT", "RATE_COUNT_ZERO", "FILE_TYPE"):
        paths[name], _ = synthesise(folder, name, "--fault=AN")
        DAMAGED[name][0](paths[name])
    paths["UNCONFIGURED"], _ = synthesise(folder, "UNCONFIGURED", "--fault=AN")
    _unconfigured(paths["UNCONFIGURED"])
    return folder, paths


@pytest.mark.parametrize("flags", [0x10, 0x11, 0x1])
def test_batch_lines_and_rows_agree(archive, flags):
    folder, paths = archive
    records = [json.loads(line) for line in tool("batch", "--jsonl", "-", "--quiet", "--flags", hex(flags),
                                                  folder).splitlines()]
    assert sorted(record["cfgPath"] for record in records) == sorted(paths.values())
    statuses = {record["status"] for record in records}
    assert {0, 1002, 1003, -1} <= statuses
    for record in records:
        assert_same_analysis(record, velkorn.analyse_row(record["cfgPath"], options={"flags": flags}))

    table = list(csv.DictReader(io.StringIO(tool("batch", "--csv", "-", "--quiet", "--flags", hex(flags), folder))))
    rows = {path: velkorn.analyse_row(path, options={"flags": flags}) for path in paths.values()}
    for line in table:
        row = rows[line["cfgPath"]]
        assert (line["statusText"], line["faultType"] or None) == (row["statusText"], row["faultType"])
        assert line["method"] == (row["method"] if row["analysed"] else "")


@pytest.mark.parametrize("name", ["AN_RECLOSE", "GBK_NAME", "UNCONFIGURED", "FILE_TYPE"])
def test_analyse_json_and_the_result_agree(archive, name):
    _, paths = archive
    record = json.loads(tool("analyse", "--json", "--quiet", paths[name]))
    assert_same_analysis(record, velkorn.analyse_row(paths[name]))
    if record["analysed"]:
        result = velkorn.analyse(paths[name])
        assert {key: getattr(result, key) for key in SHARED_KEYS + ("problem",)} == {
            key: record[key] for key in SHARED_KEYS + ("problem",)}


@pytest.mark.parametrize("settings, key", [
    (("--fault=AN", "--fault.km=40", "--fault.evolve=ABN", "--fault.evolve.ms=25"), "evolution"),
    (("--fault=AN", "--fault.km=70", "--cross=BN", "--cross.place=beyond", "--cross.km=10"), "crossCountry"),
])
def test_evolution_and_cross_country_agree(tmp_path, settings, key):
    path, _ = synthesise(tmp_path, "REC", *settings)
    record = json.loads(tool("analyse", "--json", "--quiet", path))
    assert record[key] is not None
    assert_same_analysis(record, velkorn.analyse_row(path))


def test_locate_json_and_the_location_agree(tmp_path):
    local, truth = synthesise(tmp_path, "LOCAL", "--fault=BC", "--fault.km=64", "--remote=yes", "--remote-name",
                              "REMOTE")
    remote = str(tmp_path / "REMOTE.CFG")
    record = json.loads(tool("locate", "--json", "--quiet", local, remote))
    location = velkorn.locate(local, remote)
    keys = ("localCfgPath", "remoteCfgPath", "status", "statusText", "located", "problem", "files")
    assert {key: record[key] for key in keys} == {key: getattr(location, key) for key in keys}
    assert record["located"] and [entry["kind"] for entry in record["files"]] == ["ddt", "rpt", "rpt"]
    for field, value in record["FaultSummary"].items():
        assert same_field(value, getattr(location, field)), field
    assert location.FaultTypeCode == int(truth["fault.summary_code"])


def test_the_estimates_agree_and_the_two_ended_one_survives_differing_types(tmp_path):
    """locationEstimates of velkorn analyse --json and velkorn locate --json against the package's,
    on a fault whose two ends classify it differently (DoubleSideAna's 1006)."""
    local, truth = synthesise(tmp_path, "LOCAL", "--fault=AN", "--fault.km=64", "--fault.rf=200", "--remote=yes",
                              "--remote.start=7", "--remote-name", "REMOTE")
    remote = str(tmp_path / "REMOTE.CFG")
    single, _ = synthesise(tmp_path, "SINGLE", "--fault=AN", "--fault.km=30", "--fault.rf=20")
    record = json.loads(tool("analyse", "--json", "--quiet", "--flags", "0x11", single))
    result = velkorn.analyse(single, flags=0x11)
    assert record["locationEstimates"] == result.locationEstimates
    assert [e["method"] for e in result.locationEstimates] == ["A", "B", "A+B", "compensated", "minimax"]
    assert velkorn.analyse_row(single, options={"flags": 0x11})["locationEstimates"] == result.locationEstimates
    located = json.loads(tool("locate", "--json", "--quiet", local, remote))
    assert located["status"] == 1006
    with pytest.raises(velkorn.VelkornError) as error:
        velkorn.locate(local, remote)
    assert error.value.locationEstimates == located["locationEstimates"]
    (estimate,) = located["locationEstimates"]
    assert estimate["method"] == "two-ended" and abs(estimate["distanceKm"] - 64.0) < 1.0
