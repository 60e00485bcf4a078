import math
import struct
import sys
import tracemalloc

import pytest
from hypothesis import given
from hypothesis import strategies as st

from pelvor._pelvor import Transform2D, Transform3D, Vec2, Vec2i, Vec3, Vec3i, Vec4, Vec4i
from support import (
    COUNTERPART, FLOAT_CLASSES, INT64_MAX, INT64_MIN, INT_CLASSES, LD, SIZE, all_classes, components, exact,
    int64s, is_int_class, of_size, tb_names,
)


def kind(cls, *values):
    """The given numbers as the class's component type."""
    return tuple(int(v) if is_int_class(cls) else float(v) for v in values)


class V:
    """Stands for a vector of the class's own kind with these components."""

    def __init__(self, *values):
        self.values = values


class O(V):
    """Stands for the vector of the other kind with the class's size."""


# Every accepted shape, written once for both kinds: (size, arguments, result).
SHAPES = [
    (2, (), (0, 0)),
    (2, (None,), (0, 0)),
    (2, (None, None), (0, 0)),
    (2, (5,), (5, 5)),
    (2, (-1,), (-1, -1)),
    (2, (5, None), (5, 5)),
    (2, (True, 2), (1, 2)),
    (2, (3, -4), (3, -4)),
    (2, (O(3, -4),), (3, -4)),
    (2, (V(3, -4),), (3, -4)),
    (3, (), (0, 0, 0)),
    (3, (7,), (7, 7, 7)),
    (3, (O(1, 2, 3),), (1, 2, 3)),
    (3, (V(1, 2, 3),), (1, 2, 3)),
    (3, (1, V(2, 3)), (1, 2, 3)),
    (3, (V(1, 2), 3), (1, 2, 3)),
    (3, (1, 2, 3), (1, 2, 3)),
    (4, (), (0, 0, 0, 0)),
    (4, (None, None, None, None), (0, 0, 0, 0)),
    (4, (-2,), (-2, -2, -2, -2)),
    (4, (O(1, 2, 3, 4),), (1, 2, 3, 4)),
    (4, (V(1, 2, 3, 4),), (1, 2, 3, 4)),
    (4, (1, V(2, 3, 4)), (1, 2, 3, 4)),
    (4, (V(1, 2), V(3, 4)), (1, 2, 3, 4)),
    (4, (V(1, 2, 3), 4), (1, 2, 3, 4)),
    (4, (1, 2, V(3, 4)), (1, 2, 3, 4)),
    (4, (1, V(2, 3), 4), (1, 2, 3, 4)),
    (4, (V(1, 2), 3, 4), (1, 2, 3, 4)),
    (4, (1, 2, 3, 4), (1, 2, 3, 4)),
]


def build(cls, arg):
    if isinstance(arg, V):
        src = COUNTERPART[cls] if isinstance(arg, O) else of_size(cls, len(arg.values))
        return src(*kind(src, *arg.values))
    return arg


@pytest.mark.parametrize("kind_of", ["float", "int"])
@pytest.mark.parametrize("size,args,expected", SHAPES)
def test_every_accepted_shape(kind_of, size, args, expected):
    cls = of_size(Vec2 if kind_of == "float" else Vec2i, size)
    real = [build(cls, a) for a in args]
    v = cls(*real)
    assert type(v) is cls
    assert components(v) == kind(cls, *expected)
    assert all(type(c) is (int if is_int_class(cls) else float) for c in components(v))
    # __init__ on an existing object overwrites every component the same way.
    w = cls(*([9] * size))
    assert w.__init__(*real) is None
    assert components(w) == components(v)


@all_classes
def test_zero_is_positive_zero_and_reinit_resets(cls):
    v = cls(*range(1, SIZE[cls] + 1))
    v.__init__()
    assert components(v) == kind(cls, *[0] * SIZE[cls])
    if not is_int_class(cls):
        assert all(math.copysign(1.0, c) == 1.0 for c in components(v))


@all_classes
def test_init_from_itself_changes_nothing(cls):
    v = cls(*range(3, SIZE[cls] + 3))
    before = components(v)
    v.__init__(v)
    assert components(v) == before


# ---- Numbers entering float vectors


def test_float_numbers_enter_at_double_precision():
    assert components(Vec2(0.1)) == (0.1, 0.1)
    assert components(Vec2(2**53 + 1) - 2**53) == (0.0, 0.0)  # the int is rounded to double first
    assert components(Vec2(float("inf"), -0.0)) == (math.inf, -0.0)
    assert math.copysign(1.0, components(Vec2(float("inf"), -0.0))[1]) == -1.0
    assert all(math.isnan(c) for c in components(Vec3(float("nan"))))


def test_float_and_int_subclasses_go_through_float_conversion():
    class F(float):
        def __float__(self):
            raise AssertionError("a float subclass gives its stored value")

    class I(int):
        def __float__(self):
            return 0.25

    assert components(Vec2(F(1.5), I(7))) == (1.5, 0.25)

    class Bad(int):
        def __float__(self):
            raise ValueError("no float")

    v = Vec2(1, 2)
    with pytest.raises(ValueError, match="no float"):
        v.__init__(3, Bad(4))
    assert components(v) == (1.0, 2.0)


def test_int_vectors_read_int_subclasses_without_calling_them():
    class I(int):
        def __int__(self):
            raise AssertionError

        def __index__(self):
            raise AssertionError

    assert components(Vec2i(I(-5), I(2**63 - 1))) == (-5, 2**63 - 1)


@pytest.mark.parametrize(
    "cls,args",
    [(Vec2, (10**400,)), (Vec3, (1, 2, -(10**400))), (Vec2i, (2**63,)), (Vec3i, (1, 2, -(2**63) - 1))],
)
def test_number_out_of_range_overflows_and_changes_nothing(cls, args):
    with pytest.raises(OverflowError):
        cls(*args)
    v = cls(*range(1, SIZE[cls] + 1))
    before = components(v)
    with pytest.raises(OverflowError):
        v.__init__(*args)
    assert components(v) == before


def test_int_limits_are_stored():
    assert components(Vec2i(INT64_MAX, INT64_MIN)) == (INT64_MAX, INT64_MIN)


# ---- Conversions between the kinds


def test_int_vector_to_float_vector_is_exact():
    v = Vec2(Vec2i(2**53 + 1, -(2**63)))
    assert exact(v) == (LD(2**53 + 1), LD(-(2**63)))
    assert components(v - 2**53) == (1.0, -(2.0**63) - 2.0**53)


@given(st.lists(int64s, min_size=4, max_size=4))
def test_int_float_round_trip_is_exact(values):
    for icls in INT_CLASSES:
        n = SIZE[icls]
        iv = icls(*values[:n])
        fv = COUNTERPART[icls](iv)
        assert exact(fv) == tuple(LD(x) for x in values[:n])
        assert components(icls(fv)) == tuple(values[:n])


TRUNCATIONS = [
    (2.9, 2),
    (-2.9, -2),
    (-0.5, 0),
    (0.5, 0),
    (-0.0, 0),
    (1e18, 10**18),
    (-(2.0**63), INT64_MIN),
    (2.0**63, INT64_MIN),
    (-(2.0**64), INT64_MIN),
    (1e300, INT64_MIN),
    (float("inf"), INT64_MIN),
    (float("-inf"), INT64_MIN),
    (float("nan"), INT64_MIN),
]


@pytest.mark.parametrize("value,expected", TRUNCATIONS)
def test_float_vector_to_int_vector_truncates(value, expected):
    for fcls in FLOAT_CLASSES:
        n = SIZE[fcls]
        v = COUNTERPART[fcls](fcls(*([value] + [1.5] * (n - 1))))
        assert components(v) == (expected,) + (1,) * (n - 1)


def test_truncation_reads_the_extended_value():
    # 2**63 - 0.5 exists only in the extended format; as a double it would be
    # 2**63, which is out of range.
    below = Vec2(2.0**63, -(2.0**63)) - Vec2(0.5, -0.5)
    assert components(Vec2i(below)) == (INT64_MAX, -INT64_MAX)
    # 3 - 2**-60 truncates to 2, although it rounds to 3.0 as a double.
    assert components(Vec2i(Vec2(3.0) - 2.0**-60)) == (2, 2)
    # A value beyond the double range is still finite here: out of range, not
    # infinite; brought back into range it truncates as the extended value does.
    huge = Vec2(1e308) * 10
    assert components(Vec2i(huge)) == (INT64_MIN, INT64_MIN)
    back = LD(1e308) * 10 / LD(1e300)
    assert components(Vec2i(huge / 1e300)) == (int(back), int(back)) == (999999999, 999999999)


@given(st.floats(allow_nan=False, allow_infinity=False))
def test_truncation_matches_python_for_doubles(x):
    expected = int(x) if -(2**63) <= int(x) < 2**63 else INT64_MIN
    assert components(Vec2i(Vec2(x, -x))) == (expected, expected if expected == INT64_MIN else -expected)


# ---- Errors


# (class, arguments, position text) for every error position of every class.
REFUSALS = [
    (Vec2, ("a",), "The 2th parameter expected float | int | Vec2i | Vec2 | None, got "),
    (Vec2, (1j,), "The 2th parameter expected float | int | Vec2i | Vec2 | None, got "),
    (Vec2, (Vec3(1, 2, 3),), "The 2th parameter expected float | int | Vec2i | Vec2 | None, got "),
    (Vec2, (Transform2D(),), "The 2th parameter expected float | int | Vec2i | Vec2 | None, got "),
    (Vec2, (None, 2.5), "The 3th parameter expected float | int | None, got "),
    (Vec2, (Vec2(1, 2), 1), "The 3th parameter expected float | int | None, got "),
    (Vec3, (Vec2i(1, 2),), "The 2th parameter expected float | int | Vec3i | Vec3 | Vec2 | None, got "),
    (Vec3, (1, 2), "The 4th parameter expected float | int | None, got "),
    (Vec3, (Vec2(1, 2),), "The 3th parameter expected Vec2 | float | int | None, got "),
    (Vec3, (1, Vec3(1, 2, 3)), "The 3th parameter expected Vec2 | float | int | None, got "),
    (Vec3, (Vec2(1, 2), 3, 4), "The 4th parameter expected float | int | None, got "),
    (Vec3, (1, Vec2(2, 3), 4), "The 4th parameter expected float | int | None, got "),
    (Vec4, ("ab", 2), "The 2th parameter expected float | int | Vec4i | Vec4 | Vec2 | Vec3 | None, got "),
    (Vec4, (Vec3(1, 2, 3),), "The 3th parameter expected Vec3 | Vec2 | float | int | None, got "),
    (Vec4, (Vec2(1, 2), Vec3(1, 2, 3)), "The 3th parameter expected Vec3 | Vec2 | float | int | None, got "),
    (Vec4, (1, 2, Vec3(1, 2, 3)), "The 4th parameter expected Vec2 | float | int | None, got "),
    (Vec4, (Vec2(1, 2), 3), "The 4th parameter expected Vec2 | float | int | None, got "),
    (Vec4, (1, 2, 3), "The 5th parameter expected float | int | None, got "),
    (Vec4, (1, 2, Vec2(3, 4), 5), "The 5th parameter expected float | int | None, got "),
    (Vec4, (None, None, None, 0.5), "The 5th parameter expected float | int | None, got "),
    (Vec2i, (1.0,), "The 2th parameter expected int | Vec2 | Vec2i | None, got "),
    (Vec2i, (2, 3.0), "The 3th parameter expected int | None, got "),
    (Vec2i, (Vec3i(1, 2, 3),), "The 2th parameter expected int | Vec2 | Vec2i | None, got "),
    (Vec3i, (1, 2), "The 4th parameter expected int | None, got "),
    (Vec3i, (Vec2i(1, 2),), "The 3th parameter expected Vec2i | int | None, got "),
    (Vec3i, (1, Vec2(2, 3)), "The 3th parameter expected Vec2i | int | None, got "),
    (Vec3i, (Vec2(1, 2),), "The 2th parameter expected int | Vec3 | Vec3i | Vec2i | None, got "),
    (Vec3i, (Vec3(1, 2, 3), 1), "The 3th parameter expected Vec2i | int | None, got "),
    (Vec4i, (Vec2(1, 2), Vec2(3, 4)), "The 2th parameter expected int | Vec4 | Vec4i | Vec2i | Vec3i | None, got "),
    (Vec4i, (Vec2i(1, 2), Vec2(3, 4)), "The 3th parameter expected Vec3i | Vec2i | int | None, got "),
    (Vec4i, (1, 2, 3.5), "The 4th parameter expected Vec2i | int | None, got "),
    (Vec4i, (1, 2, 3), "The 5th parameter expected int | None, got "),
]


def offending(args, text):
    position = int(text[4]) - 2
    return args[position] if position < len(args) else None


def init_on_new(cls, *args, **kwargs):
    """__new__ followed by __init__: the explicit path."""
    v = cls.__new__(cls)
    v.__init__(*args, **kwargs)
    return v


@pytest.mark.parametrize("make", [lambda cls, *a: cls(*a), init_on_new], ids=["call", "new+init"])
@pytest.mark.parametrize("cls,args,text", REFUSALS)
def test_overload_choice_errors(make, cls, args, text):
    value = offending(args, text)
    shown = value if isinstance(value, str) else format(value, "")
    with pytest.raises(TypeError) as info:
        make(cls, *args)
    assert str(info.value) == text + shown
    assert type(info.value) is TypeError


def test_kinds_are_tested_before_any_conversion():
    # The first argument would overflow, but the second is of no accepted kind.
    with pytest.raises(TypeError, match="3th parameter"):
        Vec2(10**400, "a")
    with pytest.raises(TypeError, match="3th parameter"):
        Vec2i(2**64, 1.0)
    # All kinds fit: the overflow is reported.
    with pytest.raises(OverflowError):
        Vec2(10**400, 1)


def test_failed_init_leaves_object_unchanged():
    v = Vec4(1, 2, 3, 4)
    with pytest.raises(TypeError):
        v.__init__(5, 6, 7, "x")
    with pytest.raises(OverflowError):
        v.__init__(5, 6, 7, 10**400)
    assert components(v) == (1.0, 2.0, 3.0, 4.0)


@pytest.mark.parametrize("make", [lambda cls, *a, **k: cls(*a, **k), init_on_new], ids=["call", "new+init"])
@all_classes
def test_count_and_keyword_errors(make, cls):
    n = SIZE[cls]
    with pytest.raises(TypeError) as info:
        make(cls, *range(n + 1))
    assert str(info.value) == f"__init__() takes at most {n} positional arguments ({n + 1} given)"
    # Keywords are refused before the count is looked at.
    with pytest.raises(TypeError) as info:
        make(cls, *range(n + 1), x=4)
    assert str(info.value) == "__init__() got an unexpected keyword argument 'x'"
    with pytest.raises(TypeError) as info:
        make(cls, p0=1)
    assert str(info.value) == "__init__() got an unexpected keyword argument 'p0'"
    with pytest.raises(TypeError) as info:
        make(cls, **{"p0": 1, "p1": 2})
    assert str(info.value) == "__init__() got an unexpected keyword argument 'p0'"


def test_keywords_that_are_not_strings():
    with pytest.raises(TypeError) as info:
        Vec2.__init__(Vec2(), **{1: 2})
    assert str(info.value) == "__init__() keywords must be strings"


@pytest.mark.parametrize("make", [lambda cls, *a: cls(*a), init_on_new], ids=["call", "new+init"])
@pytest.mark.parametrize(
    "cls,args,exc", [(Vec2, ("a",), TypeError), (Vec3i, (2**63, 1, 1), OverflowError), (Vec4, (1, 2, 3, 4, 5), TypeError)]
)
def test_traceback_names_init(make, cls, args, exc):
    with pytest.raises(exc) as info:
        make(cls, *args)
    names = tb_names(info)
    assert names[-1] == f"pelvor._pelvor.{cls.__name__}.__init__"


@all_classes
def test_new_ignores_arguments_and_gives_zero(cls):
    v = cls.__new__(cls, 1, 2, "x", k=3)
    assert components(v) == kind(cls, *[0] * SIZE[cls])


@all_classes
def test_failed_construction_drops_its_object(cls, no_gc):
    v = cls(*range(1, SIZE[cls] + 1))
    count = sys.getrefcount(v)
    spare = cls.__new__(cls)
    address = id(spare)
    del spare  # on top of the free list now
    for bad in [(v, 1), ("a",), tuple(range(SIZE[cls] + 1))]:
        with pytest.raises(TypeError):
            cls(*bad)
        # The object made for the failed call went back where it came from.
        again = cls.__new__(cls)
        assert id(again) == address
        del again
    assert sys.getrefcount(v) == count


def test_float_vector_keeps_extended_bits_when_copied():
    v = Vec2(1, 0) + 1e-17
    copy = Vec2(v)
    assert exact(copy) == exact(v)
    assert exact(copy)[0] == LD(1) + LD(1e-17)
    assert exact(Vec3(v, 2))[:2] == exact(v)
    assert exact(Vec3(2, v))[1:] == exact(v)
    assert exact(Vec4(v, v)) == exact(v) + exact(v)
    assert exact(Vec4(Vec3(v, 7), 8))[:2] == exact(v)


class Unformattable:
    def __format__(self, spec):
        raise ValueError("cannot format")


@all_classes
def test_error_while_formatting_the_offending_value_propagates(cls):
    v = cls(*range(1, SIZE[cls] + 1))
    with pytest.raises(ValueError, match="cannot format") as info:
        v.__init__(1, Unformattable())
    assert components(v) == components(cls(*range(1, SIZE[cls] + 1)))
    names = tb_names(info)
    assert names[-2:] == [f"pelvor._pelvor.{cls.__name__}.__init__", "__format__"]


# ---- Exact floats and small exact ints against the general conversion
#
# Calls made only of exact floats and small exact ints are read in place; the
# same numbers wrapped in subclasses take the general conversion. Both must
# store the same bits.


def double_bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def nan_with(pattern):
    return struct.unpack("<d", struct.pack("<Q", pattern))[0]


class F(float):
    pass


class I(int):
    pass


def general(x):
    """The same number, of a type that is not read in place."""
    return F(x) if type(x) is float else I(x)


def stored(v):
    """What v holds, exactly: the bit pattern of each component rounded to
    double (sign and NaN payload included) and the extended rest of the finite ones."""
    if is_int_class(type(v)):
        return components(v)
    hi = components(v)
    rest = components(v - type(v)(*(h if math.isfinite(h) else 0.0 for h in hi)))
    return [double_bits(h) for h in hi], [r for h, r in zip(hi, rest) if math.isfinite(h)]


FLOAT_INPUTS = [
    0.0, -0.0, 0.1, -2.5, 5e-324, -1.7976931348623157e308, math.inf, -math.inf,
    nan_with(0x7FF8000000000123), nan_with(0xFFF8000000000001), nan_with(0x7FF0000000000001),
    0, 1, -1, 2**30 - 1, -(2**30 - 1), 2**30, -(2**30), 2**53 + 1, -(2**63), 2**1023 + 2**970,
]  # fmt: skip
INT_INPUTS = [0, 1, -1, 2**30 - 1, -(2**30 - 1), 2**30, -(2**30), 2**62 + 3, INT64_MAX, INT64_MIN]


def placements(cls, inputs):
    """Each input in every position (the others plain numbers), and alone."""
    n = SIZE[cls]
    for x in inputs:
        for at in range(n):
            yield tuple(x if k == at else k if is_int_class(cls) else k + 0.5 for k in range(n))
        yield (x,)


@all_classes
def test_numbers_read_in_place_match_the_general_conversion(cls):
    for args in placements(cls, INT_INPUTS if is_int_class(cls) else FLOAT_INPUTS):
        expected = stored(cls(*map(general, args)))
        assert stored(cls(*args)) == expected, args
        v = cls(*([7] * SIZE[cls]))
        v.__init__(*args)
        assert stored(v) == expected, args


def test_nan_payloads_and_signs_are_kept():
    quiet = nan_with(0x7FF8000000000123)
    negative = nan_with(0xFFF8000000000001)
    v = Vec3(quiet, negative, -0.0)
    assert [double_bits(c) for c in components(v)] == [0x7FF8000000000123, 0xFFF8000000000001, 1 << 63]


@pytest.mark.parametrize(
    "args,expected",
    [
        ((1, 2.0, True), (1.0, 2.0, 1.0)),
        ((False, -0.0, 2**53 + 1), (0.0, -0.0, 2.0**53)),
        ((2**30, -(2**30) - 1, 2**1023 + 2**970 + 1), (2.0**30, -(2.0**30) - 1, 2.0**1023 + 2.0**971)),
    ],
)
def test_bools_and_large_ints_round_like_float(args, expected):
    assert stored(Vec3(*args)) == stored(Vec3(*expected))
    assert [math.copysign(1, c) for c in components(Vec3(*args))] == [math.copysign(1, c) for c in expected]


def test_number_like_objects_take_the_general_conversion():
    class WithFloat:
        def __float__(self):
            return 2.5

    class FloatWithFloat(float):
        def __float__(self):
            raise AssertionError("a float subclass gives its stored value")

    class IntWithFloat(int):
        def __float__(self):
            return -0.75

    assert components(Vec3(FloatWithFloat(1.25), 4.0, 8)) == (1.25, 4.0, 8.0)
    assert components(Vec3(2.0, IntWithFloat(3), 1)) == (2.0, -0.75, 1.0)
    assert components(Vec2(IntWithFloat(3))) == (-0.75, -0.75)
    with pytest.raises(TypeError, match="4th parameter"):
        Vec3(1.0, 2.0, WithFloat())  # not of an accepted kind, though it converts


def test_conversions_run_in_argument_order_and_stop_at_the_first_failure():
    calls = []

    class Num(int):
        def __float__(self):
            calls.append(int(self))
            if self < 0:
                raise ValueError(f"refused {int(self)}")
            return float(int(self))

    v = Vec4(1, 2, 3, 4)
    with pytest.raises(ValueError, match="refused -2"):
        v.__init__(0.5, Num(1), Num(-2), Num(3))
    assert calls == [1, -2]
    assert components(v) == (1.0, 2.0, 3.0, 4.0)
    with pytest.raises(OverflowError):
        v.__init__(0.5, 1.5, 2.5, 10**400)  # three read in place, the last one overflows
    assert components(v) == (1.0, 2.0, 3.0, 4.0)


# ---- Objects reused from the free lists


def release_dirty(cls):
    """Puts an object full of NaN (or -1) on top of the class's free list."""
    if cls in (Transform2D, Transform3D):
        dirty = cls(*[math.nan] * (6 if cls is Transform2D else 12))
    else:
        dirty = cls(-1 if is_int_class(cls) else math.nan)
    address = id(dirty)
    del dirty
    return address


@all_classes
def test_new_clears_a_reused_object(cls, no_gc):
    address = release_dirty(cls)
    v = cls.__new__(cls)
    assert id(v) == address
    assert components(v) == kind(cls, *[0] * SIZE[cls])
    if not is_int_class(cls):
        assert all(math.copysign(1.0, c) == 1.0 for c in components(v))


@pytest.mark.parametrize("kind_of", ["float", "int"])
@pytest.mark.parametrize("size,args,expected", SHAPES)
def test_every_shape_writes_every_component_of_a_reused_object(kind_of, size, args, expected, no_gc):
    cls = {2: Vec2, 3: Vec3, 4: Vec4}[size] if kind_of == "float" else {2: Vec2i, 3: Vec3i, 4: Vec4i}[size]
    real = [build(cls, a) for a in args]
    address = release_dirty(cls)
    v = cls(*real)
    assert id(v) == address
    assert components(v) == kind(cls, *expected)


@pytest.mark.parametrize(
    "cls,args,expected",
    [
        (Transform2D, (), [1, 0, 0, 1, 0, 0]),
        (Transform2D, (1.5, -2, 3, 4, 5, 6), [1.5, -2, 3, 4, 5, 6]),
        (Transform2D, (1, 2, 3, True, 5, 2**53 + 1), [1, 2, 3, 1, 5, 2**53]),
        (Transform2D, (Vec2(1, 2), Vec2(3, 4), Vec2(5, 6)), [1, 2, 3, 4, 5, 6]),
        (Transform2D, (Transform2D(1, 2, 3, 4, 5, 6),), [1, 2, 3, 4, 5, 6]),
        (Transform3D, (), [1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0]),
        (Transform3D, tuple(range(1, 13)), list(range(1, 13))),
        (Transform3D, (*range(1, 12), F(12)), list(range(1, 13))),
        (Transform3D, (Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9), Vec3(0, 1, 2)), [*range(1, 10), 0, 1, 2]),
    ],
)
def test_transforms_write_every_field_of_a_reused_object(cls, args, expected, no_gc):
    address = release_dirty(cls)
    t = cls(*args)
    assert id(t) == address
    columns = [t.x, t.y, t.origin] if cls is Transform2D else [t.x, t.y, t.z, t.origin]
    assert [c for col in columns for c in components(col)] == [float(e) for e in expected]


@pytest.mark.parametrize("cls", [Vec3, Vec3i, Transform3D])
def test_objects_reused_from_the_free_list_are_new_objects_to_the_interpreter(cls, no_gc):
    drain = [cls.__new__(cls) for _ in range(5000)]  # more than a free list keeps
    tracemalloc.start()
    try:
        first = cls()
        address = id(first)
        del first
        again, line = cls(), sys._getframe().f_lineno
        assert id(again) == address
        # tracemalloc moves the trace of the reused memory to the new object.
        assert tracemalloc.get_object_traceback(again)[0].lineno == line
    finally:
        tracemalloc.stop()
    assert sys.getrefcount(again) == 2
    assert type(again) is cls
    del drain
