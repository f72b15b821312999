#!/usr/bin/env python3
"""Golden corpus of whole outputs: every report file and both binary records of one call.

For each case of cases.txt the recording is materialised in a work folder (copied from the
project or the shared collection, or synthesised by velkorn-sim), the golden host calls the
export in that folder with a relative path (so the file-name cells do not depend on where the
test runs), and every file the call wrote is compared byte for byte with expected/CASE/. The
records are kept as a field-by-field dump (records.txt) that holds every byte of them, so a
change shows as a readable diff.

    golden.py --host HOST --sim SIM --work DIR [--runner CMD] [--update] [--list] [CASE...]

--runner runs the host through another program (wine for the Windows host); the host's output
goes to a file beside the case's folder, never through a pipe, since such a runner's background
services may hold a pipe open after the host has ended.

Exit status: 0 all compared cases equal, 1 a difference or a failed run, 77 every case asked
for was skipped (a shared recording not present), 2 a usage error.
"""
import argparse
import math
import os
import shlex
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
CASES = os.path.join(HERE, 'cases.txt')
EXPECTED = os.path.join(HERE, 'expected')
SKIPPED = 77


def shared_folder():
    return os.environ.get('VELKORN_SHARED_SAMPLES') or os.path.join(SOURCE, '..', 'shared', 'comtrade-samples')


# ---- The case list ----

class Case:
    def __init__(self, name, source, options, line):
        self.name, self.source, self.options, self.line = name, source, options, line


def read_cases():
    cases = []
    with open(CASES, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            text = raw.strip()
            if not text or text.startswith('#'):
                continue
            parts = [p.strip() for p in text.split('|')]
            if len(parts) not in (2, 3):
                raise SystemExit(f'cases.txt:{number}: expected "name | source | options"')
            cases.append(Case(parts[0], parts[1], parts[2].split() if len(parts) == 3 else [], number))
    names = [c.name for c in cases]
    if len(set(names)) != len(names):
        raise SystemExit('cases.txt: a case name appears twice')
    return cases


# ---- Inputs ----

def copy_recording(cfg, work):
    """Copies the configuration file and every file of the same base name; returns its name."""
    folder, name = os.path.split(cfg)
    stem = os.path.splitext(name)[0].lower()
    for entry in sorted(os.listdir(folder)):
        if os.path.splitext(entry)[0].lower() == stem:
            shutil.copyfile(os.path.join(folder, entry), os.path.join(work, entry))
    return name


def resolve(kind, path):
    if kind in ('sample', 'data'):
        return os.path.join(SOURCE, path) if kind == 'sample' else os.path.join(SOURCE, 'tests', 'data', path)
    return os.path.join(shared_folder(), path)


def materialise(case, sim, work):
    """Writes the case's inputs to work; returns the host's arguments after the mode, or None
    when the recording is not present (a shared one)."""
    kind, _, rest = case.source.partition(':')
    if kind in ('sample', 'data', 'shared'):
        paths = [resolve(kind, p) for p in rest.split()]
        if not all(os.path.exists(p) for p in paths):
            return None
        return [copy_recording(p, work) for p in paths]
    if kind in ('sim', 'simpair'):
        args = [sim, '--quiet', '-o', work, '-n', 'REC']
        if kind == 'simpair':
            args += ['--remote=yes', '--remote-name', 'REC_B']
        args += shlex.split(rest)
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        names = ['REC', 'REC_B'] if kind == 'simpair' else ['REC']
        # A combined file where the synthesiser wrote one (--cff=yes), else the .CFG.
        return [n + '.cff' if os.path.exists(os.path.join(work, n + '.cff')) else n + '.CFG' for n in names]
    raise SystemExit(f'cases.txt:{case.line}: unknown source kind "{kind}"')


def host_arguments(case, cfgs):
    opts = {'flags': '0x10', 'unit': '0', 'window': '0:0'}
    status_search = False
    for option in case.options:
        key, _, value = option.partition('=')
        if key == 'status-search':
            status_search = True
        elif key in opts and value:
            opts[key] = value
        else:
            raise SystemExit(f'cases.txt:{case.line}: unknown option "{option}"')
    if len(cfgs) == 2:
        return ['locate'] + cfgs
    if status_search:
        return ['status-search', cfgs[0], opts['flags'], opts['unit']]
    start, _, end = opts['window'].partition(':')
    return ['analyse', cfgs[0], opts['flags'], opts['unit'], start, end]


# ---- Records ----

# The record layouts live once, in the Python package's records module.
sys.path.insert(0, os.path.join(SOURCE, 'python'))
from velkorn.records import (BRIEF_RECORD_LAYOUT, BRIEF_RECORD_SIZE,  # noqa: E402
                             FAULT_SUMMARY_LAYOUT, FAULT_SUMMARY_SIZE)

TIME_CODE = 'HBBBBBH'
TIME_PARTS = ['year', 'month', 'day', 'hour', 'minute', 'second', 'millisecond']
CYCLE_NAMES = ['Ia', 'Ib', 'Ic', 'I0', 'Ua', 'Ub', 'Uc', 'U0']


def text_field(raw):
    """Text up to its last non-zero byte, decoded from GBK where it decodes; the rest is zero."""
    used = raw.rstrip(b'\0')
    try:
        shown = '"' + used.decode('gbk').replace('\\', '\\\\').replace('"', '\\"') + '"'
        if any(ord(ch) < 32 for ch in used.decode('gbk')):
            raise UnicodeDecodeError('gbk', used, 0, 1, 'control')
    except UnicodeDecodeError:
        shown = 'hex ' + used.hex()
    return f'{shown} +{len(raw) - len(used)} zero'


def number(fmt, raw):
    value = struct.unpack('<' + fmt, raw)[0]
    if fmt == 'd':
        return repr(value) if not math.isnan(value) else 'nan ' + raw.hex()
    return str(value)


def dump(layout, data, lines):
    """One line per field (per part of a date-time, per entry of a cycle block)."""
    offset = 0
    for name, code, _ in layout:
        if code == TIME_CODE:
            for part, fmt in zip(TIME_PARTS, code):
                size = struct.calcsize('<' + fmt)
                lines.append(f'{name}.{part} = {number(fmt, data[offset:offset + size])}')
                offset += size
        elif code == '16d':
            for i in range(16):
                label = f'{CYCLE_NAMES[i // 2]}.{"rms" if i % 2 == 0 else "angle"}'
                lines.append(f'{name}[{i}] {label} = {number("d", data[offset:offset + 8])}')
                offset += 8
        else:
            size = struct.calcsize('<' + code)
            raw = data[offset:offset + size]
            lines.append(f'{name} = ' + (text_field(raw) if code.endswith('s') else number(code, raw)))
            offset += size
    return offset


def records_text(work):
    lines = []
    with open(os.path.join(work, 'status.txt'), encoding='ascii') as f:
        lines.append('status = ' + f.read().strip())
    for file_name, layout, size in (('summary.bin', FAULT_SUMMARY_LAYOUT, FAULT_SUMMARY_SIZE),
                                    ('brief.bin', BRIEF_RECORD_LAYOUT, BRIEF_RECORD_SIZE),
                                    ('result.bin', FAULT_SUMMARY_LAYOUT, FAULT_SUMMARY_SIZE)):
        path = os.path.join(work, file_name)
        if not os.path.exists(path):
            continue
        with open(path, 'rb') as f:
            data = f.read()
        if len(data) != size:
            raise SystemExit(f'{path}: {len(data)} bytes, expected {size}')
        lines.append(f'[{file_name[:-4]}]')
        if dump(layout, data, lines) != size:
            raise SystemExit('record layout does not cover the record')
    return ('\n'.join(lines) + '\n').encode('utf-8')


# ---- One case ----

def run_case(case, host, sim, work_root, runner=()):
    """Returns {file name: bytes} of the call's outputs, or None when skipped."""
    work = os.path.join(work_root, case.name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    cfgs = materialise(case, sim, work)
    if cfgs is None:
        return None
    inputs = set(os.listdir(work))
    log = work + '.log'
    with open(log, 'wb') as out:
        result = subprocess.run(list(runner) + [host] + host_arguments(case, cfgs), cwd=work, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.STDOUT)
    if result.returncode != 0:
        with open(log, 'rb') as f:
            said = f.read().decode(errors='replace')
        raise RuntimeError(f'{case.name}: host failed ({result.returncode}): {said}')
    records = {'status.txt', 'summary.bin', 'brief.bin', 'result.bin'}
    outputs = {}
    for entry in sorted(set(os.listdir(work)) - inputs - records):
        with open(os.path.join(work, entry), 'rb') as f:
            outputs[entry] = f.read()
    outputs['records.txt'] = records_text(work)
    return outputs


def expected_of(case):
    folder = os.path.join(EXPECTED, case.name)
    if not os.path.isdir(folder):
        return {}
    files = {}
    for entry in sorted(os.listdir(folder)):
        with open(os.path.join(folder, entry), 'rb') as f:
            files[entry] = f.read()
    return files


def first_difference(name, want, got):
    """A line-level description of where two outputs part, readable for GBK text."""
    if name.endswith('.bin'):
        return 'binary contents differ'
    want_lines, got_lines = want.split(b'\n'), got.split(b'\n')
    for i, (w, g) in enumerate(zip(want_lines, got_lines)):
        if w != g:
            return (f'line {i + 1}:\n    expected: {w.decode("gbk", "replace")!r}\n'
                    f'    got:      {g.decode("gbk", "replace")!r}')
    return f'{len(want_lines)} lines expected, {len(got_lines)} written'


def compare(case, got):
    want = expected_of(case)
    problems = []
    for name in sorted(set(want) | set(got)):
        if name not in got:
            problems.append(f'{name}: expected, not written')
        elif name not in want:
            problems.append(f'{name}: written, not in the corpus')
        elif want[name] != got[name]:
            problems.append(f'{name}: {first_difference(name, want[name], got[name])}')
    return problems


def store(case, got):
    folder = os.path.join(EXPECTED, case.name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in got.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--host', help='the golden host program')
    parser.add_argument('--sim', help='velkorn-sim')
    parser.add_argument('--work', help='scratch folder for the recordings and outputs')
    parser.add_argument('--runner', default='', help='command that runs the host (for example wine)')
    parser.add_argument('--update', action='store_true', help='rewrite the corpus from this build')
    parser.add_argument('--list', action='store_true', help='print the case names')
    parser.add_argument('cases', nargs='*')
    args = parser.parse_args()
    cases = read_cases()
    if args.list:
        print('\n'.join(c.name for c in cases))
        return 0
    if not (args.host and args.sim and args.work):
        parser.error('--host, --sim and --work are required')
    if args.cases:
        known = {c.name: c for c in cases}
        unknown = [n for n in args.cases if n not in known]
        if unknown:
            parser.error('unknown cases: ' + ', '.join(unknown))
        cases = [known[n] for n in args.cases]
    if args.update:
        names = {c.name for c in read_cases()}
        for stale in sorted(set(os.listdir(EXPECTED)) - names if os.path.isdir(EXPECTED) else []):
            if not args.cases:
                shutil.rmtree(os.path.join(EXPECTED, stale))
                print(f'removed {stale}')
    failed = skipped = 0
    for case in cases:
        try:
            got = run_case(case, os.path.abspath(args.host), os.path.abspath(args.sim), os.path.abspath(args.work),
                           shlex.split(args.runner))
        except (RuntimeError, subprocess.CalledProcessError) as error:
            print(f'FAIL {case.name}: {error}')
            failed += 1
            continue
        if got is None:
            print(f'SKIP {case.name}: recording not present (shared collection at {shared_folder()})')
            skipped += 1
            continue
        if args.update:
            store(case, got)
            continue
        problems = compare(case, got)
        if problems:
            failed += 1
            print(f'FAIL {case.name}:\n  ' + '\n  '.join(problems))
    if not args.update:
        print(f'golden: {len(cases) - failed - skipped} passed, {failed} failed, {skipped} skipped')
    if failed:
        return 1
    return SKIPPED if skipped == len(cases) else 0


if __name__ == '__main__':
    sys.exit(main())
