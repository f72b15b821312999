#!/usr/bin/env python3
"""velkorn.read of the station recording against numpy's own plain reading of the same data file,
side by side in one run.

The station recording is the synthesiser's (velkorn-sim --fleet=21: 21 line units on 3 buses,
96 analog and 64 status channels, 40,000 samples at 4 kHz, 8.3 MB as BINARY). The floor is what
any Python reader must at least do: np.fromfile as a structured array, the analog block
transposed to channels × samples and scaled by each channel's a and b (float32). velkorn.read
does more: the .CFG and the .inf, the time axis, the status channels, the analysis's scaling.

    python3 bench/python_read_bench.py [--build build] [--repeat 15] [RECORDING.CFG]

Prints the best and the median wall time of each and their ratio.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def plain_read(cfg_path):
    """np.fromfile of a 16-bit BINARY data file, transposed and scaled: the floor."""
    with open(cfg_path, encoding="gbk", errors="replace") as f:
        lines = [line.strip() for line in f]
    counts = lines[1].split(",")
    analog, status = int(counts[1].rstrip("A")), int(counts[2].rstrip("D"))
    channels = [line.split(",") for line in lines[2 : 2 + analog]]
    at = 2 + analog + status + 1
    samples = int(lines[at + int(lines[at])].split(",")[1])
    a = numpy.array([float(c[5]) for c in channels], dtype=numpy.float32)
    b = numpy.array([float(c[6]) for c in channels], dtype=numpy.float32)
    record = numpy.dtype([("n", "<i4"), ("t", "<i4"), ("a", "<i2", (analog,)), ("s", "<u2", ((status + 15) // 16,))])
    data = numpy.fromfile(cfg_path[:-4] + ".dat", dtype=record, count=samples)
    return data["a"].T * a[:, None] + b[:, None]


def timed(function, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return min(times), statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("recording", nargs="?", help="a BINARY .CFG (default: the station recording, synthesised)")
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"), help="the build folder")
    parser.add_argument("--repeat", type=int, default=15)
    args = parser.parse_args()
    os.environ.setdefault("VELKORN_LIBRARY", os.path.join(args.build, "libvelkorn.so"))
    sys.path.insert(0, os.path.join(SOURCE, "python"))
    import velkorn

    with tempfile.TemporaryDirectory() as folder:
        cfg = args.recording
        if cfg is None:
            subprocess.run([os.path.join(args.build, "velkorn-sim"), "--fleet=21", "-o", folder, "-n", "STATION"],
                           check=True, stdout=subprocess.DEVNULL)
            cfg = os.path.join(folder, "STATION.CFG")
        rec = velkorn.read(cfg)
        floor = plain_read(cfg)
        worst = float(numpy.max(numpy.abs(rec.analog - floor)))
        size = os.path.getsize(cfg[:-4] + ".dat") / 1e6
        print("%s: %d analog, %d status channels, %d samples, %.2f MB data file; largest difference %.3g"
              % (os.path.basename(cfg), rec.analog_count, rec.status_count, rec.total_samples, size, worst))
        # Alternated, so that both see the same state of the page cache and the allocator.
        velkorn_times, numpy_times = [], []
        for _ in range(args.repeat):
            velkorn_times.append(timed(lambda: velkorn.read(cfg), 1)[0])
            numpy_times.append(timed(lambda: plain_read(cfg), 1)[0])
        for name, times in (("velkorn.read", velkorn_times), ("np.fromfile + transpose + scale", numpy_times)):
            print("%-34s best %7.1f ms   median %7.1f ms" % (name, 1e3 * min(times), 1e3 * statistics.median(times)))
        print("ratio (median): %.2f x the floor" % (statistics.median(velkorn_times) / statistics.median(numpy_times)))


if __name__ == "__main__":
    main()
