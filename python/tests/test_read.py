"""velkorn.read hands out what the analysis reads: on synthesised recordings in every data form
and revision the channels equal an independent plain reading of the files (numpy, straight from
the .CFG's fields), the combined files equal their .CFG + .dat twins, and the public recordings
give the counts and first values their sources state; the events and switch changes come as data."""

import math
import os

import numpy
import pytest

import velkorn
import velkorn.recording
from conftest import synthesise

SHARED = os.environ.get("VELKORN_SHARED_SAMPLES") or os.path.join(
    os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "..", "shared", "comtrade-samples")


def plain_read(cfg_path):
    """The analog values of a .CFG + .dat pair as the format defines them, a × raw + b brought to
    secondary by the channel's own ratings where the file holds primary values (1999 form)."""
    with open(cfg_path, encoding="gbk", errors="replace") as f:
        lines = [line.strip() for line in f]
    revision = lines[0].split(",")[2] if len(lines[0].split(",")) > 2 else "1991"
    counts = lines[1].split(",")
    analog, status = int(counts[1].rstrip("Aa")), int(counts[2].rstrip("Dd"))
    channels = [line.split(",") for line in lines[2 : 2 + analog]]
    at = 2 + analog + status + 1
    rates = int(lines[at])
    samples = int(lines[at + rates].split(",")[1])
    file_type = lines[at + rates + 3].upper()
    dat = cfg_path[:-4] + ".dat"
    if file_type == "ASCII":
        raw = numpy.loadtxt(dat, delimiter=",", usecols=range(2, 2 + analog), ndmin=2)
    else:
        value = {"BINARY": "<i2", "BINARY32": "<i4", "FLOAT32": "<f4"}[file_type]
        record = numpy.dtype([("n", "<i4"), ("t", "<i4"), ("a", value, (analog,)),
                              ("s", "<u2", ((status + 15) // 16,))])
        raw = numpy.fromfile(dat, dtype=record, count=samples)["a"]
    a = numpy.array([float(c[5]) for c in channels])
    b = numpy.array([float(c[6]) for c in channels])
    values = raw.T * a[:, None] + b[:, None]
    if revision != "1991":
        ratio = numpy.array([float(c[10]) / float(c[11]) if c[12].strip().upper() == "P" else 1.0 for c in channels])
        values = values / ratio[:, None]
    return values, a


FORMS = [
    ("ascii-1991", ["--format=ascii", "--revision=1991"]),
    ("binary-1991", ["--format=binary", "--revision=1991"]),
    ("ascii-1999", ["--format=ascii"]),
    ("binary-1999", ["--format=binary"]),
    ("binary-1999-primary", ["--format=binary", "--primary=yes"]),
    ("ascii-2013", ["--format=ascii", "--revision=2013"]),
    ("binary32", ["--format=binary32"]),
    ("float32", ["--format=float32"]),
]


@pytest.mark.parametrize("name,settings", FORMS, ids=[f[0] for f in FORMS])
def test_every_form_reads_as_its_plain_reading_and_as_its_combined_file(tmp_path, name, settings):
    common = ["--fault=AN", "--fault.km=37", "--reclose=yes", "--rates=4000:800,1000:200,4000:0"]
    cfg, _ = synthesise(tmp_path / "pair", "REC", *common, *settings)
    rec = velkorn.read(cfg)
    expected, a = plain_read(cfg)
    assert rec.analog.shape == expected.shape == (rec.analog_count, rec.total_samples)
    assert rec.analog.dtype == numpy.float32
    tolerance = 1e-5 * numpy.abs(expected) + 1e-3 * numpy.abs(a)[:, None]
    assert numpy.all(numpy.abs(rec.analog - expected) <= tolerance), name
    assert rec.time.shape == (rec.total_samples,) and numpy.all(numpy.diff(rec.time) > 0)
    assert rec.status.shape == (rec.status_count, rec.total_samples) and rec.status.dtype == numpy.uint8
    assert rec.has_configuration and rec.units and rec.units[0]["name"] == "L1"
    assert rec.frequency == 50 and rec.start_timestamp is not None and rec.trigger_timestamp is not None
    # Primary values are the secondary ones times each channel's ratio.
    primary = velkorn.read(cfg, values="primary")
    ratios = numpy.array([c.ratio for c in rec.analog_channels], dtype=numpy.float64)
    assert numpy.allclose(primary.analog, rec.analog * ratios[:, None], rtol=1e-6, atol=1e-6)
    if "1991" not in name:
        # The 2013 combined file of the same samples reads the same (its own revision aside).
        cff_settings = [s for s in settings if not s.startswith("--revision")] + ["--cff=yes"]
        cff, _ = synthesise(tmp_path / "cff", "REC", *common, *cff_settings)
        combined = velkorn.read(cff[:-4] + ".cff")
        assert numpy.array_equal(combined.analog, rec.analog) and numpy.array_equal(combined.status, rec.status)
        assert numpy.array_equal(combined.time, rec.time)


def test_without_numpy_the_arrays_are_lists_of_the_same_values(tmp_path, monkeypatch):
    cfg, _ = synthesise(tmp_path, "REC", "--fault=BC", "--fault.km=20")
    with_numpy = velkorn.read(cfg)
    monkeypatch.setattr(velkorn.recording, "numpy", None)
    plain = velkorn.read(cfg)
    assert isinstance(plain.analog, list) and isinstance(plain.analog[0], list)
    assert plain.analog == with_numpy.analog.tolist()
    assert plain.status == with_numpy.status.tolist()
    assert plain.time == with_numpy.time.tolist()


def test_the_frame_holds_time_and_every_channel(tmp_path):
    cfg, _ = synthesise(tmp_path, "REC", "--fault=AN")
    rec = velkorn.read(cfg)
    frame = rec.to_dataframe()
    assert list(frame.columns) == ["time"] + rec.analog_channel_ids + rec.status_channel_ids
    assert len(frame) == rec.total_samples
    assert frame.iloc[5, 1] == rec.analog[0][5]


def test_an_unreadable_recording_raises_its_status(tmp_path):
    with pytest.raises(velkorn.VelkornError) as error:
        velkorn.read(tmp_path / "NONE.CFG")
    assert error.value.status == 1001
    with pytest.raises(ValueError):
        velkorn.read(tmp_path / "NONE.CFG", values="raw")


# Counts and first values as the public recordings' sources state them (INDEX.md).
PUBLIC = [
    # file, analog, status, samples, channel, sample, values, expected
    ("python-comtrade/sample_ascii.cfg", 4, 4, 40, 0, 0, "secondary", -83 * 0.1138916015625 + 0.05694580078125),
    ("python-comtrade/sample_bin.cfg", 4, 16, 5, 0, 3, "primary", -23425 * 0.000361849),
    ("ieeecomtrade-keating/keating_1999.CFG", 8, 0, 2048, 0, 0, "primary", 1571 * -0.0197614394128323 + 25.3736882060767),
    ("ieeecomtrade-keating/keating_1999.CFG", 8, 0, 2048, 7, 3, "primary", 12 * -0.0380415394902229 + 0.494540013372898),
    ("pycomtrade-ufsc/test3.cfg", 31, 32, 24768, 0, 0, "primary", 757 * 2.4582099915),
    ("pycomtrade-ufsc/test1.cfg", 6, 0, 24768, 0, 0, "primary", 757 * 2.4582099915),
]


@pytest.mark.parametrize("entry", PUBLIC, ids=[p[0] + ":%d" % p[4] for p in PUBLIC])
def test_public_recordings_give_what_their_sources_state(entry):
    path, analog, status, samples, channel, sample, values, expected = entry
    full = os.path.join(SHARED, path)
    if not os.path.isfile(full):
        pytest.skip("the shared recordings are not beside this checkout (%s)" % SHARED)
    rec = velkorn.read(full, values=values)
    assert (rec.analog_count, rec.status_count, rec.total_samples) == (analog, status, samples)
    assert math.isclose(rec.analog[channel][sample], expected, rel_tol=1e-6, abs_tol=1e-6)


def test_public_test3_names_its_channels_as_its_source_does():
    full = os.path.join(SHARED, "pycomtrade-ufsc/test3.cfg")
    if not os.path.isfile(full):
        pytest.skip("the shared recordings are not beside this checkout (%s)" % SHARED)
    rec = velkorn.read(full)
    assert rec.analog_channel_ids[:6] == ["IA_G1", "IB_G1", "IC_G1", "VA_G1", "VB_G1", "VC_G1"]
    assert rec.analog_channel_ids[-4:] == ["IN_TF7", "IA_TF7", "IB_TF7", "IC_TF7"]
    assert rec.status_channel_ids[:8] == ["86_G1", "87UA_G1", "87UB_G1", "87UC_G1", "64S_G1", "51_G1", "46_G1",
                                          "32_G1"]
    assert rec.sample_rates == [(5760, 24768)]


def test_the_events_and_switch_changes_of_a_reclosure(tmp_path):
    cfg, truth = synthesise(tmp_path, "REC", "--fault=AN", "--fault.km=42", "--reclose=yes", "--rates=4000:0")
    result = velkorn.analyse(cfg)
    kinds = [e.kind for e in result.events]
    assert kinds[0] == "fault start" and "protection trip" in kinds and "fault end" in kinds
    assert "reclosure" in kinds and "repeated fault" not in kinds
    start = result.events[0]
    assert start.fault == 1 and start.fault_type == 1 and start.segment == 0
    assert start.time_ms == pytest.approx(start.sample / 4.0, abs=0.01)
    rec = velkorn.read(cfg)
    assert result.switch_changes
    for change in result.switch_changes:
        row = rec.status[change["channel"] - rec.analog_count]
        assert row[change["sample"]] == change["state"] != row[change["sample"] - 1]
    assert result.start_reason is None or isinstance(result.start_reason, str)
