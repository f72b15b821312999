#!/usr/bin/env python3
"""Checks that every #include of the library, the tool and the tools runs with the layering.

The library's folders form floors: a folder may include its own files, the public C header
include/velkorn.h, and the folders (or single leaf headers) its row of LAYERS names. The
programs around the library (cli/, tools/) may include only their own files, the public
header and the host side of the platform layer. Tests, benchmarks and fuzz targets reach
internal operations on purpose and are not checked.

  python3 scripts/check_layers.py              check the tree this script lives in
  python3 scripts/check_layers.py --root DIR   check another tree of the same layout
  python3 scripts/check_layers.py --self-test  check the checker on small made-up trees

Exit status 0 when every include is allowed, 1 otherwise; each offending include is printed
as file:line with the include and what its folder may include.
"""

import argparse
import os
import re
import sys
import tempfile

# The public C ABI: C only, includes nothing of the project, allowed everywhere.
PUBLIC_HEADER = "velkorn.h"

# Headers of another folder that a floor may include although it may not include that folder:
# each must itself include nothing of the project but the public header (checked).
LEAVES = {"interface/result_records.h"}

_LOWER = ["platform", "signal", "comtrade", "config"]
_ANALYSIS = _LOWER + ["analysis", "interface/result_records.h"]

# Which src/ folder may include which (folders, or leaf headers as folder/file).
LAYERS = {
    "platform": [],
    "signal": ["platform"],
    "comtrade": ["platform", "signal"],
    "config": ["platform", "signal", "comtrade"],
    "analysis": _LOWER + ["interface/result_records.h"],
    # The analyses, in one direction: a folder may include those before it in this chain.
    "lineanalysis": _ANALYSIS,
    "twophase": _ANALYSIS + ["lineanalysis"],
    # The driver's stage runner runs every step of a call, the brief report the last of them.
    "driver": _ANALYSIS + ["lineanalysis", "twophase", "brief"],
    "doubleend": _ANALYSIS + ["lineanalysis", "twophase", "brief", "driver"],
    # The brief report is written from the summary with the fault-type texts of the line analysis.
    "brief": _ANALYSIS + ["lineanalysis"],
    # The exports build the context and run it: everything.
    "interface": ["platform", "signal", "comtrade", "config", "analysis", "lineanalysis", "twophase",
                  "driver", "doubleend", "brief"],
}

# The host side of the platform layer (the velkorn_host_platform library and the report text
# catalogue): what the programs around the library may take from src/.
HOST_PLATFORM = {
    "platform/code_page.h",
    "platform/gbk_text.h",
    "platform/progress_receiver.h",
    "platform/standard_streams.h",
    "platform/report_texts.def",
}

# Programs around the library: checked folder -> its own include root.
HOST_PROGRAMS = ["cli", "tools"]

# Known includes against the layering, left while the folders they are in are reworked:
# (including file, included path, why). An entry that no longer occurs is an error too, so
# the list only shrinks.
ALLOWED_FOR_NOW = []

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc", ".def")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def _sources(root, top):
    base = os.path.join(root, top)
    for folder, dirs, files in os.walk(base):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def _includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def _target(root, includer, quote, name):
    """What an include names: ('src', folder, path-in-src), ('public',), ('own', top, path) or
    None for a system header (an angle include of no project path) or an unknown quoted one."""
    first = name.split("/", 1)[0]
    top = includer.split("/", 1)[0]
    if quote == '"':
        # Quoted includes look beside the including file first.
        beside = os.path.normpath(os.path.join(os.path.dirname(includer), name)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, beside)):
            return _classify(beside)
    if name == PUBLIC_HEADER:
        return ("public",)
    if first in LAYERS:
        # Generated headers (the report text catalogue) live in the build tree under the same path.
        return ("src", first, name)
    if top in HOST_PROGRAMS and os.path.isfile(os.path.join(root, top, name)):
        return ("own", top, top + "/" + name)
    return None if quote == "<" else ("unknown", name)


def _classify(path):
    parts = path.split("/")
    if parts[0] == "src" and len(parts) > 2:
        return ("src", parts[1], "/".join(parts[1:]))
    if parts[0] == "include" and parts[-1] == PUBLIC_HEADER:
        return ("public",)
    return ("own", parts[0], path)


def _allowed(includer, target):
    """None when allowed, else the text of what the including folder may include."""
    parts = includer.split("/")
    if target[0] == "public":
        return None
    if parts[0] == "src":
        folder = parts[1]
        row = LAYERS.get(folder)
        if row is None:
            return "a folder that is not in the layering table"
        if target[0] != "src":
            return "nothing outside src/ but " + PUBLIC_HEADER
        if target[1] == folder or target[1] in row or target[2] in row:
            return None
        return "its own files, " + PUBLIC_HEADER + (", " + ", ".join(row) if row else "")
    top = parts[0]
    if target[0] == "own" and target[1] == top:
        return None
    if target[0] == "src" and target[2] in HOST_PLATFORM:
        return None
    return "its own files, " + PUBLIC_HEADER + " and " + ", ".join(sorted(HOST_PLATFORM))


def check(root, allowed_for_now=None, counts=None):
    """The problems of the tree at root: (text, known) pairs, known for allowlisted includes.
    counts, when given, receives the numbers of files and includes checked."""
    allowed_for_now = ALLOWED_FOR_NOW if allowed_for_now is None else allowed_for_now
    pending = {(f, i) for f, i, _ in allowed_for_now}
    problems = []
    files = [p for top in ["src"] + HOST_PROGRAMS for p in _sources(root, top)]
    checked = 0
    for path in files:
        for number, quote, name in _includes(root, path):
            checked += 1
            target = _target(root, path, quote, name)
            if target is None:
                continue
            where = "%s:%d: #include %s%s%s" % (path, number, quote, name, '"' if quote == '"' else ">")
            if target[0] == "unknown":
                problems.append((where + ": names no file of the tree", False))
                continue
            rule = _allowed(path, target)
            if rule is None:
                continue
            if (path, name) in pending:
                pending.discard((path, name))
                problems.append((where + ": against the layering, allowed for now", True))
                continue
            folder = "/".join(path.split("/")[:2]) if path.startswith("src/") else path.split("/")[0]
            problems.append((where + ": %s/ may include only %s" % (folder, rule), False))
    # A leaf header may stand below its folder only while it includes nothing of the project.
    for leaf in sorted(LEAVES):
        path = "src/" + leaf
        if not os.path.isfile(os.path.join(root, path)):
            problems.append(("%s: a leaf of the layering table that does not exist" % path, False))
            continue
        for number, quote, name in _includes(root, path):
            target = _target(root, path, quote, name)
            if target is not None and target[0] != "public":
                problems.append(("%s:%d: #include %s: a leaf header includes nothing of the project but %s"
                                 % (path, number, name, PUBLIC_HEADER), False))
    for f, i in sorted(pending):
        problems.append(("%s: allowed-for-now include %s no longer occurs: drop it from the list" % (f, i), False))
    if counts is not None:
        counts.update(files=len(files), includes=checked)
    return problems


def _acyclic():
    """The table must allow no cycle between folders."""
    state = {}

    def visit(folder, trail):
        if state.get(folder) == "done":
            return None
        if state.get(folder) == "open":
            return trail + [folder]
        state[folder] = "open"
        for entry in LAYERS.get(folder, []):
            if "/" not in entry and entry != folder:
                cycle = visit(entry, trail + [folder])
                if cycle:
                    return cycle
        state[folder] = "done"
        return None

    for folder in LAYERS:
        cycle = visit(folder, [])
        if cycle:
            return cycle
    return None


def self_test():
    """Runs the checker on made-up trees whose problems are known."""
    failures = []

    def tree(files):
        root = tempfile.mkdtemp(prefix="velkorn-layers-")
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return root

    def expect(what, files, wanted, allowed_for_now=()):
        got = sorted(text for text, _ in check(tree(files), list(allowed_for_now)))
        if got != sorted(wanted):
            failures.append("%s:\n  wanted %s\n  got    %s" % (what, sorted(wanted), got))

    sound = {
        "include/velkorn.h": "",
        "src/platform/a.h": '#include "velkorn.h"\n#include <string>\n',
        "src/platform/posix/a.cpp": '#include "platform/a.h"\n#include "platform/report_texts.h"\n',
        "src/comtrade/r.h": '#include "platform/a.h"\n#include "comtrade/r2.h"\n',
        "src/comtrade/r2.h": "",
        "src/config/c.cpp": '#include "comtrade/r.h"\n',
        "src/interface/result_records.h": '#include "velkorn.h"\n',
        "src/interface/exports.cpp": '#include "doubleend/d.h"\n#include "analysis/x.h"\n',
        "src/analysis/x.h": '#include "config/c.h"\n#include "interface/result_records.h"\n',
        "src/doubleend/d.h": '#include "driver/v.h"\n',
        "cli/main.cpp": '#include "tool.h"\n#include "velkorn.h"\n#include "platform/code_page.h"\n',
        "cli/tool.h": "#include <vector>\n",
        "tools/sim/s.cpp": '#include "sim/s.h"\n',
        "tools/sim/s.h": "",
        "tests/comtrade/t.cpp": '#include "analysis/x.h"\n#include "lineanalysis/l.h"\n',
    }
    expect("a sound tree", sound, [])

    broken = dict(sound)
    broken["src/comtrade/r.h"] = '#include "platform/a.h"\n#include "analysis/x.h"\n'
    broken["src/analysis/y.cpp"] = '#include "interface/exports.h"\n'
    broken["src/platform/b.h"] = '\n#  include "signal/k.h"\n'
    broken["cli/bad.cpp"] = '#include "comtrade/r.h"\n#include "missing.h"\n'
    broken["src/lineanalysis/u.cpp"] = '#include "twophase/p.h"\n'
    expect("includes against the layering", broken, [
        'cli/bad.cpp:1: #include "comtrade/r.h": cli/ may include only its own files, velkorn.h and '
        + ", ".join(sorted(HOST_PLATFORM)),
        'cli/bad.cpp:2: #include "missing.h": names no file of the tree',
        'src/analysis/y.cpp:1: #include "interface/exports.h": src/analysis/ may include only its own '
        "files, velkorn.h, platform, signal, comtrade, config, interface/result_records.h",
        'src/comtrade/r.h:2: #include "analysis/x.h": src/comtrade/ may include only its own files, '
        "velkorn.h, platform, signal",
        'src/lineanalysis/u.cpp:1: #include "twophase/p.h": src/lineanalysis/ may include only its own '
        "files, velkorn.h, " + ", ".join(_ANALYSIS),
        'src/platform/b.h:2: #include "signal/k.h": src/platform/ may include only its own files, velkorn.h',
    ])

    allowed = dict(sound)
    allowed["src/comtrade/r.h"] = '#include "analysis/x.h"\n'
    expect("an allowed-for-now include and a stale entry", allowed, [
        'src/comtrade/r.h:1: #include "analysis/x.h": against the layering, allowed for now',
        "src/config/c.cpp: allowed-for-now include analysis/x.h no longer occurs: drop it from the list",
    ], [("src/comtrade/r.h", "analysis/x.h", "known"), ("src/config/c.cpp", "analysis/x.h", "gone")])

    leaf = dict(sound)
    leaf["src/interface/result_records.h"] = '#include "analysis/x.h"\n'
    expect("a leaf that includes the project", leaf, [
        "src/interface/result_records.h:1: #include analysis/x.h: a leaf header includes nothing of the "
        "project but velkorn.h"])

    unknown = dict(sound)
    unknown["src/newfolder/n.cpp"] = '#include "platform/a.h"\n'
    expect("a folder outside the table", unknown, [
        'src/newfolder/n.cpp:1: #include "platform/a.h": src/newfolder/ may include only a folder that '
        "is not in the layering table"])

    cycle = _acyclic()
    if cycle:
        failures.append("the layering table has a cycle: " + " -> ".join(cycle))
    for folder, row in LAYERS.items():
        for entry in row:
            if entry.split("/", 1)[0] not in LAYERS:
                failures.append("%s names %s, which is not a folder of the table" % (folder, entry))

    for failure in failures:
        print("self-test: " + failure, file=sys.stderr)
    print("self-test: %s" % ("failed" if failures else "passed"))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description="Checks the includes against the layering table.")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    counts = {}
    problems = check(args.root, counts=counts)
    for text, known in problems:
        print(("note: " if known else "") + text)
    failed = sum(1 for _, known in problems if not known)
    print("layering: %d files, %d includes, %d against the table, %d allowed for now"
          % (counts["files"], counts["includes"], failed, len(problems) - failed))
    if failed == 0 and counts["files"] == 0:
        print("layering: no sources under %s" % args.root, file=sys.stderr)
        return 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
