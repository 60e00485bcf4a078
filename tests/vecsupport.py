"""Helpers of the vector construction and arithmetic tests."""

import numpy as np

from pelvor._pelvor import Vec2, Vec2i, Vec3, Vec3i, Vec4, Vec4i
from vec_helpers import ALL_CLASSES, FLOAT_CLASSES, INT_CLASSES, components, is_int_class, wrap  # noqa: F401
from vec_helpers import INT64_MAX as I64_MAX  # noqa: F401
from vec_helpers import INT64_MIN as I64_MIN  # noqa: F401

SIZE = {Vec2: 2, Vec3: 3, Vec4: 4, Vec2i: 2, Vec3i: 3, Vec4i: 4}
FLOAT_OF = {Vec2i: Vec2, Vec3i: Vec3, Vec4i: Vec4}
INT_OF = {Vec2: Vec2i, Vec3: Vec3i, Vec4: Vec4i}


def comps(v):
    """The components as Python numbers (float components rounded to double)."""
    return tuple(components(v))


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


def trunc_div(a, b):
    """Signed 64-bit division truncated toward zero, wrapping."""
    q = abs(a) // abs(b)
    return wrap(q if (a < 0) == (b < 0) else -q)
