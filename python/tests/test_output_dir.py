"""output_dir= on a read-only archive: the reports appear under output_dir (mirrored for several
recordings), the archive's folders are only read, and recordings of one name in different
folders keep their own results."""

import contextlib
import os
import shutil
import stat

import pytest

import velkorn
from conftest import SOURCE_DIR

PAIR = os.path.join(SOURCE_DIR, "samples", "double_end_bc")


def listing(folder):
    """Every file under a folder, by its path below it, with its bytes."""
    files = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


@contextlib.contextmanager
def read_only(*folders):
    """The folders without write permission while inside (given back after). Under root the
    permission stops nothing, so the tests compare listings before and after as well."""
    for folder in folders:
        os.chmod(folder, os.stat(folder).st_mode & ~(stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH))
    try:
        yield
    finally:
        for folder in folders:
            os.chmod(folder, os.stat(folder).st_mode | stat.S_IWUSR)


@pytest.fixture
def two_stations(tmp_path):
    """The two ends of one line as REC in the folders a/COMTRADE and b/COMTRADE, and the same
    pair beside each other as STATION_A and STATION_B."""
    for station, end in (("a", "STATION_A"), ("b", "STATION_B")):
        folder = tmp_path / station / "COMTRADE"
        folder.mkdir(parents=True)
        for ext in (".CFG", ".dat", ".inf"):
            shutil.copy(os.path.join(PAIR, end + ext), str(folder / ("REC" + ext)))
            shutil.copy(os.path.join(PAIR, end + ext), str(tmp_path / (end + ext)))
    return str(tmp_path / "a" / "COMTRADE" / "REC.CFG"), str(tmp_path / "b" / "COMTRADE" / "REC.CFG")


def test_each_call_writes_under_output_dir_and_only_reads_the_archive(two_stations, tmp_path):
    local, remote = two_stations
    archive = [os.path.dirname(local), os.path.dirname(remote)]
    before = [listing(folder) for folder in archive]
    out = tmp_path / "out"
    with read_only(*archive):
        single = velkorn.analyse(local, output_dir=out / "single")
        rows = velkorn.analyse_many([local, remote], jobs=2, as_frame=False, output_dir=out / "many")
        location = velkorn.locate(local, remote, output_dir=out / "locate")
    assert [listing(folder) for folder in archive] == before

    assert single.report_path == str(out / "single" / "REC.rpt")
    # Two recordings named REC: each under its own station's folder, with its own result.
    assert [row["files"][0]["path"] for row in rows] == [
        str(out / "many" / station / "COMTRADE" / "REC.rpt") for station in ("a", "b")]
    assert rows[0]["UnitName"] == single.UnitName and rows[0]["Distance"] == single.Distance
    assert rows[0]["Distance"] != rows[1]["Distance"]

    mirrored = out / "locate" / "a" / "COMTRADE"
    assert location.ddt_path == str(mirrored / "REC+REC.ddt")
    assert location.local_report_path == str(mirrored / "REC.rpt")
    assert location.remote_report_path == str(out / "locate" / "b" / "COMTRADE" / "REC.rpt")
    assert [entry["path"] for entry in location.files] == [
        location.ddt_path, location.local_report_path, location.remote_report_path]
    assert location.localCfgPath == local
    in_place = velkorn.locate(str(tmp_path / "STATION_A.CFG"), str(tmp_path / "STATION_B.CFG"))
    assert location.Distance == in_place.Distance == pytest.approx(64.0, abs=0.5)

