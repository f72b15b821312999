"""Status codes of the library's entry points, their meaning in words, and the error raised for them."""

OK = 0
E_OPEN = 1001
E_SHORT = 1002
E_FORMAT = 1003
E_MEMORY = 1004
E_DDT_CREATE = 1005
E_FAULT_TYPE = 1006
E_EXT_RANGE = 1007
E_NO_OVERLAP = 1020
E_FILE_TYPE = -1
E_NO_SAMPLES = 1

# What a status of the single-ended entry points (analyse) means.
SINGLE_ENDED_MEANINGS = {
    OK: "analysis done",
    E_OPEN: "a file cannot be opened or created",
    E_SHORT: "a file ends early or a required line is unusable",
    E_FORMAT: "format or range error in the configuration or data file",
    E_MEMORY: "memory exhausted",
    E_EXT_RANGE: "a value out of range in the .ext file",
    E_FILE_TYPE: "the data file type is none of ASCII, BINARY, BINARY32 and FLOAT32",
}

# The double-ended entry (locate) returns the statuses of both analyses and its own.
DOUBLE_ENDED_MEANINGS = {
    **SINGLE_ENDED_MEANINGS,
    E_NO_SAMPLES: "no samples for the location",
    E_SHORT: "a file ends early or a required line is unusable, or the .ddt result file cannot be created",
    E_MEMORY: "memory exhausted, or a reader failed during an analysis or the location",
    E_DDT_CREATE: "the .ddt result file cannot be created",
    E_FAULT_TYPE: "the two ends did not find the same classified fault",
    E_NO_OVERLAP: "no common fault duration, or no line length",
}


def meaning(status, double_ended=False):
    """The meaning of a status code in words ("unknown status" for a code no entry point returns)."""
    table = DOUBLE_ENDED_MEANINGS if double_ended else SINGLE_ENDED_MEANINGS
    return table.get(status, "unknown status")


def status_text(status, analysed=True):
    """The status of a call in words; status 0 with nothing analysed (no readable recorder
    configuration) is never "done"."""
    if status == OK and not analysed:
        return "nothing analysed: no readable recorder configuration"
    return meaning(status)


def status_problem(status, double_ended=False):
    """Why a call with a failing status analysed nothing, in words: "status N: meaning"."""
    return "status %d: %s" % (status, meaning(status, double_ended))


class VelkornError(Exception):
    """An entry point returned a status other than 0.

    ``status`` is the code, ``statusText`` the code in words, ``paths`` the recordings of the call.
    """

    def __init__(self, status, paths, double_ended=False):
        self.status = status
        self.statusText = meaning(status, double_ended)
        self.paths = tuple(paths)
        self.double_ended = double_ended
        super().__init__(status, self.statusText, self.paths)

    def __reduce__(self):
        # Crosses process boundaries (batches) with the arguments it was made from.
        return (type(self), (self.status, self.paths, self.double_ended))

    def __str__(self):
        return "status %d (%s): %s" % (self.status, self.statusText, ", ".join(self.paths))
