"""The location estimates beside the reported distance (``VelkornLocationEstimates``).

Each estimate is a dict with the keys of ``velkorn analyse --json``'s ``locationEstimates``:
``method`` ("A", "B", "A+B", "C", "compensated", "minimax", "distributed" or "two-ended"),
``distanceKm`` (None when not determinable) and ``bandKm`` (``[low, high]``, None without a
band).
"""

import struct

ESTIMATE_CAPACITY = 8
_ESTIMATE = struct.Struct("<24siiddd")
_HEADER = struct.Struct("<ii")
LOCATION_ESTIMATES_SIZE = _HEADER.size + ESTIMATE_CAPACITY * _ESTIMATE.size  # 456


def decode_location_estimates(raw):
    """The list of estimates of a record image."""
    count, _ = _HEADER.unpack_from(raw, 0)
    count = max(0, min(count, ESTIMATE_CAPACITY))
    out = []
    for k in range(count):
        method, determined, banded, distance, low, high = _ESTIMATE.unpack_from(raw, _HEADER.size + k * _ESTIMATE.size)
        out.append({
            "method": method.split(b"\0", 1)[0].decode("ascii", "replace"),
            "distanceKm": distance if determined else None,
            "bandKm": [low, high] if banded else None,
        })
    return out
