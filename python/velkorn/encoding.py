"""The text encoding of a recording's .CFG, for the library's reading of its names.

The library reads the names as GBK unless their bytes show UTF-8, CP1251 or Latin-1; a
recording whose bytes mislead it (CP1251 or Latin-1 that also reads as GBK) is given its
encoding by name: ``velkorn.analyse(path, encoding="cp1251")``. The name reaches the library in
the environment variable VELKORN_CFG_ENCODING for the call (the process's environment: calls
on several threads at once with different encodings would see each other's).
"""

import contextlib
import os

ENCODINGS = ("auto", "gbk", "gb2312", "gb18030", "cp936", "utf-8", "utf8", "cp1251", "windows-1251",
             "latin1", "latin-1", "iso-8859-1")
_VARIABLE = "VELKORN_CFG_ENCODING"


def check_encoding(encoding):
    """The encoding name in lower case; ValueError for a name the library does not know."""
    if encoding is None:
        return None
    name = str(encoding).lower()
    if name not in ENCODINGS:
        raise ValueError("encoding must be one of " + ", ".join(ENCODINGS) + f", not {encoding!r}")
    return name


@contextlib.contextmanager
def cfg_encoding(encoding):
    """Sets the .CFG encoding for the calls inside the block (None: as the process has it)."""
    name = check_encoding(encoding)
    if name is None:
        yield
        return
    previous = os.environ.get(_VARIABLE)
    os.environ[_VARIABLE] = name
    try:
        yield
    finally:
        if previous is None:
            os.environ.pop(_VARIABLE, None)
        else:
            os.environ[_VARIABLE] = previous
