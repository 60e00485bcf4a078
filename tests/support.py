"""What the tests share: the class lists, exact readers of the extended
components, traceback names and the models that results are checked against."""

import hashlib
import subprocess
import sys
import textwrap
import traceback

import numpy as np
import pytest
from hypothesis import strategies as st

import pelvor._pelvor as m

LD = np.longdouble

INT64_MIN = -(2**63)
INT64_MAX = 2**63 - 1
int64s = st.integers(INT64_MIN, INT64_MAX)

# ---- classes -------------------------------------------------------------------

FLOAT_CLASSES = [m.Vec2, m.Vec3, m.Vec4]
INT_CLASSES = [m.Vec2i, m.Vec3i, m.Vec4i]
ALL_CLASSES = FLOAT_CLASSES + INT_CLASSES
SIZE = {cls: n for classes in (FLOAT_CLASSES, INT_CLASSES) for n, cls in enumerate(classes, 2)}
# The class of the other kind with the same size: Vec2 <-> Vec2i, ...
COUNTERPART = {**dict(zip(FLOAT_CLASSES, INT_CLASSES)), **dict(zip(INT_CLASSES, FLOAT_CLASSES))}
ITERATORS = {
    m.Vec2: m._Vec2iterator, m.Vec3: m._Vec3iterator, m.Vec4: m._Vec4iterator,
    m.Vec2i: m._Vec2iiterator, m.Vec3i: m._Vec3iiterator, m.Vec4i: m._Vec4iiterator,
}
# The classes whose components are int64: the integer vectors and their iterators.
INT_COMPONENT_CLASSES = frozenset(INT_CLASSES) | {ITERATORS[cls] for cls in INT_CLASSES}

all_classes = pytest.mark.parametrize("cls", ALL_CLASSES, ids=lambda c: c.__name__)
float_classes = pytest.mark.parametrize("cls", FLOAT_CLASSES, ids=lambda c: c.__name__)
int_classes = pytest.mark.parametrize("cls", INT_CLASSES, ids=lambda c: c.__name__)


def is_int_class(cls):
    return cls in INT_CLASSES


def of_size(cls, n):
    """The vector class of the kind of `cls` with n components."""
    return (INT_CLASSES if is_int_class(cls) else FLOAT_CLASSES)[n - 2]


# Objects each class keeps for reuse once released (one free list per class).
VECTOR_FREELIST = 4096
TRANSFORM_FREELIST = 1024
ITERATOR_FREELIST = 8

# ---- vectors -------------------------------------------------------------------


def make(cls, *values):
    """A vector of `cls` with the given components (missing ones zero), set one
    by one through the component properties."""
    v = cls.__new__(cls)
    for name, value in zip("xyzw", values):
        setattr(v, name, value)
    return v


def components(v):
    """The components as Python numbers (float components rounded to double)."""
    return tuple(getattr(v, name) for name in "xyzw"[:len(v)])


def rounded_copy(v):
    """The same class with each component rounded to double."""
    return make(type(v), *components(v))


def _in_double_range(x):
    return 2.0**-1000 <= abs(x) < 2.0**1020


def exact(v):
    """The components of a float vector at full extended precision, as numpy
    long doubles.

    A component leaves as its double rounding; the rest, v - round(v), is exact
    in the extended format and fits a double as long as the component lies well
    inside the double range. Components outside it are read from copies of v
    scaled by powers of two (exact), and scaled back.
    """

    def split(w):
        return list(zip(w, w - type(w)(*w)))

    first = split(v)
    result = [LD(hi) + LD(lo) if _in_double_range(hi) else None for hi, lo in first]
    down, up = v, v
    for step in range(1, 18):
        if all(r is not None for r in result):
            break
        down, up = down * 2.0**-1000, up * 2.0**1000
        for w, e in ((down, 1000 * step), (up, -1000 * step)):
            for i, (hi, lo) in enumerate(split(w)):
                if result[i] is None and _in_double_range(hi):
                    result[i] = (LD(hi) + LD(lo)) * LD(2) ** e
    # What is left is zero (of its sign), an infinity or NaN at every scale.
    return tuple(r if r is not None else LD(hi) for r, (hi, _) in zip(result, first))


def extended_vec3(a, b):
    """A Vec3 whose components carry more precision than a double: the cross
    product of two double vectors, with its exact extended oracle."""
    va, vb = make(m.Vec3, *a), make(m.Vec3, *b)
    la, lb = [LD(t) for t in a], [LD(t) for t in b]
    oracle = [la[1] * lb[2] - la[2] * lb[1], la[2] * lb[0] - la[0] * lb[2], la[0] * lb[1] - la[1] * lb[0]]
    return va ^ vb, oracle


# ---- transforms ----------------------------------------------------------------


def columns(t):
    """The columns of t, read exactly through the column properties."""
    if isinstance(t, m.Transform2D):
        return [t.x, t.y, t.origin]
    return [t.x, t.y, t.z, t.origin]


def fields(t):
    """All fields of t in declaration order, exactly, as numpy long doubles."""
    return [f for column in columns(t) for f in exact(column)]


def doubles(t):
    """All fields of t in declaration order, rounded to double."""
    return [float(f) for f in fields(t)]


def extended_2d():
    """A Transform2D whose fields all carry bits beyond double precision."""
    return m.Transform2D(0.1, 0.2, 0.3, 0.7, 1.1, 1.3) @ m.Transform2D(1 / 3, 2 / 3, 1 / 7, 3 / 7, 5 / 9, 1 / 11)


def extended_3d():
    """A Transform3D whose fields all carry bits beyond double precision."""
    return m.Transform3D(*[0.1 * k + 0.03 for k in range(12)]) @ m.Transform3D(*[1 / (k + 3) for k in range(12)])


def sin_cos(angle):
    """The extended sine and cosine of an angle, as the module computes them."""
    xx, xy = fields(m.Transform2D.rotating(angle))[:2]
    return xy, xx


# ---- exact comparison ----------------------------------------------------------


def bits(x):
    """A key that tells long doubles apart exactly: all NaNs alike, -0.0 apart
    from 0.0, every other value by its exact extended value."""
    x = LD(x)
    if np.isnan(x):
        return "nan"
    return (x, bool(np.signbit(x)))


def same(a, b):
    """Bit-for-bit equality of two sequences of long doubles (in the sense of bits())."""
    return [bits(x) for x in a] == [bits(x) for x in b]


# ---- int64 arithmetic and the hash rule ----------------------------------------


def wrap(n):
    """An integer reduced to signed 64 bits (two's complement)."""
    n &= 2**64 - 1
    return n - 2**64 if n >= 2**63 else n


def trunc_div(a, b):
    """Signed 64-bit division truncated toward zero, wrapping."""
    q = abs(a) // abs(b)
    return wrap(q if (a < 0) == (b < 0) else -q)


def bitcast_ld(value):
    """The first 8 bytes of an extended value (its significand) as a signed int."""
    return int.from_bytes(LD(value).tobytes()[:8], "little", signed=True)


def _rotl_ratio(num, i, total):
    shift = i * (64 // total)
    if shift == 0:
        return num
    # Python's >> on a negative int is the arithmetic shift.
    return wrap((num << shift) | (num >> (64 - shift)))


def hash_model(words):
    """The hash of a vector from its 64-bit words (the int64 components or the
    significands of the extended ones)."""
    h = 0
    for k, w in enumerate(words):
        h ^= _rotl_ratio(w, k, len(words))
    h = wrap(h)
    return -2 if h == -1 else h


# ---- pickling ------------------------------------------------------------------

# The field names of each class's pickled state, in state order.
STATE_FIELDS = {
    m.Vec2: "x y",
    m._Vec2iterator: "index x y",
    m.Vec3: "x y z",
    m._Vec3iterator: "index x y z",
    m.Vec4: "w x y z",
    m._Vec4iterator: "index w x y z",
    m.Vec2i: "x y",
    m._Vec2iiterator: "index x y",
    m.Vec3i: "x y z",
    m._Vec3iiterator: "index x y z",
    m.Vec4i: "w x y z",
    m._Vec4iiterator: "index w x y z",
    m.Transform2D: "ox oy xx xy yx yy",
    m.Transform3D: "ox oy oz xx xy xz yx yy yz zx zy zz",
}


def layout_checksums(fields):
    """The layout checksums of a state whose field names, joined by single
    spaces, are `fields`: the first seven hexadecimal digits of their SHA-256,
    SHA-1 and MD5 digests. Pickles carry the first; reconstructors accept all three."""
    data = fields.encode("ascii")
    return tuple(int(hashlib.new(name, data).hexdigest()[:7], 16) for name in ("sha256", "sha1", "md5"))


CHECKSUMS = {cls: layout_checksums(fields) for cls, fields in STATE_FIELDS.items()}


# ---- fresh processes -----------------------------------------------------------


def run_python(code, timeout=120):
    """Runs code (dedented) in a fresh interpreter; returns its stdout lines.
    The process must succeed."""
    result = subprocess.run(
        [sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=timeout
    )
    assert result.returncode == 0, result.stderr
    return result.stdout.splitlines()


# ---- tracebacks ----------------------------------------------------------------


def tb_names(caught, own=False, files=False):
    """The function names of the traceback entries of a caught exception (the
    exception or pytest's ExceptionInfo of it), outermost first.

    own: only the module's own entries (named pelvor.<...>);
    files: (function name, file name) pairs instead of the names alone.
    """
    exc = caught.value if isinstance(caught, pytest.ExceptionInfo) else caught
    entries = traceback.extract_tb(exc.__traceback__)
    if own:
        entries = [e for e in entries if e.name.startswith("pelvor.")]
    return [(e.name, e.filename) if files else e.name for e in entries]
