"""Finding and loading the shared library, and the prototypes of its entry points.

The library is looked for, in this order: the path the caller gives; the path in the
``VELKORN_LIBRARY`` environment variable; ``libvelkorn.so`` beside this package (where an
installation bundles it); ``build/libvelkorn.so`` of the source checkout this package lies in;
the dynamic loader's own search (``LD_LIBRARY_PATH``, the system's library folders).
"""

import ctypes
import ctypes.util
import os
import sys

LIBRARY_ENV = "VELKORN_LIBRARY"
LIBRARY_NAME = "Velkorn.dll" if sys.platform == "win32" else "libvelkorn.so"

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))
_CHECKOUT_BUILD = os.path.join(os.path.dirname(os.path.dirname(_PACKAGE_DIR)), "build", LIBRARY_NAME)


class LibraryNotFoundError(OSError):
    """No usable library was found where it was looked for."""


class ProgressSink(ctypes.Structure):
    """The caller-owned progress target of the _MSG entry points: one function pointer."""


PROGRESS_SEND = ctypes.CFUNCTYPE(None, ctypes.POINTER(ProgressSink), ctypes.c_uint32, ctypes.c_size_t,
                                 ctypes.c_ssize_t)
ProgressSink._fields_ = [("send", PROGRESS_SEND)]

_i32 = ctypes.c_int32
_p = ctypes.c_void_p
_text = ctypes.c_char_p

# Argument types of the entry points, as the public header declares them (restype int32 unless
# named in _VOID).
_PROTOTYPES = {
    "AnalysisCOMTRADE_XML": (_text, _p, _i32, _i32, _i32, _i32, _i32, _p, _p),
    "Velkorn_UseIOFlag_MSG": (_text, _p, _i32, _i32, _i32, _i32, _i32, _p, _i32, ctypes.POINTER(ProgressSink)),
    "DoubleSideAna": (_text, _text, _p),
    "AnalysisCOMTRADE_Estimates": (_text, _p, _i32, _i32, _i32, _i32, _i32, _p, _p, _p),
    "DoubleSideAna_Estimates": (_text, _text, _p, _p),
    "Velkorn_OpenRecording": (_text, ctypes.POINTER(_p)),
    "Velkorn_OpenRecordingHeader": (_text, ctypes.POINTER(_p)),
    "Velkorn_CloseRecording": (_p,),
    "Velkorn_GetRecordingInfo": (_p, _p),
    "Velkorn_GetChannelInfo": (_p, _i32, _p),
    "Velkorn_GetSegmentInfo": (_p, _i32, _p),
    "Velkorn_GetUnitInfo": (_p, _i32, _p),
    "Velkorn_ReadTimes": (_p, _i32, _p, _i32),
    "Velkorn_ReadChannel": (_p, _i32, _i32, _i32, _p, _i32),
    "Velkorn_CompanionPath": (_text, _text, _i32, _p, _i32),
    "Velkorn_DdtPath": (_text, _text, _i32, _p, _i32),
    "Velkorn_Analyse": (_p, ctypes.POINTER(_p)),
    "Velkorn_CloseAnalysis": (_p,),
    "Velkorn_GetAnalysisInfo": (_p, _p),
    "Velkorn_GetEvent": (_p, _i32, _p),
    "Velkorn_GetSwitchChange": (_p, _i32, _p),
    "Velkorn_GetLocationEstimates": (_p, _p),
    "Velkorn_GetLocationCurve": (_p, _i32, _p),
    "Velkorn_ReadLocationCurve": (_p, _i32, _i32, _i32, _p),
}
_VOID = {"Velkorn_CloseRecording", "Velkorn_CloseAnalysis"}


class Library:
    """One loaded library with its entry points typed."""

    def __init__(self, path):
        self.path = path
        try:
            self.dll = ctypes.CDLL(path)
        except OSError as error:
            raise LibraryNotFoundError("cannot load %s: %s" % (path, error)) from error
        for name, argtypes in _PROTOTYPES.items():
            try:
                function = getattr(self.dll, name)
            except AttributeError as error:
                raise LibraryNotFoundError("%s does not export %s" % (path, name)) from error
            function.argtypes = argtypes
            function.restype = None if name in _VOID else _i32
            setattr(self, name, function)

    def __repr__(self):
        return "Library(%r)" % self.path


def find_library(path=None):
    """The path of the library to load, by the search order of this module.

    A path given here or in ``VELKORN_LIBRARY`` must exist: a wrong setting is an error, not a
    reason to load some other copy.
    """
    if path is not None:
        path = os.fspath(path)
        if not os.path.isfile(path):
            raise LibraryNotFoundError("no library at %s" % path)
        return os.path.abspath(path)
    configured = os.environ.get(LIBRARY_ENV)
    if configured:
        if not os.path.isfile(configured):
            raise LibraryNotFoundError("no library at %s (%s)" % (configured, LIBRARY_ENV))
        return os.path.abspath(configured)
    for candidate in (os.path.join(_PACKAGE_DIR, LIBRARY_NAME), _CHECKOUT_BUILD):
        if os.path.isfile(candidate):
            return candidate
    found = ctypes.util.find_library("velkorn")
    if found:
        return found
    try:
        ctypes.CDLL(LIBRARY_NAME)
        return LIBRARY_NAME
    except OSError:
        pass
    raise LibraryNotFoundError(
        "%s not found: give its path, set %s, place it beside the package (%s) or on the loader's path"
        % (LIBRARY_NAME, LIBRARY_ENV, _PACKAGE_DIR)
    )


_loaded = {}


def load_library(path=None):
    """The loaded library (found as ``find_library`` finds it), loaded once per process and path."""
    resolved = find_library(path)
    library = _loaded.get(resolved)
    if library is None:
        library = _loaded[resolved] = Library(resolved)
    return library


def naming_library():
    """A library for the naming rules alone (the same in every build): one already loaded, else
    the one ``load_library`` finds."""
    for library in _loaded.values():
        return library
    return load_library()
