"""Shared helpers for the vector tests: class lists, a builder and models."""

import traceback

import numpy as np
import pytest

import pelvor._pelvor as m

LD = np.longdouble

FLOAT_CLASSES = [m.Vec2, m.Vec3, m.Vec4]
INT_CLASSES = [m.Vec2i, m.Vec3i, m.Vec4i]
ALL_CLASSES = FLOAT_CLASSES + INT_CLASSES
ITERATORS = {
    m.Vec2: m._Vec2iterator, m.Vec3: m._Vec3iterator, m.Vec4: m._Vec4iterator,
    m.Vec2i: m._Vec2iiterator, m.Vec3i: m._Vec3iiterator, m.Vec4i: m._Vec4iiterator,
}

all_classes = pytest.mark.parametrize("cls", ALL_CLASSES, ids=lambda c: c.__name__)
float_classes = pytest.mark.parametrize("cls", FLOAT_CLASSES, ids=lambda c: c.__name__)
int_classes = pytest.mark.parametrize("cls", INT_CLASSES, ids=lambda c: c.__name__)

INT64_MIN = -2**63
INT64_MAX = 2**63 - 1


def dim(cls):
    return len(cls.__new__(cls))


def is_int_class(cls):
    return cls in INT_CLASSES


def make(cls, *values):
    """A vector of `cls` with the given components (missing ones zero)."""
    v = cls.__new__(cls)
    for name, value in zip("xyzw", values):
        setattr(v, name, value)
    return v


def components(v):
    return [getattr(v, name) for name in "xyzw"[:len(v)]]


def wrap(n):
    """An integer reduced to signed 64 bits (two's complement)."""
    n &= 2**64 - 1
    return n - 2**64 if n >= 2**63 else n


def sqrt_ld(x):
    return np.sqrt(LD(x))


def tb_names(excinfo):
    """Function names of the traceback entries of a caught exception."""
    return [frame.name for frame in traceback.extract_tb(excinfo.tb)]


def module_tb_names(excinfo):
    return [name for name in tb_names(excinfo) if name.startswith("pelvor._pelvor")]


# ---- the hash rule -------------------------------------------------------------

def bitcast_ld(value):
    """The first 8 bytes of an extended value (its significand) as a signed int."""
    return int.from_bytes(LD(value).tobytes()[:8], "little", signed=True)


def rotl_ratio(num, i, total):
    shift = i * (64 // total)
    if shift == 0:
        return num
    # Python's >> on a negative int is the arithmetic shift.
    return wrap((num << shift) | (num >> (64 - shift)))


def hash_model(words):
    h = 0
    for k, w in enumerate(words):
        h ^= rotl_ratio(w, k, len(words))
    h = wrap(h)
    return -2 if h == -1 else h


# ---- extended-precision components -------------------------------------------

def extended_vec3(a, b):
    """A Vec3 whose components carry more precision than a double: the cross
    product of two double vectors, with its exact extended oracle."""
    va, vb = make(m.Vec3, *a), make(m.Vec3, *b)
    la, lb = [LD(t) for t in a], [LD(t) for t in b]
    oracle = [la[1] * lb[2] - la[2] * lb[1], la[2] * lb[0] - la[0] * lb[2], la[0] * lb[1] - la[1] * lb[0]]
    return va ^ vb, oracle


def rounded_copy(v):
    """The same class with each component rounded to double."""
    return make(type(v), *components(v))
