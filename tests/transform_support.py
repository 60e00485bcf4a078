"""Helpers of the transform tests: exact field values and traceback names."""

import traceback

import numpy as np

import pelvor._pelvor as m
from pelvor._pelvor import Transform2D, Transform3D

LD = np.longdouble

FIELDS_2D = ["xx", "xy", "yx", "yy", "ox", "oy"]
FIELDS_3D = ["xx", "xy", "xz", "yx", "yy", "yz", "zx", "zy", "zz", "ox", "oy", "oz"]


def columns(t):
    """The columns of t, read exactly through the column properties."""
    if isinstance(t, m.Transform2D):
        return [t.x, t.y, t.origin]
    return [t.x, t.y, t.z, t.origin]


def _split(v):
    """Each component of v as (rounded to double, the exact rest)."""
    return list(zip(v, v - type(v)(*v)))


def exact(v):
    """The extended components of a float vector as numpy long doubles.

    A component leaves as its double rounding; the rest, v - round(v), is
    exact in the extended format and fits a double as long as the component
    lies well inside the double range. Components outside it are read from
    copies of v scaled by powers of two (exact), and scaled back.
    """
    n = len(v)
    result = [None] * n
    first = _split(v)
    for i, (hi, lo) in enumerate(first):
        if 2.0**-1000 <= abs(hi) < 2.0**1020:
            result[i] = LD(hi) + LD(lo)
    down, up = v, v
    for step in range(1, 18):
        if all(r is not None for r in result):
            break
        down, up = down * 2.0**-1000, up * 2.0**1000
        for w, e in ((down, 1000 * step), (up, -1000 * step)):
            for i, (hi, lo) in enumerate(_split(w)):
                if result[i] is None and 2.0**-1000 <= abs(hi) < 2.0**1020:
                    result[i] = (LD(hi) + LD(lo)) * LD(2) ** e
    # What is left is zero (of its sign), an infinity or NaN at every scale.
    return [r if r is not None else LD(hi) for r, (hi, _) in zip(result, first)]


def fields(t):
    """All fields of t in declaration order, exactly, as numpy long doubles."""
    return [f for column in columns(t) for f in exact(column)]


def doubles(t):
    """All fields of t in declaration order, rounded to double."""
    return [float(f) for f in fields(t)]


def bits(x):
    """A key that tells long doubles apart exactly (all NaNs alike, -0.0 apart from 0.0)."""
    x = LD(x)
    if np.isnan(x):
        return "nan"
    if np.isinf(x):
        return ("inf", bool(np.signbit(x)))
    hi = float(x)
    return (hi, float(x - LD(hi)), bool(np.signbit(x)))


def same(a, b):
    """Bit-for-bit equality of two sequences of long doubles."""
    return [bits(x) for x in a] == [bits(x) for x in b]


def extended_2d():
    """A Transform2D whose fields all carry bits beyond double precision."""
    return Transform2D(0.1, 0.2, 0.3, 0.7, 1.1, 1.3) @ Transform2D(1 / 3, 2 / 3, 1 / 7, 3 / 7, 5 / 9, 1 / 11)


def extended_3d():
    """A Transform3D whose fields all carry bits beyond double precision."""
    return Transform3D(*[0.1 * k + 0.03 for k in range(12)]) @ Transform3D(*[1 / (k + 3) for k in range(12)])


def sin_cos(angle):
    """The extended sine and cosine of an angle, as the module computes them."""
    xx, xy = fields(Transform2D.rotating(angle))[:2]
    return xy, xx


def tb_names(excinfo):
    """Function names of the traceback entries of a pytest exception info."""
    return [frame.name for frame in traceback.extract_tb(excinfo.tb)]
