"""Where the library puts the files of a recording: beside its configuration file, same base name.

The names come from the library's own naming rule (``Velkorn_CompanionPath`` and
``Velkorn_DdtPath``): the extension is the part from the last dot of the last path component,
it must read ".CFG" (or ".cff", a combined file) in any letter case, and the companion files
take lower-case extensions; the files the analysis reads are found in any letter case.
"""

import ctypes
import os

from .library import naming_library

# The files of a recording the analysis reads, by extension (found in any letter case).
INPUT_EXTENSIONS = (".cfg", ".cff", ".dat", ".inf", ".ext", ".dmf")
# The recorder configurations, in the order the library tries them (a .cff's INF section after
# the .inf).
CONFIGURATION_EXTENSIONS = (".inf", ".ext", ".dmf")

# The extensions that name a recording: a configuration file, or a combined file.
RECORDING_EXTENSIONS = (".CFG", ".CFF")


def _split(path):
    separator = max(path.rfind("/"), path.rfind("\\"))
    directory, name = path[: separator + 1], path[separator + 1 :]
    dot = name.rfind(".")
    if dot < 0:
        return directory, name, ""
    return directory, name[:dot], name[dot:]


def _named(form, longest):
    buffer = ctypes.create_string_buffer(len(longest) + 64)
    length = form(buffer, len(buffer))
    return None if length < 0 else os.fsdecode(buffer.raw[:length])


def companion_path(cfg_path, extension, existing=False):
    """The companion of a configuration file path with another extension (with existing, the file
    of that name in whatever letter case exists, as the analysis finds the files it reads), or
    None when the path ends neither in .CFG nor in .cff (the library then forms no companion
    paths)."""
    raw = os.fsencode(cfg_path)
    lib = naming_library()
    return _named(lambda b, n: lib.Velkorn_CompanionPath(raw, os.fsencode(extension), int(existing), b, n), raw)


def ddt_paths(local_cfg, remote_cfg):
    """The two places of a double-ended result file: beside the local recording (equal sampling
    rates at both ends) and beside the remote one (different rates)."""
    local, remote = os.fsencode(local_cfg), os.fsencode(remote_cfg)
    lib = naming_library()
    return tuple(_named(lambda b, n: lib.Velkorn_DdtPath(local, remote, beside, b, n), local + remote)
                 for beside in (0, 1))


def link_recording(cfg_path, output_dir):
    """Links the input files of a recording into output_dir and returns the linked configuration
    path, so that the reports of an analysis of it are written there and the recording's own
    folder is only read.

    A file of the same name already in output_dir that is not a link to the same file is an
    error (two recordings of one base name cannot share an output folder).
    """
    source_dir = os.path.dirname(os.path.abspath(cfg_path))
    _, base, _ = _split(os.path.basename(cfg_path))
    os.makedirs(output_dir, exist_ok=True)
    for entry in sorted(os.listdir(source_dir)):
        stem, suffix = os.path.splitext(entry)
        if stem != base or suffix.lower() not in INPUT_EXTENSIONS:
            continue
        target = os.path.join(source_dir, entry)
        link = os.path.join(output_dir, entry)
        try:
            os.symlink(target, link)
        except FileExistsError:
            if not (os.path.islink(link) and os.path.realpath(link) == os.path.realpath(target)):
                raise FileExistsError("%s exists and is not a link to %s" % (link, target)) from None
    return os.path.join(output_dir, os.path.basename(cfg_path))


def mirrored_output_dirs(cfg_paths, output_dir):
    """The output folder of each recording when several share output_dir, mirrored as the
    velkorn tool's batch mirrors a tree: each recording's folder below the folder common to all
    of them, so that recordings of one base name in different folders never meet (one recording,
    or recordings of one folder, go to output_dir itself)."""
    folders = [os.path.dirname(os.path.abspath(os.fsdecode(path))) for path in cfg_paths]
    if not folders:
        return []
    common = os.path.commonpath(folders)
    return [os.path.normpath(os.path.join(os.fspath(output_dir), os.path.relpath(folder, common)))
            for folder in folders]


def find_companion(cfg_path, extension):
    """The companion file of a configuration file path in any letter case, as the analysis finds
    it, or None when there is none."""
    path = companion_path(cfg_path, extension, existing=True)
    return path if path is not None and os.path.isfile(path) else None
