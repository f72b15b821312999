"""Batches in processes and on a Dask cluster give the rows of serial calls, failures included."""

import math
import os

import distributed
import pandas
import pytest

import velkorn
from conftest import DAMAGED, LIBRARY, synthesise
from velkorn.rows import ROW_COLUMNS


def same_row(a, b):
    """Two rows alike, a NaN (a value not computed) matching a NaN."""
    nan = lambda v: isinstance(v, float) and math.isnan(v)  # noqa: E731
    return a.keys() == b.keys() and all(a[k] == b[k] or (nan(a[k]) and nan(b[k])) for k in a)



def same_rows(a, b):
    """Row lists equal, NaN equal to NaN."""

    def canonical(value):
        if isinstance(value, float) and math.isnan(value):
            return "NaN"
        if isinstance(value, tuple):
            return tuple(canonical(v) for v in value)
        return value

    return [{k: canonical(v) for k, v in row.items()} for row in a] == [
        {k: canonical(v) for k, v in row.items()} for row in b
    ]


@pytest.fixture(scope="module")
def paths(batch_folder):
    found = velkorn.find_recordings(os.path.dirname(next(iter(batch_folder.values()))))
    # The recording without its .CFG is in the batch by name.
    return found + [batch_folder["NO_CFG"]]


@pytest.fixture(scope="module")
def serial(paths):
    return [velkorn.analyse_row(path) for path in paths]


def test_the_folder_holds_every_kind(paths, serial, batch_folder):
    by_name = {os.path.basename(row["cfgPath"])[:-4]: row for row in serial}
    assert set(by_name) == set(batch_folder)
    for name, (_, status) in DAMAGED.items():
        row = by_name[name]
        assert row["status"] == status and row["statusText"] == velkorn.meaning(status)
        assert row["problem"] == "status %d: %s" % (status, velkorn.meaning(status)) and row["analysed"] is False
        assert row["FaultTypeCode"] is None and row["faultType"] is None and row["files"] == []
    unconfigured = by_name["UNCONFIGURED"]
    assert unconfigured["status"] == 0 and unconfigured["analysed"] is False
    assert unconfigured["problem"].startswith("no recorder configuration beside ")
    assert unconfigured["FaultTypeCode"] == 0 and unconfigured["files"] == []
    good = by_name["AN_BIN99"]
    assert good["status"] == 0 and good["analysed"] is True and good["problem"] is None
    assert good["FaultTypeCode"] == 1 and good["faultType"] == "A-N" and good["method"] == "A"
    assert [entry["kind"] for entry in good["files"]] == ["rpt", "txt", "xml"]
    assert list(good) == list(ROW_COLUMNS)
    assert same_row(good, dict(velkorn.analyse_row(batch_folder["AN_BIN99"])))


def test_analyse_many_gives_the_serial_rows(paths, serial):
    rows = velkorn.analyse_many(paths, jobs=4, as_frame=False)
    assert same_rows(rows, serial)


def test_analyse_many_frame_is_the_serial_rows(paths, serial):
    frame = velkorn.analyse_many(paths, jobs=3)
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == list(ROW_COLUMNS) and len(frame) == len(paths)
    pandas.testing.assert_frame_equal(frame, velkorn.rows.as_table(serial))
    assert frame["status"].tolist() == [row["status"] for row in serial]


def test_without_pandas_rows_are_dicts(monkeypatch, paths, serial):
    import sys

    monkeypatch.setitem(sys.modules, "pandas", None)
    assert same_rows(velkorn.analyse_many(paths[:3], jobs=2), serial[:3])
    with pytest.raises(ImportError):
        velkorn.analyse_many(paths[:1], as_frame=True)


def test_options_reach_every_task(paths):
    rows = velkorn.analyse_many(paths, jobs=2, as_frame=False, flags=0x11)
    assert same_rows(rows, [velkorn.analyse_row(path, options={"flags": 0x11}) for path in paths])
    with pytest.raises(ValueError):
        velkorn.analyse_many(paths, unit=-3)


def test_a_missing_library_stops_the_batch_before_it_starts(monkeypatch, paths, tmp_path):
    monkeypatch.setenv("VELKORN_LIBRARY", str(tmp_path / "none.so"))
    with pytest.raises(velkorn.LibraryNotFoundError):
        velkorn.analyse_many(paths)


def test_an_empty_batch():
    assert velkorn.analyse_many([], as_frame=False) == []
    assert list(velkorn.analyse_many([]).columns) == list(ROW_COLUMNS)


@pytest.fixture(scope="module")
def client():
    # Worker processes inherit VELKORN_LIBRARY and PYTHONPATH from this process.
    os.environ["VELKORN_LIBRARY"] = LIBRARY
    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True, dashboard_address=None,
                                  host="127.0.0.1") as cluster, distributed.Client(cluster) as client:
        yield client


def test_analyse_on_a_cluster_gives_the_serial_rows(client, paths, serial):
    assert len(client.scheduler_info()["workers"]) == 3
    rows = velkorn.analyse_on(client, paths, as_frame=False)
    assert same_rows(rows, serial)
    frame = velkorn.analyse_on(client, paths)
    pandas.testing.assert_frame_equal(frame, velkorn.rows.as_table(serial))
    # The tasks ran in the workers' processes, not here.
    pids = set(client.run(os.getpid).values())
    assert len(pids) == 3 and os.getpid() not in pids


def test_analyse_on_with_a_library_path_for_the_workers(client, paths, serial, tmp_path):
    rows = velkorn.analyse_on(client, paths[:4], as_frame=False, library=velkorn.find_library())
    assert same_rows(rows, serial[:4])
    missing = velkorn.analyse_on(client, paths[:2], as_frame=False, library=str(tmp_path / "none.so"))
    assert [row["status"] for row in missing] == [None, None]
    assert all(row["problem"].startswith("LibraryNotFoundError") for row in missing)
    assert [row["flags"] for row in missing] == [0x10, 0x10]


def test_an_output_folder_mirrors_the_recording_folders(tmp_path):
    from conftest import synthesise

    archive = tmp_path / "archive"
    first, _ = synthesise(archive / "station1", "REC001", "--fault=AN")
    second, _ = synthesise(archive / "station2", "REC001", "--fault=BC")
    rows = velkorn.analyse_many([first, second], jobs=2, as_frame=False, output_dir=tmp_path / "out")
    assert [row["files"][0]["path"] for row in rows] == [str(tmp_path / "out" / s / "REC001.rpt")
                                                         for s in ("station1", "station2")]
    assert [row["analysedPath"] for row in rows] == [str(tmp_path / "out" / s / "REC001.CFG")
                                                     for s in ("station1", "station2")]
    assert [row["FaultTypeCode"] for row in rows] == [1, 16]
    assert sorted(os.listdir(archive / "station1")) == ["REC001.CFG", "REC001.dat", "REC001.inf"]


def test_analyse_on_mirrors_an_output_folder(client, tmp_path, batch_folder):
    rows = velkorn.analyse_on(client, [batch_folder["AN_BIN99"]], as_frame=False, output_dir=tmp_path / "out")
    assert rows[0]["files"][0] == {"kind": "rpt", "path": str(tmp_path / "out" / "AN_BIN99.rpt")}
    assert rows[0]["FaultTypeCode"] == 1


def test_values_not_computed_are_nan_in_rows(tmp_path):
    """A recording without a fault: no distance and no reclosure time were computed; a located
    fault keeps its distance."""

    quiet, _ = synthesise(tmp_path / "quiet", "REC", "--fault=none")
    row = velkorn.analyse_row(quiet)
    assert row["analysed"]
    for name in ("Distance", "Position", "RepeatedDistance", "CHZTime"):
        assert math.isnan(row[name]), name
    faulted, _ = synthesise(tmp_path / "fault", "REC", "--fault=AN", "--fault.km=30")
    row = velkorn.analyse_row(faulted)
    assert abs(row["Distance"] - 30) < 1 and abs(row["Position"] - 30) < 1
    assert math.isnan(row["RepeatedDistance"]) and math.isnan(row["CHZTime"])
