"""Equality, hash, truth value and text form of the vector classes."""

import math

import pytest
from hypothesis import given
from hypothesis import strategies as st

import pelvor._pelvor as m
from support import (
    FLOAT_CLASSES, INT64_MAX, INT64_MIN, INT_CLASSES, SIZE, all_classes, bitcast_ld, extended_vec3,
    hash_model, int64s, make, rounded_copy,
)

doubles = st.floats(allow_nan=True, allow_infinity=True)


def vectors(classes, elements):
    return st.sampled_from(classes).flatmap(
        lambda cls: st.tuples(st.just(cls), st.lists(elements, min_size=SIZE[cls], max_size=SIZE[cls])))


# ---- equality ---------------------------------------------------------------------

@all_classes
def test_equal_components_compare_equal(cls):
    values = range(1, SIZE[cls] + 1)
    a, b = make(cls, *values), make(cls, *values)
    assert (a == b) is True and (a != b) is False
    assert (a == a) is True
    for i in range(SIZE[cls]):
        c = make(cls, *values)
        c[i] = 9
        assert (a == c) is False and (a != c) is True


@pytest.mark.parametrize(
    "a, b",
    [
        (m.Vec2.__new__(m.Vec2), m.Vec2i.__new__(m.Vec2i)),
        (m.Vec2i.__new__(m.Vec2i), m.Vec2.__new__(m.Vec2)),
        (m.Vec3.__new__(m.Vec3), m.Vec2.__new__(m.Vec2)),
        (m.Vec2i.__new__(m.Vec2i), m.Vec3i.__new__(m.Vec3i)),
        (m.Vec2.__new__(m.Vec2), (0.0, 0.0)),
        (m.Vec2i.__new__(m.Vec2i), (0, 0)),
        (m.Vec2i.__new__(m.Vec2i), [0, 0]),
        (m.Vec2.__new__(m.Vec2), 0),
        (m.Vec2.__new__(m.Vec2), None),
    ],
)
def test_another_class_is_never_equal(a, b):
    assert (a == b) is False and (a != b) is True
    assert (b == a) is False and (b != a) is True


def test_float_equality_is_ieee():
    assert make(m.Vec2, 0.0, 0.0) == make(m.Vec2, -0.0, 0.0)
    nan = make(m.Vec2, math.nan, 0)
    assert nan != nan and not (nan == nan)
    assert make(m.Vec2, math.inf, 0) == make(m.Vec2, math.inf, 0)


def test_float_equality_sees_extended_precision():
    r, _ = extended_vec3((0.1, 0.2, 0.3), (0.7, 1.1, 1.3))
    copy = rounded_copy(r)
    assert repr(r) == repr(copy)
    assert r != copy and not (r == copy)


def test_integer_equality_at_the_limits():
    a = make(m.Vec2i, INT64_MIN, INT64_MAX)
    assert a == make(m.Vec2i, INT64_MIN, INT64_MAX)
    assert a != make(m.Vec2i, INT64_MIN + 1, INT64_MAX)


@all_classes
@pytest.mark.parametrize("op", ["<", "<=", ">", ">="])
def test_orderings_are_not_supported(cls, op):
    a, b = make(cls, 1, 2), make(cls, 3, 4)
    with pytest.raises(TypeError, match="not supported"):
        eval(f"a {op} b")
    assert getattr(a, {"<": "__lt__", "<=": "__le__", ">": "__gt__", ">=": "__ge__"}[op])(b) is NotImplemented


# ---- hash ---------------------------------------------------------------------------

@given(vectors(FLOAT_CLASSES, doubles))
def test_float_hash_follows_the_rule(case):
    cls, c = case
    assert hash(make(cls, *c)) == hash_model([bitcast_ld(x) for x in c])


@given(vectors(INT_CLASSES, int64s))
def test_integer_hash_follows_the_rule(case):
    cls, c = case
    assert hash(make(cls, *c)) == hash_model(c)


@given(st.lists(st.floats(allow_nan=False, allow_infinity=False, min_value=-1e150, max_value=1e150),
                min_size=6, max_size=6))
def test_hash_reads_the_extended_significand(c):
    r, oracle = extended_vec3(c[:3], c[3:])
    assert hash(r) == hash_model([bitcast_ld(x) for x in oracle])


@pytest.mark.parametrize(
    "v, expected",
    [
        (make(m.Vec2), 0),
        (make(m.Vec2, -0.0, -0.0), 0),
        (make(m.Vec2i), 0),
        (make(m.Vec2i, 5, 0), 5),
        (make(m.Vec2i, 1, 2), 1 + (2 << 32)),
        (make(m.Vec3i, 1, 2, 3), 1 + (2 << 21) + (3 << 42)),
        (make(m.Vec4i, 1, 2, 3, 4), 1 + (2 << 16) + (3 << 32) + (4 << 48)),
        (make(m.Vec2i, -1, -1), 0),
        # The arithmetic right shift fills the upper bits of a negative term:
        # no rotation (which would give 2**32 - 256).
        (make(m.Vec2i, 0, -2**40), -256),
        # Raw value -1 becomes -2; -2 stays.
        (make(m.Vec2i, -1, 0), -2),
        (make(m.Vec2i, 0, -1), -2),
        (make(m.Vec3i, 0, -1, 0), -2),
        (make(m.Vec2i, -2, 0), -2),
        (make(m.Vec2, 0, 2 - 2**-31), -2),
        # Sign and exponent do not enter, only the significand.
        (make(m.Vec2, 1.0, 0), -2**63),
        (make(m.Vec2, -4.0, 0), -2**63),
        (make(m.Vec2, math.inf, 0), -2**63),
        (make(m.Vec2, 3.0, 0), -2**63 + 2**62),
    ],
    ids=repr,
)
def test_hash_examples(v, expected):
    assert hash(v) == expected


def test_hash_changes_with_the_vector():
    v = make(m.Vec3, 1, 2, 3)
    h = hash(v)
    v.z = 5
    assert hash(v) != h
    assert {make(m.Vec3i, 1, 2, 3): "a"}[make(m.Vec3i, 1, 2, 3)] == "a"


# ---- truth value -------------------------------------------------------------------------

@all_classes
def test_truth_value_is_false_only_for_the_zero_vector(cls):
    assert bool(make(cls)) is False
    for i in range(SIZE[cls]):
        v = make(cls)
        v[i] = -1
        assert bool(v) is True
        assert v  # the usual truth test


@pytest.mark.parametrize(
    "components_, expected",
    [
        ((0, -0.0, 0), False),
        ((-0.0, -0.0, -0.0), False),
        ((0, 0, 1e-300), True),
        ((0, 0, 5e-324), True),
        ((math.nan, 0, 0), True),
        ((0, 0, -math.inf), True),
    ],
)
def test_float_truth_value(components_, expected):
    assert bool(make(m.Vec3, *components_)) is expected


def test_truth_value_sees_extended_precision():
    # A component far below the smallest double still counts.
    r, oracle = extended_vec3((1e-200, 0, 0), (0, 1e-200, 0))
    assert oracle[2] != 0 and r.z == 0.0
    assert bool(r) is True


@pytest.mark.parametrize("value", [INT64_MIN, -1, 1, INT64_MAX])
def test_integer_truth_value(value):
    assert bool(make(m.Vec4i, 0, 0, 0, value)) is True


# ---- text form ---------------------------------------------------------------------------

@pytest.mark.parametrize(
    "v, text",
    [
        (make(m.Vec2), "Vec2(0.0, 0.0)"),
        (make(m.Vec3, 1, -2.5, 0.1), "Vec3(1.0, -2.5, 0.1)"),
        (make(m.Vec4, 0.1, 0.2, 0.3, 0.4), "Vec4(0.1, 0.2, 0.3, 0.4)"),
        (make(m.Vec4, -0.0, 1e100, math.inf, -math.inf), "Vec4(-0.0, 1e+100, inf, -inf)"),
        (make(m.Vec2, math.nan, 5e-324), "Vec2(nan, 5e-324)"),
        (make(m.Vec2, 1.7976931348623157e308, -1e-5), "Vec2(1.7976931348623157e+308, -1e-05)"),
        (make(m.Vec2i), "Vec2i(0, 0)"),
        (make(m.Vec3i, 1, -2, 3), "Vec3i(1, -2, 3)"),
        (make(m.Vec2i, INT64_MIN, INT64_MAX), "Vec2i(-9223372036854775808, 9223372036854775807)"),
        (make(m.Vec4i, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN),
         "Vec4i(-9223372036854775808, -9223372036854775808, -9223372036854775808, -9223372036854775808)"),
    ],
    ids=str,
)
def test_text_form(v, text):
    assert repr(v) == text
    assert str(v) == text
    assert v.__repr__() == text
    assert format(v, "") == text
    assert f"{v}" == text


@given(vectors(FLOAT_CLASSES, doubles))
def test_float_text_form_uses_float_repr(case):
    cls, c = case
    assert repr(make(cls, *c)) == f"{cls.__name__}({', '.join(repr(float(x)) for x in c)})"


def test_text_form_rounds_extended_components():
    v, _ = extended_vec3((1e308, 0, 0), (0, 10, 0))  # z holds 1e309, finite in extended precision
    assert repr(v) == "Vec3(0.0, 0.0, inf)"
    assert v.z == math.inf and v != make(m.Vec3, 0, 0, math.inf)


def test_text_form_of_a_result_beyond_the_double_range():
    v = m.Vec2(1e308, 0) * 10
    assert repr(v) == "Vec2(inf, 0.0)"
    assert repr(v / 10) == "Vec2(1e+308, 0.0)"


@all_classes
def test_repr_method_takes_no_arguments(cls):
    with pytest.raises(TypeError):
        make(cls).__repr__(1)
