"""Shared set-up of the package's tests: the built library and tools, synthesised recordings."""

import json
import os
import subprocess
import sys

import pytest

PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIR = os.path.dirname(PYTHON_DIR)
BUILD_DIR = os.environ.get("VELKORN_BUILD_DIR", os.path.join(SOURCE_DIR, "build"))
LIBRARY = os.path.join(BUILD_DIR, "libvelkorn.so")
SIM = os.path.join(BUILD_DIR, "velkorn-sim")
TOOL = os.path.join(BUILD_DIR, "velkorn")
DUMP = os.path.join(BUILD_DIR, "tests", "velkorn_record_dump")

# The package from this checkout, also in the processes the batches start.
sys.path.insert(0, PYTHON_DIR)
os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [PYTHON_DIR, os.environ.get("PYTHONPATH")]))

for built in (LIBRARY, SIM, TOOL, DUMP):
    if not os.path.isfile(built):
        raise RuntimeError("%s is missing: build the project first (bash scripts/test.sh)" % built)


@pytest.fixture(autouse=True)
def library_from_build(monkeypatch):
    """Every test finds the checkout's library through the environment, as a user would set it."""
    monkeypatch.setenv("VELKORN_LIBRARY", LIBRARY)


def synthesise(folder, name, *settings):
    """Writes a recording of a known fault with velkorn-sim and returns its .CFG path and the
    truth the synthesiser printed (key=value lines, names in GBK)."""
    os.makedirs(folder, exist_ok=True)
    out = subprocess.run([SIM, *settings, "-o", str(folder), "-n", name], check=True, capture_output=True,
                         encoding="gbk", errors="replace").stdout
    truth = {}
    for line in out.splitlines():
        if "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            truth.setdefault(key, value.split()[0] if value else value)
    return os.path.join(str(folder), name + ".CFG"), truth


def dump(*arguments):
    """The records of one export call as the C interface hands them over (velkorn_record_dump)."""
    out = subprocess.run([DUMP, *map(str, arguments)], check=True, capture_output=True,
                         encoding="utf-8").stdout
    return json.loads(out)


def replace_in_file(path, old, new):
    with open(path, "rb") as f:
        data = f.read()
    assert old in data, (path, old)
    with open(path, "wb") as f:
        f.write(data.replace(old, new, 1))


def _truncate(path, keep):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[: int(len(data) * keep)])


# Recordings of a batch folder: good ones (a fault each), damaged ones (the status their damage
# gives) and one without recorder configuration.
GOOD = {
    "AN_BIN99": ["--fault=AN", "--fault.km=37.5"],
    "BC_ASC91": ["--fault=BC", "--fault.km=64", "--fault.rf=5", "--format=ascii", "--revision=1991"],
    "AN_RECLOSE": ["--fault=AN", "--fault.km=20", "--fault.permanent=yes", "--reclose=yes", "--rates=2000:700,2000:0"],
    "CAN_EXT": ["--fault=CAN", "--fault.km=55", "--inf=0", "--ext=yes"],
    "ABC_SEGMENTS": ["--fault=ABC", "--fault.km=80", "--rates=4000:800,1000:200,4000:0"],
    "GBK_NAME": ["--fault=BN", "--fault.km=12", "--line.name=线路甲", "--station=东郊变"],
}


def _no_cfg(cfg):
    os.remove(cfg)


def _dat_cut(cfg):
    _truncate(cfg[:-4] + ".dat", 0.5)


def _no_dat(cfg):
    os.remove(cfg[:-4] + ".dat")


def _rate_count_zero(cfg):
    # The sampling-rate section claims no rates.
    with open(cfg, "rb") as f:
        data = f.read()
    end = b"\r\n" if b"\r\n" in data else b"\n"
    rows = data.split(end)
    # Line 1 station, line 2 counts, then one line per channel, the frequency, the rate count.
    channels = int(rows[1].split(b",")[0])
    rows[2 + channels + 1] = b"0"
    with open(cfg, "wb") as f:
        f.write(end.join(rows))


def _file_type(cfg):
    replace_in_file(cfg, b"BINARY", b"FLOAT64")


def _unconfigured(cfg):
    os.remove(cfg[:-4] + ".inf")


# name: (damage, status it gives)
DAMAGED = {
    "NO_CFG": (_no_cfg, 1001),
    "DAT_CUT": (_dat_cut, 1002),
    "NO_DAT": (_no_dat, 1002),
    "RATE_COUNT_ZERO": (_rate_count_zero, 1003),
    "FILE_TYPE": (_file_type, -1),
}


@pytest.fixture(scope="session")
def batch_folder(tmp_path_factory):
    """A folder of good, damaged and unconfigured recordings; returns {name: .CFG path}."""
    folder = tmp_path_factory.mktemp("archive")
    paths = {}
    for name, settings in GOOD.items():
        paths[name], _ = synthesise(folder, name, *settings)
    for name, (damage, _) in DAMAGED.items():
        paths[name], _ = synthesise(folder, name, "--fault=AN")
        damage(paths[name])
    paths["UNCONFIGURED"], _ = synthesise(folder, "UNCONFIGURED", "--fault=AN")
    _unconfigured(paths["UNCONFIGURED"])
    return paths

