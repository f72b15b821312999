#!/usr/bin/env python3
"""Assembles the seed corpus of every fuzz target from the recordings in the repository.

usage: make_seeds.py OUT_DIR

Each target's seeds go to OUT_DIR/<target>/: the configuration files for cfg_reader_fuzz and
configure_fuzz; the
data files behind the header bytes data_reader_fuzz reads first (form, channel counts, claimed
samples); the .inf, .ext and .dmf files behind their channel-count bytes; and the checked-in
seeds of pipeline_fuzz and dmf_reader_fuzz (fuzz/seeds/<target>).
"""
import glob
import os
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORDING_DIRS = [os.path.join(ROOT, "tests", "data"), os.path.join(ROOT, "samples")]


def recordings():
    """(cfg path, sibling files by lower-case extension) of every recording in the repository."""
    for top in RECORDING_DIRS:
        for cfg in sorted(glob.glob(os.path.join(top, "*", "*"))):
            stem, ext = os.path.splitext(cfg)
            if ext.lower() not in (".cfg", ".cff"):
                continue
            siblings = {}
            for other in glob.glob(glob.escape(stem) + ".*"):
                siblings[os.path.splitext(other)[1].lower()] = other
            yield cfg, siblings


def describe(cfg):
    """(1999 form, analog count, status count, sample count, binary) of a configuration file."""
    lines = open(cfg, "rb").read().decode("latin-1").splitlines()
    form1999 = len(lines[0].split(",")) >= 3
    counts = lines[1].split(",")
    analog = int(counts[1].strip().rstrip("Aa"))
    status = int(counts[2].strip().rstrip("Dd"))
    at = 2 + analog + status + 1
    segments = int(lines[at])
    samples = int(float(lines[at + segments].split(",")[1]))
    kind = lines[at + segments + 3].strip().upper()
    form = {"ASCII": 0, "BINARY": 1, "BINARY32": 1 | 32, "FLOAT32": 1 | 64}.get(kind, 1)
    return form1999, analog, status, samples, form


def combined_sections(path):
    """(configuration text, data bytes) of a combined file (.cff), or None."""
    data = open(path, "rb").read()
    if b"file type: CFG" not in data[:64]:
        return None
    cfg_start = data.index(b"\n") + 1
    dat = data.find(b"--- file type: DAT")
    if dat < 0:
        return None
    inf = data.find(b"--- file type: INF")
    cfg_end = inf if 0 <= inf < dat else dat
    return data[cfg_start:cfg_end], data[data.index(b"\n", dat) + 1 :]


def main():
    out = sys.argv[1]
    targets = ["cfg_reader_fuzz", "data_reader_fuzz", "inf_reader_fuzz", "ext_reader_fuzz", "dmf_reader_fuzz",
               "pipeline_fuzz", "configure_fuzz"]
    for t in targets:
        os.makedirs(os.path.join(out, t), exist_ok=True)
    for n, (cfg, siblings) in enumerate(recordings()):
        name = "%02d_%s" % (n, os.path.basename(cfg))
        shutil.copy(cfg, os.path.join(out, "cfg_reader_fuzz", name))
        shutil.copy(cfg, os.path.join(out, "configure_fuzz", name))
        # A combined file: its configuration section described, its data section as the data.
        sections = combined_sections(cfg) if cfg.lower().endswith(".cff") else None
        described = cfg
        if sections:
            described = os.path.join(out, "described.cfg")
            open(described, "wb").write(sections[0])
        try:
            form1999, analog, status, samples, form = describe(described)
        except (ValueError, IndexError):
            continue
        data = sections[1] if sections else (open(siblings[".dat"], "rb").read() if ".dat" in siblings else None)
        if data is not None and analog < 32 and status < 64 and samples < 4096:
            header = bytes([form | (0 if form1999 else 2) | (128 if sections else 0), analog, status,
                            samples & 0xFF, (samples >> 8) & 0x0F, 1])
            open(os.path.join(out, "data_reader_fuzz", name), "wb").write(header + data[:16000])
        if ".inf" in siblings:
            header = bytes([analog & 0x3F, status & 0x3F])
            data = open(siblings[".inf"], "rb").read()
            open(os.path.join(out, "inf_reader_fuzz", name), "wb").write(header + data)
        if ".ext" in siblings:
            header = bytes([(analog & 0x0F) | ((status & 0x03) << 4)])
            data = open(siblings[".ext"], "rb").read()
            open(os.path.join(out, "ext_reader_fuzz", name), "wb").write(header + data)
        if ".dmf" in siblings:
            header = bytes([analog & 0x3F, status & 0x3F])
            data = open(siblings[".dmf"], "rb").read()
            open(os.path.join(out, "dmf_reader_fuzz", name), "wb").write(header + data)
    for t in ("pipeline_fuzz", "dmf_reader_fuzz"):
        for seed in glob.glob(os.path.join(ROOT, "fuzz", "seeds", t, "*")):
            shutil.copy(seed, os.path.join(out, t))
    if os.path.exists(os.path.join(out, "described.cfg")):
        os.remove(os.path.join(out, "described.cfg"))
    for t in targets:
        print("%s: %d seeds" % (t, len(os.listdir(os.path.join(out, t)))))


if __name__ == "__main__":
    main()
