"""Helpers shared by the vector construction and arithmetic tests."""

import ctypes

import numpy as np

from pelvor._pelvor import Vec2, Vec2i, Vec3, Vec3i, Vec4, Vec4i

FLOAT_CLASSES = [Vec2, Vec3, Vec4]
INT_CLASSES = [Vec2i, Vec3i, Vec4i]
ALL_CLASSES = FLOAT_CLASSES + INT_CLASSES
SIZE = {Vec2: 2, Vec3: 3, Vec4: 4, Vec2i: 2, Vec3i: 3, Vec4i: 4}
FLOAT_OF = {Vec2i: Vec2, Vec3i: Vec3, Vec4i: Vec4}
INT_OF = {Vec2: Vec2i, Vec3: Vec3i, Vec4: Vec4i}
I64_MIN, I64_MAX = -(2**63), 2**63 - 1


def is_int_class(cls):
    return cls in INT_CLASSES


def _peek(v):
    # Reads the components straight from the object while the component
    # properties are not there yet: header (16 bytes), table pointer (8),
    # then int64 components, or 16-byte aligned long doubles.
    n = SIZE[type(v)]
    if is_int_class(type(v)):
        return tuple(ctypes.c_int64.from_address(id(v) + 24 + 8 * i).value for i in range(n))
    raw = ctypes.string_at(id(v) + 32, 16 * n)
    return tuple(float(x) for x in np.frombuffer(raw, dtype=np.longdouble))


def comps(v):
    """The components as Python numbers (float components rounded to double)."""
    if not hasattr(v, "x"):
        return _peek(v)
    return tuple(getattr(v, name) for name in "xyzw"[: SIZE[type(v)]])


def ext(v):
    """The float components at full extended precision, as numpy.longdouble.

    The high part is the component rounded to double; the low part is read back
    from the vector minus its rounded copy (an exact subtraction)."""
    hi = comps(v)
    lo = comps(v - type(v)(*(h if np.isfinite(h) else 0.0 for h in hi)))
    return tuple(np.longdouble(h) + np.longdouble(l) if np.isfinite(h) and l else np.longdouble(h) for h, l in zip(hi, lo))


def ld(x):
    """An int64 or a double as numpy.longdouble, exactly."""
    if isinstance(x, int):
        return np.longdouble(np.int64(x))
    return np.longdouble(x)


def wrap(n):
    """n reduced to the signed 64-bit range (two's complement)."""
    return (n + 2**63) % 2**64 - 2**63


def trunc_div(a, b):
    """Signed 64-bit division truncated toward zero, wrapping."""
    q = abs(a) // abs(b)
    return wrap(q if (a < 0) == (b < 0) else -q)
