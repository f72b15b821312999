#!/usr/bin/env python3
"""Checks that every #include of the library, the tool and the tools, and every call between the
library's objects, runs with the layering.

The library's folders form floors: a folder may include its own files, the public C header
include/velkorn.h, and the folders (or single leaf headers) its row of LAYERS names. The
programs around the library (cli/, tools/) may include only their own files, the public
header and the host side of the platform layer. Tests, benchmarks and fuzz targets reach
internal operations on purpose and are not checked.

Calls follow the same table: an object of a folder may reference (call, or read the data of)
only symbols that its own folder or a folder of its row defines, or that come from outside the
library (the C and C++ runtimes). A declaration in an allowed header is not enough: a member
function declared in analysis/ but defined in driver/ is a call into driver/. The symbols
are read with nm from the objects of a build tree.

  python3 scripts/check_layers.py                    check the includes of the tree this script lives in
  python3 scripts/check_layers.py --root DIR         check the includes of another tree of the same layout
  python3 scripts/check_layers.py --calls BUILD_DIR  check the calls between the library's objects of a
                                                     build tree (--nm NM: the nm of its compiler)
  python3 scripts/check_layers.py --self-test        check the checker on small made-up trees

Exit status 0 when every include (or call) is allowed, 1 otherwise; each offending include is
printed as file:line with the include and what its folder may include, each offending call as
the source of the object with the symbol, the folder that defines it and what the object's
folder may reference.
"""

import argparse
import os
import re
import shutil
import subprocess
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
    "platform/text_encodings.h",
    "platform/utf8_to_gbk.h",
    "platform/xml_document.h",
    "platform/report_texts.def",
}

# Programs around the library: checked folder -> its own include root.
HOST_PROGRAMS = ["cli", "tools"]

# Known includes against the layering, left while the folders they are in are reworked:
# (including file, included path, why). An entry that no longer occurs is an error too, so
# the list only shrinks.
ALLOWED_FOR_NOW = []

# Where CMake puts the library's objects in a build tree: under this directory, each at the path
# of its source in the tree (src/<folder>/.../<file>.cpp) with the object suffix added.
OBJECT_DIR = "CMakeFiles/velkorn_objects.dir"
OBJECT_SUFFIXES = (".o", ".obj")

# nm's types of a global definition that the linker takes from exactly one object (text, data,
# zero-filled data, read-only data): such a symbol belongs to the folder of that object.
# Weak definitions (W, V, and u for the unique globals of inline functions) are left out: every
# object that uses an inline function or a template instantiation carries its own copy, so
# they show which folders use the code, not which one owns it; the header that declares them
# is not in the object (attributing them by the declaring header would need the debug
# information), so a reference to a symbol that the library defines only weakly counts as
# one outside the library. The calls such code makes from inside a folder's object are
# references of that object all the same, and are checked.
STRONG_DEFINITIONS = "TDBR"
# nm's types of a reference to a symbol that another object or library defines.
UNDEFINED = "Uwv"

# Known calls against the layering, left while the folders they are in are reworked:
# (folder as src/<folder>, or one source as src/<folder>/<file>.cpp; symbol; why). The symbol is
# the demangled name without its parameter list (CFaultAnalyzer::AnalyseUnit): one entry stands
# for the name in every object of the folder and every overload, and stays put while the
# signature changes. An entry that no longer occurs is an error too, so the list only shrinks.
CALLS_ALLOWED_FOR_NOW = []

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


def _objects(build_dir):
    """The library's objects of a build tree: (object path, source path in the tree, folder)."""
    base = os.path.join(build_dir, OBJECT_DIR)
    for folder, dirs, files in os.walk(base):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(OBJECT_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            steps = os.path.relpath(path, base).replace(os.sep, "/").split("/")
            # (A multi-configuration generator puts a configuration directory before src/.)
            if "src" not in steps or len(steps) - steps.index("src") < 3:
                continue
            steps = steps[steps.index("src"):]
            yield path, os.path.splitext("/".join(steps))[0], steps[1]


NM_LINE = re.compile(r"^([0-9a-fA-F]+)?\s+(\S)\s+(.*)$")


def _symbols(nm, path):
    """The symbols of one object: (nm type, mangled name, demangled name) each. nm lists them
    twice in the order of the object's symbol table (-p), the second time demangled (-C) for
    the messages; symbols are matched by their mangled names."""
    runs = []
    for demangle in ([], ["-C"]):
        out = subprocess.run([nm, "-p"] + demangle + [path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             universal_newlines=True, check=False)
        if out.returncode != 0:
            raise RuntimeError("%s %s: %s" % (nm, path, out.stderr.strip()))
        runs.append([m for m in map(NM_LINE.match, out.stdout.splitlines()) if m])
    if len(runs[0]) != len(runs[1]):
        raise RuntimeError("%s %s: the demangled symbols do not pair with the mangled ones" % (nm, path))
    return [(plain.group(2), plain.group(3), shown.group(3)) for plain, shown in zip(*runs)]


def _name_only(shown):
    """A demangled name without its parameter list and qualifiers: A::f(int) const -> A::f."""
    m = re.search(r"\)(?: const| volatile| &&| &)*$", shown)
    if not m:
        return shown
    depth = 0
    for i in range(m.start(), -1, -1):
        depth += {")": 1, "(": -1}.get(shown[i], 0)
        if depth == 0:
            return shown[:i]
    return shown


def check_calls(build_dir, nm="nm", allowed_for_now=None, counts=None, source_root=None):
    """The problems of the library's objects in the build tree build_dir: (text, known) pairs,
    known for allowlisted references. counts, when given, receives the numbers of objects and
    of their references to symbols that the library defines. With source_root, the objects of
    sources that no longer exist there (left in a build tree that was not cleaned) are passed
    over."""
    allowed_for_now = CALLS_ALLOWED_FOR_NOW if allowed_for_now is None else allowed_for_now
    pending = {(where, symbol) for where, symbol, _ in allowed_for_now}
    matched = set()
    objects = [(source, folder, _symbols(nm, path)) for path, source, folder in _objects(build_dir)
               if source_root is None or os.path.isfile(os.path.join(source_root, source))]
    owners = {}
    for _, folder, symbols in objects:
        for kind, name, _ in symbols:
            if kind in STRONG_DEFINITIONS:
                owners.setdefault(name, set()).add(folder)
    problems = []
    checked = 0
    for source, folder, symbols in objects:
        row = LAYERS.get(folder)
        # A leaf header of a row declares types only and no symbol belongs to it: the folders count.
        floors = [entry for entry in row or [] if "/" not in entry]
        seen = set()
        for kind, name, shown in symbols:
            if kind not in UNDEFINED or name not in owners or name in seen:
                continue
            seen.add(name)
            checked += 1
            if owners[name] & set([folder] + floors):
                continue
            owner = ", ".join("src/%s/" % o for o in sorted(owners[name]))
            where = "%s: references %s of %s" % (source, shown, owner)
            entry = [(key, _name_only(shown)) for key in ("src/" + folder, source)]
            entry = [k for k in entry if k in pending]
            if entry:
                matched.update(entry)
                problems.append((where + ": against the layering, allowed for now", True))
                continue
            if row is None:
                rule = "src/%s/ is a folder that is not in the layering table" % folder
            else:
                rule = "src/%s/ may reference only its own symbols" % folder
                rule += " and those of " + ", ".join(floors) if floors else ""
            problems.append((where + ": " + rule, False))
    for where, symbol in sorted(pending - matched):
        problems.append(("%s: allowed-for-now reference to %s no longer occurs: drop it from the list"
                         % (where, symbol), False))
    if counts is not None:
        counts.update(objects=len(objects), references=checked)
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


def _self_test_calls(failures):
    """Runs the call check on objects compiled from small made-up sources, laid out as in a build
    tree; skipped without a C++ compiler and nm."""
    compiler = shutil.which("g++") or shutil.which("c++")
    nm = shutil.which("nm")
    if not compiler or not nm:
        print("self-test: no C++ compiler (g++) or no nm on the PATH: the call check's cases are skipped")
        return
    lib = OBJECT_DIR + "/src/"
    with tempfile.TemporaryDirectory(prefix="velkorn-calls-") as work:
        compiled = {}

        def build(objects):
            """A build tree of the objects (path in the tree -> source), each source compiled once."""
            root = tempfile.mkdtemp(dir=work)
            for path, text in objects.items():
                if text not in compiled:
                    compiled[text] = os.path.join(work, "%d.o" % len(compiled))
                    source = compiled[text][:-2] + ".cpp"
                    with open(source, "w", encoding="utf-8") as f:
                        f.write(text)
                    subprocess.run([compiler, "-std=c++17", "-c", source, "-o", compiled[text]], check=True)
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                shutil.copy(compiled[text], os.path.join(root, path))
            return root

        def expect(what, objects, wanted, allowed_for_now=()):
            got = sorted(text for text, _ in check_calls(build(objects), nm, list(allowed_for_now)))
            if got != sorted(wanted):
                failures.append("%s:\n  wanted %s\n  got    %s" % (what, sorted(wanted), got))

        context = "class CContext {\npublic:\n    int Run(const char* s);\n    int Open();\n};\n"
        width = "namespace velkorn::platform { int Width(const char* s); }\n"
        sound = {
            # The C library is outside the library: its functions may be called from everywhere.
            lib + "platform/posix/text.cpp.o": (
                "#include <cstring>\nnamespace velkorn::platform {\n"
                "int Width(const char* s) { return static_cast<int>(std::strlen(s)); }\n}\n"),
            lib + "signal/level.cpp.o": (
                width + "namespace velkorn::signal {\nextern const int kFloor = 2;\n"
                "int Level(const char* s) { return platform::Width(s) + kFloor; }\n}\n"),
            # Spare() is defined weakly in driver/: a weak definition belongs to no folder.
            lib + "analysis/context.cpp.o": (
                "namespace velkorn::signal { int Level(const char* s); }\n" + context
                + "int Spare();\n"
                "int CContext::Run(const char* s) { return velkorn::signal::Level(s) + Spare(); }\n"),
            lib + "driver/open.cpp.o": (
                "namespace velkorn::signal { extern const int kFloor; }\n" + context
                + "__attribute__((weak)) int Spare() { return 0; }\n"
                "int CContext::Open() { return velkorn::signal::kFloor + Run(\"x\"); }\n"),
            # Only the library's objects are checked, not those of the other targets of the tree.
            "CMakeFiles/velkorn_host_platform.dir/src/platform/host.cpp.o": (
                context + "int Hosted() { return CContext().Open(); }\n"),
        }
        expect("sound objects", sound, [])

        broken = dict(sound)
        # An inline function of a higher folder's header calls from the object that uses it.
        broken[lib + "platform/posix/text.cpp.o"] = (
            "#include <cstring>\nnamespace velkorn::signal {\nextern const int kFloor;\n"
            "int Level(const char* s);\ninline int Twice(const char* s) { return 2 * Level(s); }\n}\n"
            "namespace velkorn::platform {\n"
            "int Width(const char* s) {\n"
            "    return static_cast<int>(std::strlen(s)) + signal::Twice(s) + signal::kFloor;\n}\n}\n")
        broken[lib + "analysis/context.cpp.o"] = (
            context + "int CContext::Run(const char* s) { return s ? Open() : 0; }\n")
        broken[lib + "newfolder/n.cpp.o"] = width + "int Named() { return velkorn::platform::Width(\"n\"); }\n"
        analysis_open = "src/analysis/context.cpp: references CContext::Open() of src/driver/"
        platform_level = ("src/platform/posix/text.cpp: references velkorn::signal::Level(char const*) of "
                          "src/signal/")
        platform_rule = ": src/platform/ may reference only its own symbols"
        platform_floor = ("src/platform/posix/text.cpp: references velkorn::signal::kFloor of src/signal/"
                          + platform_rule)
        unknown = ("src/newfolder/n.cpp: references velkorn::platform::Width(char const*) of src/platform/: "
                   "src/newfolder/ is a folder that is not in the layering table")
        expect("calls against the layering", broken, [
            analysis_open + ": src/analysis/ may reference only its own symbols and those of platform, signal, "
            "comtrade, config",
            platform_level + platform_rule, platform_floor, unknown])

        expect("allowed-for-now calls of a folder and of a source, and a stale entry", broken, [
            analysis_open + ": against the layering, allowed for now",
            platform_level + ": against the layering, allowed for now",
            platform_floor, unknown,
            "src/signal: allowed-for-now reference to velkorn::platform::Width no longer occurs: drop it from "
            "the list",
        ], [("src/analysis", "CContext::Open", "known"),
            ("src/platform/posix/text.cpp", "velkorn::signal::Level", "known"),
            ("src/signal", "velkorn::platform::Width", "allowed anyway")])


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

    _self_test_calls(failures)

    for failure in failures:
        print("self-test: " + failure, file=sys.stderr)
    print("self-test: %s" % ("failed" if failures else "passed"))
    return 1 if failures else 0


def main_calls(build_dir, nm, source_root):
    """The call check of one build tree, printed; its exit status."""
    if not shutil.which(nm):
        print("layering: no %s to read the objects with" % nm, file=sys.stderr)
        return 1
    counts = {}
    try:
        problems = check_calls(build_dir, nm, counts=counts, source_root=source_root)
    except RuntimeError as e:
        print("layering: %s" % e, file=sys.stderr)
        return 1
    if counts["objects"] == 0:
        # A tree that has not compiled the library yet, or not a build tree.
        print("layering: no objects of the library under %s" % os.path.join(build_dir, OBJECT_DIR),
              file=sys.stderr)
        return 1
    for text, known in problems:
        print(("note: " if known else "") + text)
    failed = sum(1 for _, known in problems if not known)
    print("layering: %d objects, %d references to the library, %d against the table, %d allowed for now"
          % (counts["objects"], counts["references"], failed, len(problems) - failed))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description="Checks the includes, or the calls, against the layering table.")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--calls", metavar="BUILD_DIR",
                        help="check the calls between the library's objects of this build tree")
    parser.add_argument("--nm", default="nm", help="the nm that reads the build's objects (default: nm)")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if args.calls:
        return main_calls(args.calls, args.nm, args.root)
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
