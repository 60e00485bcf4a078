"""Swizzle properties of the six vector classes.

Components are written and read through the objects' memory (ctypes), so that
every test sees exact bits: extended-precision values, NaN payloads and the
sign of zero, independently of the conversions of the public surface.
"""
import ctypes
import itertools

import numpy as np
import pytest
from hypothesis import given, strategies as st

import pelvor._pelvor as m
from support import (
    ALL_CLASSES, COUNTERPART, SIZE, VECTOR_FREELIST, all_classes, float_classes, is_int_class, of_size, tb_names,
)

COMPONENTS = "xyzw"
ALPHABET = {2: "xyol", 3: "xyzol", 4: "xyzwol"}


# ---- Raw access to the components -------------------------------------------

def _layout(cls):
    """Offset of component 0 and the stride of the components."""
    stride = 8 if is_int_class(cls) else 16
    return cls.__basicsize__ - SIZE[cls] * stride, stride


def raw(v):
    """The exact bytes of each component: 10 of an x87 value, 8 of an int64."""
    offset, stride = _layout(type(v))
    width = 8 if is_int_class(type(v)) else 10
    return [ctypes.string_at(id(v) + offset + i * stride, width) for i in range(SIZE[type(v)])]


def write_raw(v, i, data):
    offset, stride = _layout(type(v))
    ctypes.memmove(id(v) + offset + i * stride, data, len(data))


def encode(cls, value):
    if is_int_class(cls):
        return int(value).to_bytes(8, "little", signed=True)
    return np.longdouble(value).tobytes()[:10]


def make(cls, *values):
    v = cls.__new__(cls)
    for i, value in enumerate(values):
        write_raw(v, i, value if isinstance(value, bytes) else encode(cls, value))
    return v


ZERO = {cls: encode(cls, 0) for cls in ALL_CLASSES}
ONE = {cls: encode(cls, 1) for cls in ALL_CLASSES}


# ---- Python model of the names -------------------------------------------------

def swizzle_names(n):
    """Every word of 2, 3, 4 letters over the alphabet, in table order, the
    words made only of o and l left out."""
    names = []
    for length in (2, 3, 4):
        for letters in itertools.product(ALPHABET[n], repeat=length):
            if set(letters) - {"o", "l"}:
                names.append("".join(letters))
    return names


def is_permutation(name, n):
    return len(name) == n and set(name) == set(COMPONENTS[:n])


def expected_read(cls, source_raw, name):
    """Component bytes of reading `name` on a vector whose components are `source_raw`."""
    table = {"o": ZERO[cls], "l": ONE[cls]}
    return [table[c] if c in table else source_raw[COMPONENTS.index(c)] for c in name]


def expected_store(owner_raw, value_raw, name):
    """Component bytes after `owner.name = value`: component i of the value goes
    to the component named by letter i."""
    out = list(owner_raw)
    for i, letter in enumerate(name):
        out[COMPONENTS.index(letter)] = value_raw[i]
    return out


def distinct_values(cls):
    """Components that tell every letter apart (and are neither 0 nor 1)."""
    if is_int_class(cls):
        return [-(2**63), 2**63 - 1, -5, 12345678901][: SIZE[cls]]
    return [np.longdouble(k + 2) / 7 for k in range(SIZE[cls])]


def failure(action, *args):
    """(exception class, message, the module's traceback entries) of a call that
    must fail. The exception itself is not kept: a kept traceback would hold the
    test's frame, and its vectors, in a cycle until some later collection."""
    try:
        action(*args)
    except Exception as e:  # noqa: BLE001
        return type(e), str(e), tb_names(e, own=True)
    pytest.fail("no exception")


# ---- Attribute tables ------------------------------------------------------------

def test_name_model_matches_the_published_counts():
    assert [len(swizzle_names(n)) for n in (2, 3, 4)] == [308, 747, 1520]
    assert swizzle_names(2)[:12] == ["xx", "xy", "xo", "xl", "yx", "yy", "yo", "yl", "ox", "oy", "lx", "ly"]
    four = [w for w in swizzle_names(4) if len(w) == 4]
    assert four.index("xyzw") + 244 == 295 and four.index("wzyx") + 244 == 970


@all_classes
def test_attribute_table_order(cls):
    n = SIZE[cls]
    metrics = ["length", "length_sqr"] + ([] if is_int_class(cls) else ["normalized"])
    properties = [k for k, v in vars(cls).items() if type(v).__name__ == "getset_descriptor"]
    assert properties == metrics + swizzle_names(n) + list(COMPONENTS[:n])
    assert len(properties) == {m.Vec2: 313, m.Vec3: 753, m.Vec4: 1527, m.Vec2i: 312, m.Vec3i: 752, m.Vec4i: 1526}[cls]


@all_classes
def test_swizzle_descriptors_have_no_docstring(cls):
    assert all(vars(cls)[name].__doc__ is None for name in swizzle_names(SIZE[cls]))


@pytest.mark.parametrize(
    "cls, name",
    [(m.Vec2, "xz"), (m.Vec2i, "xw"), (m.Vec3, "xw"), (m.Vec3i, "wx")]
    + [(cls, name) for cls in (m.Vec2, m.Vec4i) for name in ("oo", "ol", "lo", "ll", "lol", "oooo", "llll",
                                                              "o", "l", "XY", "xyzwx", "xxxxx")],
)
def test_names_outside_the_set_are_no_attributes(cls, name):
    assert not hasattr(cls.__new__(cls), name)
    assert name not in vars(cls)


# ---- Getters ------------------------------------------------------------------

@all_classes
def test_every_getter_copies_the_named_components(cls):
    v = make(cls, *distinct_values(cls))
    source = raw(v)
    for name in swizzle_names(SIZE[cls]):
        r = getattr(v, name)
        assert type(r) is of_size(cls, len(name)), name
        assert raw(r) == expected_read(cls, source, name), name
    assert raw(v) == source


@pytest.mark.parametrize(
    "cls, values, name, expected",
    [
        (m.Vec4, (1, 2, 3, 4), "zw", (3, 4)),
        (m.Vec4, (1, 2, 3, 4), "wzy", (4, 3, 2)),
        (m.Vec4, (1, 2, 3, 4), "olzo", (0, 1, 3, 0)),
        (m.Vec4, (1, 2, 3, 4), "lowl", (1, 0, 4, 1)),
        (m.Vec2, (3, 4), "lx", (1, 3)),
        (m.Vec2, (1, 2), "xyxy", (1, 2, 1, 2)),
        (m.Vec3, (1, 2, 3), "zxl", (3, 1, 1)),
        (m.Vec2i, (3, -4), "oxly", (0, 3, 1, -4)),
        (m.Vec3i, (1, 2, 3), "zyxz", (3, 2, 1, 3)),
        (m.Vec4i, (1, 2, 3, 4), "lwl", (1, 4, 1)),
        (m.Vec4i, (1, 2, 3, 4), "oozo", (0, 0, 3, 0)),
    ],
)
def test_worked_examples(cls, values, name, expected):
    r = getattr(make(cls, *values), name)
    assert raw(r) == [encode(cls, x) for x in expected]


X87_SPECIALS = [
    bytes.fromhex("0000000000000000" "0080"),  # -0.0
    bytes.fromhex("0000000000000080" "ff7f"),  # +inf
    bytes.fromhex("0000000000000080" "ffff"),  # -inf
    bytes.fromhex("3412000000000080" "ff7f"),  # signalling NaN with a payload
    bytes.fromhex("00000000efbeadde" "ffff"),  # quiet NaN, negative, with a payload
    bytes.fromhex("0100000000000000" "0000"),  # smallest denormal
    (np.longdouble(1) / 3).tobytes()[:10],  # not a double
]


@pytest.mark.parametrize("value", X87_SPECIALS, ids=lambda b: b.hex())
@float_classes
def test_float_copies_are_bit_exact(cls, value):
    v = make(cls, *[value] * SIZE[cls])
    for name in ("xx", "yxo", "xlyx", "ox", COMPONENTS[: SIZE[cls]][::-1]):
        r = getattr(v, name)
        assert raw(r) == expected_read(cls, raw(v), name)


def test_constants_are_positive_zero_and_one_whatever_the_source():
    v = make(m.Vec4, bytes.fromhex("00000000000000000080"), -1, -0.0, float("nan"))
    r = v.xozl
    assert raw(r) == [raw(v)[0], ZERO[m.Vec4], raw(v)[2], ONE[m.Vec4]]


_x87 = st.builds(
    lambda mant, exp, sign: (
        (mant | (1 << 63) if exp else mant & ~(1 << 63)).to_bytes(8, "little") + (exp | sign << 15).to_bytes(2, "little")
    ),
    st.integers(0, 2**64 - 1),
    st.integers(0, 0x7FFF),
    st.integers(0, 1),
)


@given(st.lists(_x87, min_size=4, max_size=4), st.sampled_from(swizzle_names(4)))
def test_vec4_reads_copy_any_value_exactly(values, name):
    v = make(m.Vec4, *values)
    assert raw(getattr(v, name)) == expected_read(m.Vec4, values, name)


@given(st.lists(st.integers(-(2**63), 2**63 - 1), min_size=3, max_size=3), st.sampled_from(swizzle_names(3)))
def test_vec3i_reads_copy_any_value_exactly(values, name):
    v = make(m.Vec3i, *values)
    assert raw(getattr(v, name)) == expected_read(m.Vec3i, raw(v), name)


@all_classes
def test_each_read_is_a_new_independent_object(cls):
    n = SIZE[cls]
    v = make(cls, *distinct_values(cls))
    identity = COMPONENTS[:n]
    a, b = getattr(v, identity), getattr(v, identity)
    assert a is not v and b is not v and a is not b
    before = raw(a)
    setattr(v, identity, make(cls))  # zero the source
    assert raw(a) == before
    setattr(a, identity, make(cls, *[7] * n))
    assert raw(v) == [ZERO[cls]] * n


@pytest.mark.parametrize("source, name", [(m.Vec4, "zw"), (m.Vec2, "xyo"), (m.Vec3i, "xyzx"), (m.Vec2i, "yx")])
def test_result_comes_from_the_result_class_free_list(source, name):
    rcls = of_size(source, len(name))
    v = make(source, *distinct_values(source))
    released = make(rcls, *[9] * len(name))
    address = id(released)
    del released
    r = getattr(v, name)
    assert id(r) == address
    assert raw(r) == expected_read(source, raw(v), name)
    assert vtab(r) == vtab(rcls.__new__(rcls)) != 0


def vtab(v):
    """The internal method table pointer, right after the object header."""
    return ctypes.c_void_p.from_address(id(v) + 16).value or 0


def test_results_are_full_vectors_of_their_class():
    third = m.Vec2(1, 1) / 3
    assert raw(third.yx) == raw(third)  # no rounding to double on the way
    assert third.xy == third and m.Vec2(third.x, third.y) != third
    assert m.Vec4(1, 2, 3, 4).wzy == m.Vec3(4, 3, 2)
    assert raw(m.Vec3(1, 2, 3).zx + m.Vec2(1, 1)) == [encode(m.Vec2, 4), encode(m.Vec2, 2)]
    assert raw(m.Vec2i(3, -4).lxl * 2) == [encode(m.Vec3i, x) for x in (2, 6, 2)]


@pytest.mark.parametrize("source, name", [(m.Vec4, "zw"), (m.Vec2, "xyxy"), (m.Vec3i, "zyx"), (m.Vec4i, "olyw")])
def test_failed_allocation_names_the_class_read(source, name):
    _testcapi = pytest.importorskip("_testcapi")
    rcls = of_size(source, len(name))
    v = make(source, *distinct_values(source))
    before = raw(v)
    drain = [rcls.__new__(rcls) for _ in range(VECTOR_FREELIST + 1)]  # the free list is empty now
    try:
        _testcapi.set_nomemory(0, 1)
        getattr(v, name)
    except MemoryError as e:
        _testcapi.remove_mem_hooks()
        assert tb_names(e, own=True) == [f"pelvor._pelvor.{source.__name__}.{name}.__get__"]
    else:
        _testcapi.remove_mem_hooks()
        pytest.fail("no MemoryError")
    finally:
        _testcapi.remove_mem_hooks()
        del drain
    assert raw(v) == before


# ---- Setters -------------------------------------------------------------------

@all_classes
def test_only_permutations_are_writable(cls):
    n = SIZE[cls]
    v = make(cls, *distinct_values(cls))
    before = raw(v)
    writable = []
    for name in swizzle_names(n):
        try:
            setattr(v, name, None)
        except TypeError:
            writable.append(name)
        except AttributeError:
            pass
        kind = failure(delattr, v, name)[0]
        assert kind is (NotImplementedError if is_permutation(name, n) else AttributeError)
    assert writable == [name for name in swizzle_names(n) if is_permutation(name, n)]
    assert len(writable) == {2: 2, 3: 6, 4: 24}[n]
    assert raw(v) == before


@all_classes
def test_permutation_setters_store_in_letter_order(cls):
    n = SIZE[cls]
    perms = [name for name in swizzle_names(n) if is_permutation(name, n)]
    values = distinct_values(cls)
    other = [(-3 if k % 2 else 11) * (k + 1) for k in range(n)]
    for name in perms:
        v = make(cls, *values)
        u = make(cls, *other)
        before = raw(v)
        setattr(v, name, u)
        assert raw(v) == expected_store(before, raw(u), name), name
        assert raw(getattr(v, name)) == raw(u), name  # a store undoes the read
        assert raw(u) == [encode(cls, x) for x in other]


def _self_assignment_cases():
    """Every permutation name of every class, with components that tell the
    letters apart: extended values that no double holds, and int64 extremes."""
    sources = {
        m.Vec2: lambda: m.Vec2(1, 2) / 3,
        m.Vec3: lambda: m.Vec3(1, 2, 4) / 3,
        m.Vec4: lambda: m.Vec4(1, 2, 4, 5) / 3,
        m.Vec2i: lambda: m.Vec2i(-(2**63), 2**63 - 1),
        m.Vec3i: lambda: m.Vec3i(-(2**63), 2**63 - 1, -1),
        m.Vec4i: lambda: m.Vec4i(-(2**63), 2**63 - 1, -1, 12345678901),
    }
    return [
        pytest.param(cls, source, name, id=f"{cls.__name__}.{name}")
        for cls, source in sources.items()
        for name in swizzle_names(SIZE[cls])
        if is_permutation(name, SIZE[cls])
    ]


@pytest.mark.parametrize("cls, source, name", _self_assignment_cases())
def test_self_assignment_equals_assignment_from_a_copy(cls, source, name):
    v = source()
    assert len(set(raw(v))) == SIZE[cls]
    copy = make(cls, *raw(v))
    w = make(cls, *raw(v))
    setattr(v, name, v)
    setattr(w, name, copy)
    assert raw(v) == raw(w) == expected_store(raw(copy), raw(copy), name)


@pytest.mark.parametrize(
    "cls, name, values, expected",
    [
        (m.Vec2, "yx", (1, 2), (2, 1)),
        (m.Vec3i, "zyx", (1, 2, 3), (3, 2, 1)),
        (m.Vec3, "zxy", (1, 2, 3), (2, 3, 1)),
        (m.Vec4, "wzyx", (1, 2, 3, 4), (4, 3, 2, 1)),
        (m.Vec4i, "xwzy", (1, 2, 3, 4), (1, 4, 3, 2)),
    ],
)
def test_self_assignment_examples(cls, name, values, expected):
    v = cls(*values)
    setattr(v, name, v)
    assert v == cls(*expected)


def test_assigning_a_read_goes_through_a_separate_copy():
    v = make(m.Vec4, *distinct_values(m.Vec4))
    before = raw(v)
    v.xwzy = v.xwzy
    assert raw(v) == before
    w = make(m.Vec2i, 1, 2)
    w.xy = w.yx
    assert raw(w) == [encode(m.Vec2i, 2), encode(m.Vec2i, 1)]
    w.yx = w.xy
    assert raw(w) == [encode(m.Vec2i, 1), encode(m.Vec2i, 2)]


@pytest.mark.parametrize("value", X87_SPECIALS, ids=lambda b: b.hex())
def test_float_setters_copy_bits_exactly(value):
    u = make(m.Vec3, value, bytes.fromhex("3412000000000080ff7f"), np.longdouble(2) / 3)
    v = make(m.Vec3)
    before = raw(v)
    v.zxy = u
    assert raw(v) == expected_store(before, raw(u), "zxy")


def _wrong_values(cls):
    n = SIZE[cls]
    other_kind = COUNTERPART[cls]
    other_size = of_size(cls, 2 if n != 2 else 3)
    return [
        (None, "NoneType"),
        (5, "int"),
        (1.5, "float"),
        (tuple(range(n)), "tuple"),
        (other_kind.__new__(other_kind), other_kind.__module__ + "." + other_kind.__name__),
        (other_size.__new__(other_size), other_size.__module__ + "." + other_size.__name__),
        (m.Transform2D.__new__(m.Transform2D), "pelvor._pelvor.Transform2D"),
    ]


@pytest.mark.parametrize(
    "cls, value, type_name",
    [(cls, value, type_name) for cls in ALL_CLASSES for value, type_name in _wrong_values(cls)],
    ids=lambda p: p.__name__ if isinstance(p, type) else None,
)
def test_setter_refuses_other_types_with_parameter_vec(cls, value, type_name):
    name = COMPONENTS[: SIZE[cls]][::-1]
    v = make(cls, *distinct_values(cls))
    before = raw(v)
    assert failure(setattr, v, name, value) == (
        TypeError,
        f"Argument 'vec' has incorrect type (expected pelvor._pelvor.{cls.__name__}, got {type_name})",
        [],
    )
    assert raw(v) == before


@all_classes
def test_deleting_a_permutation_is_refused(cls):
    n = SIZE[cls]
    v = make(cls, *distinct_values(cls))
    before = raw(v)
    for name in (COMPONENTS[:n], COMPONENTS[:n][::-1]):
        assert failure(delattr, v, name) == (NotImplementedError, "__del__", [])
    assert raw(v) == before


@pytest.mark.parametrize(
    "cls, name",
    [(m.Vec2, "xx"), (m.Vec2i, "xo"), (m.Vec3, "xy"), (m.Vec3i, "xol"), (m.Vec4, "xyz"), (m.Vec4, "xxyz"),
     (m.Vec4i, "xyzo"), (m.Vec4i, "wzyl")],
)
def test_read_only_swizzles_refuse_assignment_and_deletion(cls, name):
    v = make(cls, *distinct_values(cls))
    before = raw(v)
    value = getattr(v, name)
    with pytest.raises(AttributeError):
        setattr(v, name, value)
    with pytest.raises(AttributeError):
        delattr(v, name)
    assert raw(v) == before
