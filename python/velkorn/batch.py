"""Batches of recordings on one machine: one process task per recording."""

import concurrent.futures
import os

from .analysis import analyse, check_options
from .companions import RECORDING_EXTENSIONS, mirrored_output_dirs
from .library import find_library
from .names import FLAG_METHOD_A
from .rows import analysis_row, as_table, exception_row


def row_flags(options):
    """The location flags of a task's options as its row shows them (None when not valid)."""
    try:
        return check_options(flags=(options or {}).get("flags", FLAG_METHOD_A))[1]
    except ValueError:
        return None


def analyse_row(path, library=None, options=None):
    """Analyses one recording and returns its row; never raises for a recording that fails."""
    try:
        return analysis_row(analyse(path, library=library, **(options or {})))
    except Exception as error:  # every failure of one recording becomes its row
        return exception_row(path, error, row_flags(options))


def task_options(paths, options):
    """The analyse options of each path's task. An output folder is mirrored (see
    ``velkorn.companions.mirrored_output_dirs``), so recordings of one base name in different
    folders do not meet."""
    output_dir = options.get("output_dir")
    if output_dir is None or not paths:
        return [options] * len(paths)
    return [dict(options, output_dir=folder) for folder in mirrored_output_dirs(paths, output_dir)]


def find_recordings(folder):
    """The .CFG and .cff files (any letter case) under a folder, sorted."""
    found = []
    for directory, _, names in os.walk(os.fspath(folder)):
        found.extend(
            os.path.join(directory, name) for name in names if name.upper().endswith(RECORDING_EXTENSIONS)
        )
    return sorted(found)


def analyse_many(paths, jobs=None, *, as_frame=None, library=None, **options):
    """Analyses recordings in parallel processes, one task per recording, and returns one row per
    path in the order given (see ``velkorn.rows``): a pandas DataFrame when pandas is installed
    (or as_frame is True), else a list of dicts. A failing recording gives a row with its status;
    the other rows are never lost.

    jobs: the number of processes (default: the machine's cores). options: the keyword
    arguments of ``analyse`` (unit, flags, window, status_search, output_dir, encoding); an output_dir is
    mirrored (see ``task_options``).
    """
    paths = [os.fspath(path) for path in paths]
    check_options(**{k: v for k, v in options.items() if k != "output_dir"})
    # Found once here, so that every process loads the same library.
    library = find_library(library)
    rows = []
    if paths:
        workers = jobs or min(len(paths), os.cpu_count() or 1)
        with concurrent.futures.ProcessPoolExecutor(max_workers=workers) as pool:
            tasks = [
                pool.submit(analyse_row, path, library, task)
                for path, task in zip(paths, task_options(paths, options))
            ]
            for path, task in zip(paths, tasks):
                try:
                    rows.append(task.result())
                except Exception as error:  # a process that died takes only its own rows
                    rows.append(exception_row(path, error, row_flags(options)))
    return as_table(rows, as_frame)
