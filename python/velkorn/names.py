"""Words for the codes of the records and of the analysis options, as the velkorn tool writes them
(the status in words is in ``velkorn.status``)."""

FLAG_METHOD_B = 0x1
FLAG_METHOD_A = 0x10

# The fault-type bit codes of FaultTypeCode.
FAULT_TYPE_NAMES = {
    0: "none",
    1: "A-N",
    2: "B-N",
    4: "C-N",
    8: "A-B",
    16: "B-C",
    32: "C-A",
    64: "A-B-N",
    128: "B-C-N",
    256: "C-A-N",
    512: "A-B-C",
    1024: "A-B-C-N",
    2048: "not classified",
}


def fault_type_name(code):
    """"A-N", "B-C", ... for a fault-type bit code; "none" for 0, "not classified" for 2048."""
    return FAULT_TYPE_NAMES.get(code, "unknown")


def method_name(flags):
    """The location methods a flags word selects: "A", "B" or "A+B" (A when it selects neither)."""
    b = bool(flags & FLAG_METHOD_B)
    a = bool(flags & FLAG_METHOD_A) or not b
    return "A+B" if a and b else "B" if b else "A"
