"""The package's fields are the records the C interface hands over, and they carry the fault
the synthesiser put into the recording."""

import datetime
import os

import pytest

import velkorn
from conftest import GOOD, dump, synthesise


def expected_fields(records):
    """The dump's raw fields as the package promises to present them."""

    def text(hex_bytes):
        return bytes.fromhex(hex_bytes).decode("gbk")

    def time(parts):
        if not any(parts):
            return None
        year, month, day, hour, minute, second, millisecond = parts
        return datetime.datetime(year, month, day, hour, minute, second, millisecond * 1000)

    fields = {}
    for record in ("summary", "brief"):
        for name, value in records.get(record, {}).items():
            if name == "Reserved":
                value = bytes.fromhex(value)
            elif name == "FileName":
                value = os.fsdecode(bytes.fromhex(value))
            elif isinstance(value, str):
                value = text(value)
            elif name.endswith("Time") and name != "CHZTime":
                value = time(value)
            elif isinstance(value, list):
                value = tuple(value)
            fields[name] = value
    return fields


@pytest.fixture(scope="module")
def recordings(tmp_path_factory):
    folder = tmp_path_factory.mktemp("records")
    return {name: synthesise(folder, name, *settings) for name, settings in GOOD.items()}


@pytest.mark.parametrize("name", sorted(GOOD))
@pytest.mark.parametrize("flags, window", [(0x10, None), (0x11, None), (0x1, (210, 250))])
def test_fields_equal_the_records_of_the_c_interface(recordings, name, flags, window):
    cfg, _ = recordings[name]
    result = velkorn.analyse(cfg, flags=flags, window=window)
    use, start, end = (0, 0, 0) if window is None else (1,) + window
    records = dump("analyse", cfg, flags, 0, use, start, end)
    assert records["status"] == 0
    expected = expected_fields(records)
    assert set(expected) == set(velkorn.FAULT_SUMMARY_FIELDS + velkorn.BRIEF_RECORD_FIELDS)
    for field, value in expected.items():
        assert getattr(result, field) == value, field
    assert result.fields() == expected
    assert len(result.summary_bytes) == 186 and len(result.brief_bytes) == 842


@pytest.mark.parametrize("name", sorted(GOOD))
def test_the_fault_put_in_comes_back(recordings, name):
    cfg, truth = recordings[name]
    result = velkorn.analyse(cfg)
    assert result.analysed and result.problem is None and result.statusText == "analysis done"
    assert result.UnitName == truth["fault.unit_name"]
    assert result.FaultTypeCode == int(truth["fault.summary_code"])
    assert result.Distance == pytest.approx(float(truth["fault.km"]), abs=0.01 * float(truth["line.length"]))
    assert result.Position == pytest.approx(result.Distance)
    assert result.Range == "InSide"
    assert result.TriggerTime == datetime.datetime(2026, 3, 15, 10, 20, 30, 100000)
    assert result.RET == pytest.approx(float(truth["time.inception_ms"]), abs=10)


def test_gbk_names_are_decoded(recordings):
    result = velkorn.analyse(recordings["GBK_NAME"][0])
    assert result.UnitName == "线路甲"
    assert result.Bay == "线路甲"
    assert result.SubStation == "东郊变"
    assert "线路甲" in result.report_text()


def test_repeated_fault_after_reclosing(recordings):
    result = velkorn.analyse(recordings["AN_RECLOSE"][0])
    assert result.RepeatedFault == 1
    assert result.RepeatedFaultTypeCode == 1
    assert result.RepeatedDistance == pytest.approx(20, abs=3)
    assert isinstance(result.RepeatedFaultTime, datetime.datetime)
    assert result.RepeatedFaultTime > result.TriggerTime
    assert result.CHZ == 1


def test_report_paths_and_text(recordings):
    cfg, _ = recordings["AN_BIN99"]
    result = velkorn.analyse(cfg)
    base = cfg[: -len(".CFG")]
    assert (result.report_path, result.table_path, result.xml_path) == (base + ".rpt", base + ".txt", base + ".xml")
    with open(result.report_path, "rb") as report:
        raw = report.read()
    assert result.report_text() == raw.decode("gbk").replace("\r\n", "\n")
    assert "故障线路: L1" in result.report_text()


def test_status_search_fields_equal_the_c_interface(recordings):
    cfg, truth = recordings["BC_ASC91"]
    result = velkorn.analyse(cfg, status_search=True)
    records = dump("status-search", cfg, 0x10, 0, 0, 0, 0)
    assert records["status"] == 0
    assert result.fields() == dict(expected_fields(records), **dict.fromkeys(velkorn.BRIEF_RECORD_FIELDS))
    assert result.analysed and result.brief_bytes is None
    assert result.FaultTypeCode == int(truth["fault.summary_code"])


def test_single_unit_mode(recordings):
    cfg, _ = recordings["AN_BIN99"]
    first = velkorn.analyse(cfg, unit=1)
    records = dump("analyse", cfg, 0x10, 1, 0, 0, 0)
    assert first.fields() == expected_fields(records)
    assert first.UnitName == "L1"
    # A unit number that names no unit: the call succeeds with an empty summary.
    none = velkorn.analyse(cfg, unit=40)
    assert none.analysed and none.UnitName == "" and none.FaultTypeCode == 0


def test_output_folder_keeps_the_recording_folder_read_only(recordings, tmp_path):
    cfg, truth = recordings["CAN_EXT"]
    before = sorted(os.listdir(os.path.dirname(cfg)))
    result = velkorn.analyse(cfg, output_dir=tmp_path / "out")
    assert sorted(os.listdir(os.path.dirname(cfg))) == before
    assert result.report_path == str(tmp_path / "out" / "CAN_EXT.rpt")
    assert os.path.isfile(result.report_path) and os.path.isfile(result.xml_path)
    assert result.FaultTypeCode == int(truth["fault.summary_code"])
    assert result.FileName == str(tmp_path / "out" / "CAN_EXT.CFG")
    # Again into the same folder: the links are reused.
    assert velkorn.analyse(cfg, output_dir=tmp_path / "out").fields() == result.fields()


def test_output_folder_refuses_a_second_recording_of_the_same_name(recordings, tmp_path):
    other, _ = synthesise(tmp_path / "elsewhere", "CAN_EXT", "--fault=AN")
    velkorn.analyse(recordings["CAN_EXT"][0], output_dir=tmp_path / "out")
    with pytest.raises(FileExistsError):
        velkorn.analyse(other, output_dir=tmp_path / "out")
