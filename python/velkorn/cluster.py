"""Batches of recordings on a dask.distributed cluster: one task per recording."""

import os

from .analysis import check_options
from .batch import analyse_row, row_flags, task_options
from .rows import as_table, exception_row


def analyse_on(client, paths, *, as_frame=None, library=None, **options):
    """Analyses recordings on the workers of a ``dask.distributed`` client, one task per
    recording, and returns one row per path in the order given, as ``analyse_many`` does.

    The workers read the recordings and write the reports themselves, so the paths must name
    the same files on every worker (shared storage), and each worker must import this package
    and find the library: ``library`` is a path valid on the workers; without it each worker
    looks as ``velkorn.library`` says (``VELKORN_LIBRARY`` in the worker's environment, a library
    bundled in the installed package, ...). An output_dir is mirrored as in ``analyse_many``.
    """
    paths = [os.fspath(path) for path in paths]
    check_options(**{k: v for k, v in options.items() if k != "output_dir"})
    tasks = client.map(analyse_row, paths, [library] * len(paths), task_options(paths, options), pure=False)
    rows = []
    for path, task in zip(paths, tasks):
        try:
            rows.append(task.result())
        except Exception as error:  # a lost worker takes only its own rows
            rows.append(exception_row(path, error, row_flags(options)))
    return as_table(rows, as_frame)
