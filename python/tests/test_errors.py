"""Statuses other than 0 raise VelkornError with the status the C interface returns, in words;
bad arguments and a missing library are refused before any call."""

import os
import pickle
import shutil

import pytest

import velkorn
from conftest import DAMAGED, LIBRARY, dump, synthesise
from test_records import expected_fields


@pytest.mark.parametrize("name", sorted(DAMAGED))
def test_each_damage_raises_its_status(batch_folder, name):
    cfg = batch_folder[name]
    expected = DAMAGED[name][1]
    assert dump("analyse", cfg, 0x10, 0, 0, 0, 0)["status"] == expected
    with pytest.raises(velkorn.VelkornError) as raised:
        velkorn.analyse(cfg)
    assert raised.value.status == expected
    assert raised.value.statusText == velkorn.meaning(expected) != "unknown status"
    assert raised.value.paths == (cfg,)
    assert str(expected) in str(raised.value) and raised.value.statusText in str(raised.value)


def test_status_words():
    assert velkorn.meaning(1001) == "a file cannot be opened or created"
    assert velkorn.meaning(-1) == "the data file type is none of ASCII, BINARY, BINARY32 and FLOAT32"
    assert velkorn.meaning(1006) == "unknown status"
    assert velkorn.meaning(1006, double_ended=True) == "the two ends did not find the same classified fault"
    assert velkorn.meaning(1, double_ended=True) == "no samples for the location"


def test_a_path_not_ending_in_cfg_fails_at_the_data_file(batch_folder, tmp_path):
    good = batch_folder["AN_BIN99"]
    renamed = tmp_path / "AN_BIN99.cfx"
    shutil.copy(good, renamed)
    with pytest.raises(velkorn.VelkornError) as raised:
        velkorn.analyse(renamed)
    assert raised.value.status == 1002 == dump("analyse", renamed, 0x10, 0, 0, 0, 0)["status"]


def test_unconfigured_recording_is_no_error(batch_folder):
    result = velkorn.analyse(batch_folder["UNCONFIGURED"])
    assert not result.analysed and result.files == []
    assert result.problem == "no recorder configuration beside %s: expected UNCONFIGURED.inf, UNCONFIGURED.ext or UNCONFIGURED.dmf" % (
        batch_folder["UNCONFIGURED"])
    assert result.summary_bytes == bytes(186) and result.brief_bytes == bytes(842)
    assert result.report_path is None and result.TriggerTime is None
    with pytest.raises(FileNotFoundError):
        result.report_text()
    searched = velkorn.analyse(batch_folder["UNCONFIGURED"], status_search=True)
    assert not searched.analysed and searched.report_path is None
    assert searched.summary_bytes == bytes(186) and searched.brief_bytes is None


def test_error_survives_a_process_boundary():
    error = pickle.loads(pickle.dumps(velkorn.VelkornError(1020, ["a.CFG", "b.CFG"], double_ended=True)))
    assert (error.status, error.statusText, error.paths) == (1020, "no common fault duration, or no line length",
                                                          ("a.CFG", "b.CFG"))


@pytest.mark.parametrize(
    "options",
    [{"unit": -1}, {"unit": 2**31}, {"unit": "1"}, {"flags": 2**32}, {"window": (1,)}, {"window": (0, 2**31)},
     {"window": "0:10"}, {"flags": 0x2}, {"flags": 0x100}, {"window": (460, 420)}, {"window": (5, 5)},
     {"window": (-1, 10)}],
)
def test_bad_arguments_are_refused(batch_folder, options):
    with pytest.raises(ValueError):
        velkorn.analyse(batch_folder["AN_BIN99"], **options)


def test_a_path_with_nul_is_refused():
    with pytest.raises(ValueError):
        velkorn.analyse("REC\0.CFG")


def test_library_search(monkeypatch, tmp_path):
    assert velkorn.find_library() == LIBRARY
    assert velkorn.find_library(LIBRARY) == LIBRARY
    monkeypatch.setenv("VELKORN_LIBRARY", str(tmp_path / "missing.so"))
    with pytest.raises(velkorn.LibraryNotFoundError):
        velkorn.find_library()
    with pytest.raises(velkorn.LibraryNotFoundError):
        velkorn.analyse("REC.CFG")
    with pytest.raises(velkorn.LibraryNotFoundError):
        velkorn.find_library(tmp_path / "missing.so")
    not_a_library = tmp_path / "libvelkorn.so"
    not_a_library.write_bytes(b"not a shared object")
    with pytest.raises(velkorn.LibraryNotFoundError):
        velkorn.load_library(not_a_library)
    # Without the environment variable the checkout's build is found.
    monkeypatch.delenv("VELKORN_LIBRARY")
    assert os.path.samefile(velkorn.find_library(), LIBRARY)


@pytest.fixture(scope="module")
def pairs(tmp_path_factory):
    folder = tmp_path_factory.mktemp("pairs")
    same, same_truth = synthesise(folder / "same", "LOCAL", "--fault=BC", "--fault.km=64", "--remote=yes",
                                  "--remote-name", "REMOTE", "--rates=1000:0", "--remote.rates=1000:0")
    mixed, mixed_truth = synthesise(folder / "mixed", "LOCAL", "--fault=BCN", "--fault.km=30", "--remote=yes",
                                    "--remote-name", "REMOTE", "--rates=1000:0", "--remote.rates=2000:0")
    # The remote end's recording in another folder: the .ddt shows which method ran.
    for name in ("same", "mixed"):
        os.makedirs(folder / name / "far")
        for entry in os.listdir(folder / name):
            if entry.startswith("REMOTE."):
                shutil.move(str(folder / name / entry), str(folder / name / "far" / entry))
    return {
        "same": (same, str(folder / "same" / "far" / "REMOTE.CFG"), same_truth),
        "mixed": (mixed, str(folder / "mixed" / "far" / "REMOTE.CFG"), mixed_truth),
    }


@pytest.mark.parametrize("kind", ["same", "mixed"])
def test_locate_fields_equal_the_c_interface(pairs, kind):
    local, remote, truth = pairs[kind]
    location = velkorn.locate(local, remote)
    records = dump("locate", local, remote)
    assert records["status"] == 0
    assert location.fields() == expected_fields(records)
    assert location.located
    assert location.Distance == pytest.approx(float(truth["fault.km"]), abs=1.0)
    assert location.FaultTypeCode == int(truth["fault.summary_code"])
    # Equal rates: the .ddt beside the local recording; different rates: beside the remote one.
    beside = local if kind == "same" else remote
    assert location.ddt_path == os.path.join(os.path.dirname(beside), "LOCAL+REMOTE.ddt")
    assert location.report_text().startswith(open(location.ddt_path, encoding="gbk").read()[:20])
    assert location.local_report_path == local[:-4] + ".rpt" and os.path.isfile(location.remote_report_path)
    assert location.files == [{"kind": "ddt", "path": location.ddt_path},
                              {"kind": "rpt", "path": location.local_report_path},
                              {"kind": "rpt", "path": location.remote_report_path}]
    assert (location.localCfgPath, location.remoteCfgPath, location.problem) == (local, remote, None)


def test_locate_errors_carry_double_ended_words(pairs, batch_folder):
    local, _, _ = pairs["same"]
    # A single-phase fault at one end, a phase-to-phase fault at the other.
    with pytest.raises(velkorn.VelkornError) as raised:
        velkorn.locate(local, batch_folder["AN_BIN99"])
    assert raised.value.status == 1006 == dump("locate", local, batch_folder["AN_BIN99"])["status"]
    assert raised.value.statusText == "the two ends did not find the same classified fault"
    with pytest.raises(velkorn.VelkornError) as raised:
        velkorn.locate(local, batch_folder["NO_CFG"])
    assert raised.value.status == 1001
