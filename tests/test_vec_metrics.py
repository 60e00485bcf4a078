"""Dot and cross products, distances, lengths, normalized and is_close."""

import math

import numpy as np
import pytest
from hypothesis import given
from hypothesis import strategies as st

import pelvor._pelvor as m
from support import (
    FLOAT_CLASSES, INT64_MAX, INT64_MIN, INT_CLASSES, LD, SIZE, all_classes, components, extended_vec3,
    float_classes, int64s, int_classes, is_int_class, make, rounded_copy, tb_names, wrap,
)

doubles = st.floats(allow_nan=True, allow_infinity=True)


def same_float(result, oracle):
    """`result` is the Python float that the extended `oracle` rounds to."""
    assert isinstance(result, float)
    assert repr(result) == repr(float(oracle))


def ld_sum(terms):
    total = terms[0]
    for t in terms[1:]:
        total = total + t
    return total


def vec_pairs(classes, elements):
    """(class, components of a, components of b) for one of `classes`."""
    return st.sampled_from(classes).flatmap(
        lambda cls: st.tuples(
            st.just(cls),
            st.lists(elements, min_size=SIZE[cls], max_size=SIZE[cls]),
            st.lists(elements, min_size=SIZE[cls], max_size=SIZE[cls]),
        )
    )


# ---- examples ------------------------------------------------------------------

@pytest.mark.parametrize(
    "cls, a, b, expected",
    [
        (m.Vec2, (1, 2), (3, 4), 11.0),
        (m.Vec3, (1, 2, 3), (4, 5, 6), 32.0),
        (m.Vec4, (1, 1, 1, 1), (1, 2, 3, 4), 10.0),
        (m.Vec2i, (1, 2), (3, 4), 11),
        (m.Vec3i, (1, 2, 3), (4, 5, 6), 32),
        (m.Vec4i, (1, 1, 1, 1), (1, 2, 3, 4), 10),
        (m.Vec2i, (2**32, 1), (2**32, 5), 5),  # the product wraps to zero
    ],
)
def test_dot_examples(cls, a, b, expected):
    result = make(cls, *a) @ make(cls, *b)
    assert result == expected and type(result) is type(expected)


@all_classes
def test_distance_and_lengths_of_3_4(cls):
    a, b = make(cls), make(cls, 3, 4)
    assert a | b == b | a == a.distance_to(b) == 5.0
    d2 = a.distance_sqr_to(b)
    assert d2 == 25.0 and type(d2) is float
    assert b.length == 5.0 and type(b.length) is float
    assert b.length_sqr == 25 and type(b.length_sqr) is (int if is_int_class(cls) else float)


def test_float_lengths_keep_extended_range():
    big, small = make(m.Vec2, 1e300, 1e300), make(m.Vec2, 1e-200, 0)
    assert big.length == 1.4142135623730952e300
    assert big.length_sqr == math.inf
    assert big.distance_to(make(m.Vec2)) == 1.4142135623730952e300
    assert small.length == 1e-200
    assert small.length_sqr == 0.0


@pytest.mark.parametrize(
    "a, b, expected",
    [
        ((1, 0, 0), (0, 1, 0), (0, 0, 1)),
        ((0, 1, 0), (1, 0, 0), (0, 0, -1)),
        ((1, 2, 3), (1, 2, 3), (0, 0, 0)),
        ((1, 2, 3), (4, 5, 6), (-3, 6, -3)),
    ],
)
@pytest.mark.parametrize("cls", [m.Vec3, m.Vec3i], ids=lambda c: c.__name__)
def test_cross_examples(cls, a, b, expected):
    va, vb = make(cls, *a), make(cls, *b)
    r = va ^ vb
    assert type(r) is cls and r == make(cls, *expected)
    assert components(va) == tuple(a) and components(vb) == tuple(b)


def test_cross_of_a_vector_with_itself_is_zero_even_in_place():
    v = make(m.Vec3, 0.1, 0.7, 1e300)
    v ^= v
    assert type(v) is m.Vec3 and components(v) == (0.0, 0.0, 0.0)


def test_integer_cross_wraps():
    assert make(m.Vec3i, 1, 2, 3) ^ make(m.Vec3i, 2**62, 0, 0) == make(m.Vec3i, 0, -2**62, -2**63)


def test_integer_sums_wrap_where_length_does_not():
    v = make(m.Vec2i, 2**31, 2**31)
    assert v.length == float(np.sqrt(LD(2**63)))
    assert v.length_sqr == -2**63
    assert math.isnan(v.distance_to(make(m.Vec2i)))
    assert math.isnan(v | make(m.Vec2i))
    assert v.distance_sqr_to(make(m.Vec2i)) == -2.0**63


@pytest.mark.parametrize(
    "a, b, length_sqr, distance_sqr",
    [
        ((2**27, 1), (0, 0), 2**54 + 1, 1.8014398509481984e16),  # the int sum rounded to double
        ((2**32, 0), (0, 0), 0, 0.0),  # the square wraps to zero
        ((2**62, 0), (-2**62, 0), 0, 0.0),  # the difference wraps to -2**63, its square to zero
        ((INT64_MIN, INT64_MAX), (INT64_MAX, INT64_MIN), 1, 2.0),  # differences -1 and 1 after wrapping
    ],
)
def test_integer_wraparound_cases(a, b, length_sqr, distance_sqr):
    va, vb = make(m.Vec2i, *a), make(m.Vec2i, *b)
    assert va.length_sqr == length_sqr
    assert va.distance_sqr_to(vb) == distance_sqr
    assert va | vb == math.sqrt(distance_sqr)


def test_integer_length_adds_squares_in_extended_precision():
    v = make(m.Vec4i, 3037000499, 3037000499, 3037000499, 3037000499)
    squares = [LD(3037000499**2)] * 4
    assert v.length == float(np.sqrt(ld_sum(squares)))
    assert v.length_sqr == wrap(4 * 3037000499**2)


# ---- properties over all inputs --------------------------------------------------

@given(vec_pairs(FLOAT_CLASSES, doubles))
def test_float_products_and_distances_follow_extended_arithmetic(case):
    cls, a, b = case
    va, vb = make(cls, *a), make(cls, *b)
    la, lb = [LD(t) for t in a], [LD(t) for t in b]
    with np.errstate(all="ignore"):
        dot = ld_sum([x * y for x, y in zip(la, lb)])
        sq = ld_sum([x * x for x in la])
        dsq = ld_sum([(x - y) * (x - y) for x, y in zip(la, lb)])
        same_float(va @ vb, dot)
        same_float(va.length_sqr, sq)
        same_float(va.length, np.sqrt(sq))
        same_float(va.distance_sqr_to(vb), dsq)
        same_float(va.distance_to(vb), np.sqrt(dsq))
        same_float(va | vb, np.sqrt(dsq))
        same_float(vb | va, np.sqrt(dsq))


@given(vec_pairs(INT_CLASSES, int64s))
def test_integer_products_and_distances_wrap_as_specified(case):
    cls, a, b = case
    va, vb = make(cls, *a), make(cls, *b)
    assert va @ vb == wrap(sum(x * y for x, y in zip(a, b)))
    assert va.length_sqr == wrap(sum(x * x for x in a))
    squares = [LD(wrap(x * x)) for x in a]
    dsq = wrap(sum(wrap(x - y) ** 2 for x, y in zip(a, b)))
    assert va.distance_sqr_to(vb) == float(LD(dsq))
    with np.errstate(invalid="ignore"):
        same_float(va.length, np.sqrt(ld_sum(squares)))
        same_float(va.distance_to(vb), np.sqrt(LD(dsq)))
        same_float(va | vb, np.sqrt(LD(dsq)))


@given(st.lists(int64s, min_size=6, max_size=6))
def test_integer_cross_matches_wrapping_model(c):
    a, b = c[:3], c[3:]
    r = make(m.Vec3i, *a) ^ make(m.Vec3i, *b)
    assert components(r) == (
        wrap(a[1] * b[2] - a[2] * b[1]),
        wrap(a[2] * b[0] - a[0] * b[2]),
        wrap(a[0] * b[1] - a[1] * b[0]),
    )


finite = st.floats(allow_nan=False, allow_infinity=False, min_value=-1e150, max_value=1e150)


@given(st.lists(finite, min_size=6, max_size=6))
def test_cross_keeps_extended_components(c):
    r, oracle = extended_vec3(c[:3], c[3:])
    assert components(r) == tuple(float(x) for x in oracle)
    # What the rounded read hides is still there: compare with the rounded copy.
    residual = ld_sum([(x - LD(float(x))) ** 2 for x in oracle])
    same_float(r.distance_sqr_to(rounded_copy(r)), residual)


@given(st.sampled_from(FLOAT_CLASSES).flatmap(
    lambda cls: st.tuples(st.just(cls), st.lists(finite, min_size=SIZE[cls], max_size=SIZE[cls]))))
def test_normalized_divides_by_the_unrounded_length(case):
    cls, a = case
    v = make(cls, *a)
    la = [LD(t) for t in a]
    with np.errstate(all="ignore"):
        length = np.sqrt(ld_sum([x * x for x in la]))
        q = [x / length for x in la]
        n = v.normalized
        assert type(n) is cls and n is not v
        assert components(v) == tuple(float(t) for t in a)
        for got, want in zip(components(n), q):
            assert repr(got) == repr(float(want))
        if not any(math.isnan(x) for x in q):
            residual = ld_sum([(x - LD(float(x))) ** 2 for x in q])
            same_float(n.distance_sqr_to(rounded_copy(n)), residual)


def test_normalized_examples():
    n = make(m.Vec2, 3, 4).normalized
    assert components(n) == (0.6, 0.8)
    assert n != make(m.Vec2, 0.6, 0.8)
    assert n.is_close(make(m.Vec2, 0.6, 0.8))
    assert all(math.isnan(c) for c in components(make(m.Vec2).normalized))
    inf = make(m.Vec3, math.inf, 0, 0).normalized
    assert math.isnan(inf.x) and components(inf)[1:] == (0.0, 0.0)


# ---- operands and arguments -------------------------------------------------------

def type_name(obj):
    t = type(obj)
    return f"pelvor._pelvor.{t.__name__}" if t.__module__ == "pelvor._pelvor" else t.__name__


def type_error_text(cls, obj):
    return f"Argument 'other' has incorrect type (expected pelvor._pelvor.{cls.__name__}, got {type_name(obj)})"


@all_classes
@pytest.mark.parametrize("call", [
    lambda a, b: a @ b, lambda a, b: a | b, lambda a, b: a.distance_to(b),
    lambda a, b: a.distance_sqr_to(b), lambda a, b: a.is_close(b),
], ids=["matmul", "or", "distance_to", "distance_sqr_to", "is_close"])
def test_other_must_be_the_same_class(cls, call):
    v = make(cls, 1, 2)
    others = [None, 2, 2.0, (1, 2, 3, 4)] + [c.__new__(c) for c in (m.Vec2, m.Vec3, m.Vec2i, m.Vec3i) if c is not cls]
    for other in others:
        with pytest.raises(TypeError) as excinfo:
            call(v, other)
        assert str(excinfo.value) == type_error_text(cls, other)
        assert tb_names(excinfo, own=True) == []


@pytest.mark.parametrize("cls", [m.Vec3, m.Vec3i], ids=lambda c: c.__name__)
def test_cross_operand_test(cls):
    with pytest.raises(TypeError) as excinfo:
        make(cls) ^ None
    assert str(excinfo.value) == type_error_text(cls, None)


@all_classes
def test_vector_only_on_the_right_is_unsupported(cls):
    v = make(cls, 1, 2)
    for op in (lambda: 2 @ v, lambda: 2 | v, lambda: (1, 2) ^ v):
        with pytest.raises(TypeError, match="unsupported operand"):
            op()


@pytest.mark.parametrize("cls", [m.Vec2, m.Vec4, m.Vec2i, m.Vec4i], ids=lambda c: c.__name__)
def test_no_cross_product_outside_3d(cls):
    with pytest.raises(TypeError, match="unsupported operand"):
        make(cls) ^ make(cls)


@all_classes
def test_in_place_forms_fall_back_to_the_plain_operators(cls):
    v = w = make(cls, 3, 4)
    v @= w
    assert v == 25
    v = make(cls, 3, 4)
    v |= make(cls)
    assert v == 5.0


@all_classes
def test_distance_methods_take_exactly_one_argument(cls):
    v = make(cls)
    for call in (lambda: v.distance_to(), lambda: v.distance_to(v, v), lambda: v.distance_sqr_to(other=v)):
        with pytest.raises(TypeError):
            call()


@all_classes
def test_metric_properties_are_read_only(cls):
    v = make(cls, 1, 2)
    names = ["length", "length_sqr"] + ([] if is_int_class(cls) else ["normalized"])
    for name in names:
        with pytest.raises(AttributeError):
            setattr(v, name, 1)
        with pytest.raises(AttributeError):
            delattr(v, name)
    assert cls.length.__doc__ == "The (Euclidean) length of this vector."
    assert cls.length_sqr.__doc__ == "The squared Euclidean length of this vector."


@int_classes
def test_integer_classes_have_no_normalized(cls):
    assert not hasattr(cls, "normalized")
    with pytest.raises(AttributeError):
        make(cls, 1).normalized


@float_classes
def test_normalized_docstring(cls):
    assert cls.normalized.__doc__ == "Get a normalized copy of this vector."


@all_classes
def test_method_docstrings_and_order(cls):
    assert cls.is_close.__doc__ == "Determine if the two vectors are close enough.\n\n        See Also: `math.is_close()`\n        "
    assert cls.distance_to.__doc__ == "The (Euclidean) distance between two vectors."
    assert cls.distance_sqr_to.__doc__ == "The squared Euclidean distance between two vectors."
    names = [k for k in vars(cls) if k in ("is_close", "distance_to", "distance_sqr_to", "length", "length_sqr",
                                             "normalized", "x")]
    expected = ["is_close", "distance_to", "distance_sqr_to", "length", "length_sqr"]
    if not is_int_class(cls):
        expected.append("normalized")
    assert names == expected + ["x"]


# ---- is_close -------------------------------------------------------------------------

@pytest.mark.parametrize(
    "a, b, args, kwargs, expected",
    [
        ((1, 2), (1 + 1e-10, 2), (), {}, True),
        ((0, 0), (1e-16, 0), (), {}, True),
        ((0, 0), (1e-14, 0), (), {}, False),
        ((0, 0), (1e-14, 0), (), {"abs_tol": 1e-13}, True),
        ((0, 0), (1e-16, 0), (1e-9, -1e-15), {}, True),
        ((math.inf, 0), (math.inf, 0), (), {}, True),
        ((math.nan, 0), (math.nan, 0), (), {}, False),
        ((math.inf, 0), (1e308, 0), (1.0, 1.0), {}, False),
        ((math.inf, 0), (-math.inf, 0), (), {}, False),
        ((-0.0, 0), (0.0, 0), (0, 0), {}, True),
        ((1, 0), (2, 0), (), {"rel_tol": 0.5}, True),
        ((1, 0), (2, 0), (-0.5,), {}, True),
        ((1, 0), (2, 0), (0.4,), {}, False),
        ((1, 0), (2, 0), (math.nan, 1.0), {}, True),  # a NaN tolerance leaves the other test
        ((1, 5), (1, 6), (0.1,), {}, False),  # later components count too
    ],
)
def test_float_is_close(a, b, args, kwargs, expected):
    for cls in FLOAT_CLASSES:
        va, vb = make(cls, *a), make(cls, *b)
        assert va.is_close(vb, *args, **kwargs) is expected
        assert vb.is_close(va, *args, **kwargs) is expected


@pytest.mark.parametrize(
    "a, b, args, kwargs, expected",
    [
        ((2, 0), (4, 0), (0.5,), {}, True),
        ((2, 0), (5, 0), (0.5,), {}, False),
        ((100, 0), (101, 0), (), {}, False),
        ((0, 0), (1, 0), (0, 1), {}, True),
        ((1, 2), (1, 2), (0, 0), {}, True),
        # Neighbours that one double cannot tell apart.
        ((2**62, 0), (2**62 + 1, 0), (0, 0), {}, False),
        ((2**62, 0), (2**62 + 1, 0), (0, 1), {}, True),
        ((INT64_MAX, 0), (INT64_MAX - 1, 0), (1e-20,), {}, False),
        ((INT64_MAX, 0), (INT64_MAX - 1, 0), (2e-19,), {}, True),
        ((INT64_MIN, 0), (INT64_MAX, 0), (1.0,), {}, False),
        ((INT64_MIN, 0), (INT64_MAX, 0), (), {"abs_tol": 2.0**64}, True),
    ],
)
def test_integer_is_close_is_exact(a, b, args, kwargs, expected):
    for cls in INT_CLASSES:
        va, vb = make(cls, *a), make(cls, *b)
        assert va.is_close(vb, *args, **kwargs) is expected
        assert vb.is_close(va, *args, **kwargs) is expected


def test_float_is_close_sees_extended_precision():
    r, _ = extended_vec3((0.1, 0.2, 0.3), (0.7, 1.1, 1.3))
    assert r != rounded_copy(r)
    assert not r.is_close(rounded_copy(r), 0, 0)
    assert r.is_close(rounded_copy(r))


@given(st.lists(st.floats(allow_nan=False, allow_infinity=False, min_value=-1e300, max_value=1e300),
                min_size=4, max_size=4), st.floats(0, 1), st.floats(0, 1e-3))
def test_is_close_matches_the_rule(c, rel, abs_):
    a, b = make(m.Vec2, *c[:2]), make(m.Vec2, *c[2:])

    def close(x, y):
        x, y = LD(x), LD(y)
        if x == y:
            return True
        d = abs(x - y)
        return abs(LD(rel) * x) >= d or abs(LD(rel) * y) >= d or LD(abs_) >= d

    assert a.is_close(b, rel, abs_) is bool(close(c[0], c[2]) and close(c[1], c[3]))


@all_classes
@pytest.mark.parametrize(
    "call, exc, text",
    [
        (lambda v: v.is_close(), TypeError, "is_close() takes at least 1 positional argument (0 given)"),
        (lambda v: v.is_close(other=v), TypeError, "is_close() takes at least 1 positional argument (0 given)"),
        (lambda v: v.is_close(v, 1, 2, 3), TypeError, "is_close() takes at most 3 positional arguments (4 given)"),
        (lambda v: v.is_close(v, 1, 2, 3, rel_tol=1), TypeError,
         "is_close() takes at most 3 positional arguments (4 given)"),
        (lambda v: v.is_close(v, other=v), TypeError, "is_close() got an unexpected keyword argument 'other'"),
        (lambda v: v.is_close(v, tol=1), TypeError, "is_close() got an unexpected keyword argument 'tol'"),
        (lambda v: v.is_close(v, 0.5, rel_tol=0.5), TypeError,
         "is_close() got multiple values for keyword argument 'rel_tol'"),
        (lambda v: v.is_close(v, 0.5, 0.5, abs_tol=0.5), TypeError,
         "is_close() got multiple values for keyword argument 'abs_tol'"),
        (lambda v: v.is_close(v, None), TypeError, "must be real number, not NoneType"),
        (lambda v: v.is_close(v, abs_tol="x"), TypeError, "must be real number, not str"),
        (lambda v: v.is_close(v, 10**400), OverflowError, "int too large to convert to float"),
        # The tolerances are converted before `other` is tested.
        (lambda v: v.is_close(5, "x"), TypeError, "must be real number, not str"),
    ],
)
def test_is_close_argument_errors(cls, call, exc, text):
    with pytest.raises(exc) as excinfo:
        call(make(cls))
    assert str(excinfo.value) == text
    assert tb_names(excinfo, own=True) == [f"pelvor._pelvor.{cls.__name__}.is_close"]


@all_classes
def test_is_close_accepts_number_like_tolerances(cls):
    class Tol:
        def __float__(self):
            return 0.5

    class Idx:
        def __index__(self):
            return 1

    a, b = make(cls, 2), make(cls, 4)
    assert a.is_close(b, Tol())
    assert a.is_close(b, 0, Idx()) is False
    assert make(cls).is_close(make(cls, 1), 0, Idx())
    assert a.is_close(b, True)
