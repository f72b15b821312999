#!/usr/bin/env python3
"""Writes FEEDER1.CFG, FEEDER1.dat and FEEDER1.ext: a traction substation recording with two
two-phase feeders (each with one phase current not instrumented), a transformer HV side of kind 4
and the recorder's start reason, for the tests of the extended configuration and the analyses.

Run from this folder: python3 make_feeder_fixture.py (the output is checked in)."""
import math

RATE = 1200            # samples per second, 24 per cycle
SAMPLES = 360          # 300 ms
FAULT = 120            # sample of fault inception (100 ms, the trigger)
TRIP = 192             # feeder 1 trip relay output (160 ms)
OPEN = 240             # feeder 1 breaker open, its currents gone (200 ms)
W = 2 * math.pi * 50

# (name, phase, circuit, unit, a, primary, secondary) of the 14 analog channels.
ANALOG = [
    ("110kV母线Ua", "A", "110kV母线", "V", 0.01, 110000, 100),
    ("110kV母线Ub", "B", "110kV母线", "V", 0.01, 110000, 100),
    ("110kV母线Uc", "C", "110kV母线", "V", 0.01, 110000, 100),
    ("27.5kV母线Ua", "A", "27.5kV母线", "V", 0.01, 27500, 100),
    ("27.5kV母线Ub", "B", "27.5kV母线", "V", 0.01, 27500, 100),
    ("27.5kV母线Uc", "C", "27.5kV母线", "V", 0.01, 27500, 100),
    ("1号馈线Ia", "A", "1号馈线", "A", 0.002, 600, 5),
    ("1号馈线Ic", "C", "1号馈线", "A", 0.002, 600, 5),
    ("2号馈线Ia", "A", "2号馈线", "A", 0.002, 400, 5),
    ("2号馈线Ib", "B", "2号馈线", "A", 0.002, 400, 5),
    ("1号主变高压侧Ia", "A", "1号主变", "A", 0.0005, 300, 1),
    ("1号主变高压侧Ib", "B", "1号主变", "A", 0.0005, 300, 1),
    ("1号主变高压侧Ic", "C", "1号主变", "A", 0.0005, 300, 1),
    ("频率", "", "", "Hz", 0.01, 1, 1),
]
STATUS = ["1号馈线跳闸", "1号馈线重合闸", "2号馈线跳闸", "2号馈线重合闸", "1号主变保护动作", "录波器启动"]


def values(n):
    t = n / RATE
    faulted = FAULT <= n < OPEN
    v = []
    # 110 kV bus, secondary phase voltage 57.7 V rms; a 5 % dip while the feeder fault lasts.
    u110 = 57.7 * math.sqrt(2) * (0.95 if faulted else 1.0)
    for k in range(3):
        v.append(u110 * math.sin(W * t - k * 2 * math.pi / 3))
    # 27.5 kV bus, 100 V secondary; phases A and C (feeder 1's pair) sag to 45 % in the fault.
    for k in range(3):
        sag = 0.45 if faulted and k != 1 else 1.0
        v.append(100 * math.sqrt(2) * sag * math.sin(W * t - k * 2 * math.pi / 3))
    # Feeder 1 across A-C: 200 A load, 2400 A fault current lagging 70 degrees; open at OPEN.
    if n < FAULT:
        i1 = 200 / 120 * math.sqrt(2) * math.sin(W * t - math.radians(25))
    elif n < OPEN:
        i1 = 2400 / 120 * math.sqrt(2) * math.sin(W * t - math.radians(70))
    else:
        i1 = 0.0
    v += [i1, -i1]
    # Feeder 2 across A-B: 150 A load throughout.
    i2 = 150 / 80 * math.sqrt(2) * math.sin(W * t - math.radians(20))
    v += [i2, -i2]
    # Transformer HV side: 100 A per phase, phases A and C carry the reflected fault current.
    for k in range(3):
        amp = 600 if faulted and k != 1 else 100
        v.append(amp / 300 * math.sqrt(2) * math.sin(W * t - k * 2 * math.pi / 3 - math.radians(30)))
    v.append(50.0)
    return v


def status(n):
    return [1 if n >= TRIP else 0, 0, 0, 0, 0, 1 if n >= FAULT else 0]


def write(name, lines):
    with open(name, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("gbk"))


cfg = ["VELKORN牵引变电所,REC-EXT1,1999", f"{len(ANALOG) + len(STATUS)},{len(ANALOG)}A,{len(STATUS)}D"]
for i, (name, ph, ccbm, unit, a, p, s) in enumerate(ANALOG, 1):
    cfg.append(f"{i},{name},{ph},{ccbm},{unit},{a},0,0,-32767,32767,{p},{s},S")
for i, name in enumerate(STATUS, 1):
    cfg.append(f"{i},{name},,,0")
cfg += ["50", "1", f"{RATE},{SAMPLES}", "15/03/2024,08:41:26.350000", "15/03/2024,08:41:26.450000", "ASCII", "1"]
write("FEEDER1.CFG", cfg)

dat = []
for n in range(SAMPLES):
    raw = [round(x / ch[4]) for x, ch in zip(values(n), ANALOG)]
    dat.append(",".join(str(x) for x in [n + 1, round(n * 1e6 / RATE)] + raw + status(n)))
write("FEEDER1.dat", dat)


def unit_line(number, name, ia, ib, ic, ctp, cts, group, length, x1, x0, r1, r0, aux_r, aux_x, kind, mask):
    fields = [number, name, ia, ib, ic, 0, ctp, "A", cts, "A", group, length, x1, x0, r1, r0, 0, 0, aux_r, aux_x]
    fields += [0] * 10 + [kind, mask, 1, 0]
    assert len(fields) == 34
    return ",".join(str(x) for x in fields)


ext = [
    "COMTRADE_EXT, V6",
    "YES",
    "VELKORN牵引变电所,REC-EXT1",
    "15/03/2024,08:41:26.450000",
    "2,3,1",
    "1,110kV母线,1,2,3,0,110,KV,100,V",
    "2,27.5kV母线,4,5,6,0,27.5,KV,100,V",
    unit_line(1, "1号馈线", 7, 999999, 8, 600, 5, 2, 18.5, 0.42, 1.26, 0.13, 0.39, 0.09, 0.35, 0, 4353),
    unit_line(2, "2号馈线", 9, 10, 0, 400, 5, 2, 12, 0.40, 1.20, 0.12, 0.36, 0.08, 0.33, 8, 4113),
    unit_line(3, "1号主变高压侧", 11, 12, 13, 300, 1, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0),
    "RESERVED,0,0",
    "2,2,1",
    "1,1:25,2:29",
    "2,3:25,4:29",
    "3,5:28",
    "[CHANNELS_INFO_BEGIN]",
    str(len(ANALOG)),
]
KINDS = {"V": 1, "A": 2, "Hz": 6}
for i, (name, ph, ccbm, unit, a, p, s) in enumerate(ANALOG, 1):
    if unit == "V":
        ext.append(f"{i},1,{p / 1000:g},KV,{s},V,0,0,{name}")
    elif unit == "A":
        ext.append(f"{i},2,{p},A,{s},A,0,0,{name}")
    else:
        ext.append(f"{i},6,0,Hz,0,Hz,0,0,{name}")  # no transformer: taken at face value
ext += ["[CHANNELS_INFO_END]", "[ACTION_INFO_BEGIN]", "0,7,1", "[ACTION_INFO_END]"]
write("FEEDER1.ext", ext)
