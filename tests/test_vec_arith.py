import math
import operator
import sys

import numpy as np
import pytest
from hypothesis import given
from hypothesis import strategies as st

from pelvor._pelvor import Transform2D, Transform3D, Vec2, Vec2i, Vec3, Vec3i, Vec4, Vec4i
from support import (
    ALL_CLASSES,
    FLOAT_CLASSES,
    INT64_MAX,
    INT64_MIN,
    INT_CLASSES,
    LD,
    SIZE,
    all_classes,
    components,
    exact,
    float_classes,
    int64s,
    int_classes,
    is_int_class,
    same,
    tb_names,
    trunc_div,
    wrap,
)

BINARY = {"+": operator.add, "-": operator.sub, "*": operator.mul, "/": operator.truediv}
INPLACE = {"+": operator.iadd, "-": operator.isub, "*": operator.imul, "/": operator.itruediv}
SLOT = {"+": "add", "-": "sub", "*": "mul", "/": "truediv"}

# Finite doubles of moderate magnitude, and the zeros.
doubles = st.one_of(
    st.just(0.0),
    st.just(-0.0),
    st.floats(min_value=1e-100, max_value=1e100),
    st.floats(min_value=-1e100, max_value=-1e-100),
    st.integers(-(2**60), 2**60).map(float),
)


def sample(cls, start=1):
    """A vector of the class with distinct components start, start + 1, ..."""
    return cls(*range(start, start + SIZE[cls]))


def run(symbol, left, right, inplace):
    """left <symbol> right, binary or in place; checks the in-place identity."""
    if inplace:
        result = INPLACE[symbol](left, right)
        assert result is left
        return result
    return BINARY[symbol](left, right)


# ---- Results


@pytest.mark.parametrize(
    "expr,expected",
    [
        (lambda: Vec2(1, 2) + Vec2(3, 4), (4.0, 6.0)),
        (lambda: Vec3(1, 2, 3) - 1, (0.0, 1.0, 2.0)),
        (lambda: Vec4(1, 2, 3, 4) / 2, (0.5, 1.0, 1.5, 2.0)),
        (lambda: Vec2(1, 2) * True, (1.0, 2.0)),
        (lambda: Vec2(1, 2) - Vec2(3, 5), (-2.0, -3.0)),
        (lambda: Vec2(1, 2) / Vec2(4, 8), (0.25, 0.25)),
        (lambda: Vec2(1, 2) * Vec2(3, 4), (3.0, 8.0)),
        (lambda: Vec4(1, 2, 3, 4) * Vec4(-1, 0.5, 2, 0), (-1.0, 1.0, 6.0, 0.0)),
        (lambda: Vec2i(1, 2) + Vec2i(3, 4), (4, 6)),
        (lambda: Vec3i(1, 2, 3) - 1, (0, 1, 2)),
        (lambda: Vec2i(1, 2) * Vec2i(3, 4), (3, 8)),
        (lambda: Vec2i(1, 2) + True, (2, 3)),
        (lambda: Vec2i(1, 2) + (-1), (0, 1)),
        (lambda: Vec4i(7, -7, 6, -6) / 2, (3, -3, 3, -3)),
        (lambda: Vec2i(-7, 7) / Vec2i(2, -2), (-3, -3)),
        (lambda: Vec2i(1, 2) / Vec2i(4, 8), (0, 0)),
        (lambda: Vec4i(1, 2, 3, 4) - Vec4i(4, 3, 2, 1), (-3, -1, 1, 3)),
    ],
)
def test_operator_results(expr, expected):
    assert components(expr()) == expected


@all_classes
@pytest.mark.parametrize("symbol", list(BINARY))
def test_binary_result_is_new_and_operands_unchanged(cls, symbol):
    a, b = sample(cls, 3), sample(cls, 1)
    for right in (b, 2, a):
        result = BINARY[symbol](a, right)
        assert type(result) is cls
        assert result is not a and result is not right
        assert components(a) == components(sample(cls, 3))
        assert components(b) == components(sample(cls, 1))


@all_classes
@pytest.mark.parametrize("symbol", list(INPLACE))
def test_inplace_changes_and_returns_the_left_operand(cls, symbol):
    v = sample(cls, 3)
    alias = v
    expected = components(BINARY[symbol](sample(cls, 3), sample(cls, 1)))
    count = sys.getrefcount(v)
    v = INPLACE[symbol](v, sample(cls, 1))
    assert v is alias and components(alias) == expected
    v = INPLACE[symbol](v, 2)
    assert v is alias
    assert sys.getrefcount(v) == count
    # The same object on both sides reads each component before writing it.
    w = sample(cls, 2)
    w -= w
    assert components(w) == components(cls())
    assert getattr(alias, f"__i{SLOT[symbol]}__")(1) is alias


@all_classes
def test_unary_operators_make_new_vectors(cls):
    v = cls(*([-3, 0, 5, -7][: SIZE[cls]]))
    neg, pos = -v, +v
    assert type(neg) is cls and type(pos) is cls
    assert neg is not v and pos is not v
    assert components(neg) == tuple(-c for c in components(v))
    assert components(pos) == components(v)
    assert pos == v and -neg == v
    assert components(v) == components(cls(*([-3, 0, 5, -7][: SIZE[cls]])))


# ---- Float arithmetic against the extended-precision oracle


def ld_op(symbol, a, b):
    a, b = LD(a), LD(b)
    with np.errstate(all="ignore"):
        return {"+": a + b, "-": a - b, "*": a * b, "/": a / b}[symbol]


@pytest.mark.parametrize("inplace", [False, True], ids=["binary", "inplace"])
@pytest.mark.parametrize("symbol", list(BINARY))
@given(data=st.data())
def test_float_arithmetic_matches_longdouble(inplace, symbol, data):
    cls = data.draw(st.sampled_from(FLOAT_CLASSES))
    n = SIZE[cls]
    a = data.draw(st.lists(doubles, min_size=n, max_size=n))
    b = data.draw(st.lists(doubles, min_size=n, max_size=n))
    s = data.draw(doubles)
    # Sometimes start from values with extra bits, so that the operations see them.
    if data.draw(st.booleans()):
        left, left_ld = cls(*a) + 1e-30, [ld_op("+", x, 1e-30) for x in a]
    else:
        left, left_ld = cls(*a), [LD(x) for x in a]
    assert same(exact(left), left_ld)

    r = run(symbol, left, cls(*b), inplace)
    expected = [ld_op(symbol, x, y) for x, y in zip(left_ld, b)]
    assert same(exact(r), expected)

    r2 = run(symbol, cls(*a), s, inplace)
    expected2 = [ld_op(symbol, x, s) for x in a]
    assert same(exact(r2), expected2)


def test_extended_precision_survives_between_operations():
    assert components(Vec2(1, 0) + 1e-17)[0] == 1.0
    assert components((Vec2(1, 0) + 1e-17) - 1)[0] == 9.974659986866641e-18
    big = Vec2(1e308, 0) * 10
    assert components(big)[0] == math.inf
    assert components(big / 10)[0] == 1e308
    v = Vec2(1e308, 0)
    v *= 10
    assert components(v)[0] == math.inf
    v /= 10
    assert components(v)[0] == 1e308


def test_float_division_by_zero_gives_infinities_and_nan():
    assert components(Vec2(1, -1) / 0) == (math.inf, -math.inf)
    x, y = components(Vec2(0, 1) / 0.0)
    assert math.isnan(x) and y == math.inf
    assert components(Vec2(1, -1) / -Vec2(0, 0)) == (-math.inf, math.inf)
    v = Vec3(1, -1, 0)
    v /= 0
    assert components(v)[:2] == (math.inf, -math.inf) and math.isnan(components(v)[2])
    w = Vec2(math.inf, 1)
    w -= w
    assert math.isnan(components(w)[0]) and components(w)[1] == 0.0


def test_scalars_enter_float_arithmetic_at_double_precision():
    assert components(Vec2(0, 0) + (2**53 + 1)) == components(Vec2(0, 0) + 2**53)
    assert exact(Vec2(0, 0) + (2**53 + 1)) == exact(Vec2(0, 0) + 2**53)

    class F(float):
        def __float__(self):
            raise AssertionError("a float subclass gives its stored value")

    class I(int):
        def __float__(self):
            return 0.5

    assert components(Vec2(1, 2) * F(3.0)) == (3.0, 6.0)
    assert components(Vec2(1, 2) * I(3)) == (0.5, 1.0)
    v = Vec2(1, 2)
    v += I(3)
    assert components(v) == (1.5, 2.5)


@float_classes
def test_float_negation_flips_the_sign_bit(cls):
    n = SIZE[cls]
    v = cls(*([0.0, -0.0, math.inf, math.nan][:n]))
    neg = -v
    signs = [math.copysign(1.0, c) for c in components(neg)]
    assert signs == [-1.0, 1.0, -1.0, -1.0][:n]
    assert components(neg)[:2] == (0.0, 0.0)
    assert n < 3 or components(neg)[2] == -math.inf
    assert n < 4 or math.isnan(components(neg)[3])
    # Twice gives every bit back, the extra precision included.
    x = cls(*([1.0] * n)) + 1e-30
    assert exact(-(-x)) == exact(x) and exact(+x) == exact(x)
    assert exact(-x) == tuple(-c for c in exact(x))


def test_float_unary_plus_keeps_nan_and_negative_zero():
    pos = +Vec2(-0.0, -math.nan)
    x, y = components(pos)
    assert math.copysign(1.0, x) == -1.0
    assert math.isnan(y) and math.copysign(1.0, y) == -1.0


# ---- Integer arithmetic: wrap-around and truncating division


def int_oracle(symbol, a, b):
    if symbol == "+":
        return wrap(a + b)
    if symbol == "-":
        return wrap(a - b)
    if symbol == "*":
        return wrap(a * b)
    return trunc_div(a, b)


@pytest.mark.parametrize("inplace", [False, True], ids=["binary", "inplace"])
@pytest.mark.parametrize("symbol", list(BINARY))
@given(data=st.data())
def test_int_arithmetic_matches_python(inplace, symbol, data):
    cls = data.draw(st.sampled_from(INT_CLASSES))
    n = SIZE[cls]
    nonzero = int64s.filter(bool) if symbol == "/" else int64s
    a = data.draw(st.lists(int64s, min_size=n, max_size=n))
    b = data.draw(st.lists(nonzero, min_size=n, max_size=n))
    s = data.draw(nonzero)
    r = run(symbol, cls(*a), cls(*b), inplace)
    assert components(r) == tuple(int_oracle(symbol, x, y) for x, y in zip(a, b))
    r = run(symbol, cls(*a), s, inplace)
    assert components(r) == tuple(int_oracle(symbol, x, s) for x in a)


# Operands at the edges of the int64 range: every overflowing case of each
# operator, in each form, so that the sanitizers see them all.
EDGES = [INT64_MIN, INT64_MIN + 1, -(2**62), -3, -1, 0, 1, 2, 3, 2**62, INT64_MAX - 1, INT64_MAX]


@pytest.mark.parametrize("inplace", [False, True], ids=["binary", "inplace"])
@pytest.mark.parametrize("symbol", list(BINARY))
@int_classes
def test_int_wraps_at_the_edges(cls, symbol, inplace):
    n = SIZE[cls]
    pairs = [(a, b) for a in EDGES for b in EDGES if symbol != "/" or b != 0]
    for start in range(0, len(pairs), n):
        chunk = pairs[start : start + n]
        chunk += [(1, 1)] * (n - len(chunk))
        a, b = zip(*chunk)
        r = run(symbol, cls(*a), cls(*b), inplace)
        assert components(r) == tuple(int_oracle(symbol, x, y) for x, y in chunk)
        for s in b:
            r = run(symbol, cls(*a), s, inplace)
            assert components(r) == tuple(int_oracle(symbol, x, s) for x in a)


@pytest.mark.parametrize(
    "expr,expected",
    [
        (lambda: Vec2i(INT64_MAX, 0) + 1, (INT64_MIN, 1)),
        (lambda: Vec2i(2**62, 3) * 4, (0, 12)),
        (lambda: Vec2i(INT64_MIN, 5) / -1, (INT64_MIN, -5)),
        (lambda: Vec2i(INT64_MIN, 5) / Vec2i(-1, -1), (INT64_MIN, -5)),
        (lambda: Vec2i(INT64_MIN, 0) - 1, (INT64_MAX, -1)),
        (lambda: Vec2i(1, 2) + INT64_MIN, (INT64_MIN + 1, INT64_MIN + 2)),
        (lambda: -Vec4i(INT64_MIN, 0, 1, -1), (INT64_MIN, 0, -1, 1)),
        (lambda: Vec2i(7, -7) / Vec2i(-2, -2), (-3, 3)),
    ],
)
def test_int_edge_results(expr, expected):
    assert components(expr()) == expected


def test_int_inplace_wrap_and_back():
    v = Vec2i(INT64_MAX, INT64_MIN)
    v += 1
    assert components(v) == (INT64_MIN, INT64_MIN + 1)
    v -= 1
    assert components(v) == (INT64_MAX, INT64_MIN)
    v = Vec2i(INT64_MIN, 4)
    v /= -1
    assert components(v) == (INT64_MIN, -4)
    v = Vec2i(7, -7)
    v /= 2
    assert components(v) == (3, -3)


@int_classes
def test_int_scalars_are_read_exactly(cls):
    class I(int):
        def __int__(self):
            raise AssertionError

        def __index__(self):
            raise AssertionError

        def __float__(self):
            raise AssertionError

    v = sample(cls)
    assert components(v + I(-1)) == tuple(c - 1 for c in components(v))
    v *= I(3)
    assert components(v) == tuple(3 * c for c in components(sample(cls)))


@pytest.mark.parametrize("inplace", [False, True], ids=["binary", "inplace"])
@int_classes
def test_int_division_by_zero_is_refused(cls, inplace):
    n = SIZE[cls]
    for divisor in (0, False, cls(*([5] * (n - 1) + [0])), cls(*([0] + [5] * (n - 1)))):
        v = sample(cls, 10)
        with pytest.raises(ZeroDivisionError) as info:
            run("/", v, divisor, inplace)
        assert str(info.value) == "integer division by zero"
        # Nothing was written, not even the components before the zero.
        assert components(v) == components(sample(cls, 10))
        # The refusal is the operator's own: its entry is the innermost one.
        names = tb_names(info)
        op = "itruediv" if inplace else "truediv"
        assert names[-1] == f"pelvor._pelvor.{cls.__name__}.__{op}__"
        assert not any("___" in name for name in names)


@pytest.mark.parametrize("inplace", [False, True], ids=["binary", "inplace"])
@pytest.mark.parametrize("symbol", list(BINARY))
def test_out_of_range_scalars_overflow_and_change_nothing(symbol, inplace):
    for cls, value in ((Vec2i, 2**63), (Vec3i, -(2**63) - 1), (Vec2, 10**400), (Vec4, -(2**1024))):
        v = sample(cls)
        with pytest.raises(OverflowError) as info:
            run(symbol, v, value, inplace)
        assert components(v) == components(sample(cls))
        names = tb_names(info)
        slot = f"__i{SLOT[symbol]}__" if inplace else f"__{SLOT[symbol]}__"
        assert names[-1] == f"pelvor._pelvor.{cls.__name__}.{slot}"


# ---- Operand kinds


def texts(cls):
    """The class's overload-choice texts: (+ - / and every in-place form, binary *)."""
    name = cls.__name__
    kinds = "int" if is_int_class(cls) else "float | int"
    plain = f"The 2th parameter expected {name} | {kinds}, got "
    transform = {2: " | Transform2D", 3: " | Transform3D", 4: ""}[SIZE[cls]]
    return plain, plain[: -len(", got ")] + transform + ", got "


def refused(cls):
    """Right operands that no operator of the class accepts."""
    others = [c(*range(1, SIZE[c] + 1)) for c in ALL_CLASSES if c is not cls]
    values = [None, "ab", 1j, [1, 2], Transform2D(), Transform3D()] + others
    if is_int_class(cls):
        values += [1.0, 2.5, math.nan]
    return values


@all_classes
@pytest.mark.parametrize("symbol", list(BINARY))
def test_refused_right_operands(cls, symbol):
    plain, mul = texts(cls)
    for inplace in (False, True):
        for value in refused(cls):
            transform_ok = not inplace and symbol == "*" and SIZE[cls] < 4 and type(value) is (
                Transform2D if SIZE[cls] == 2 else Transform3D
            )
            if transform_ok:
                continue
            text = mul if symbol == "*" and not inplace else plain
            v = sample(cls)
            with pytest.raises(TypeError) as info:
                run(symbol, v, value, inplace)
            assert type(info.value) is TypeError
            assert str(info.value) == text + (value if isinstance(value, str) else format(value, ""))
            assert components(v) == components(sample(cls))
            names = tb_names(info)
            slot = f"__i{SLOT[symbol]}__" if inplace else f"__{SLOT[symbol]}__"
            assert names[-1] == f"pelvor._pelvor.{cls.__name__}.{slot}"


@pytest.mark.parametrize("cls", [Vec2, Vec3, Vec2i, Vec3i])
def test_inplace_multiplication_refuses_a_transform(cls):
    t = Transform2D() if SIZE[cls] == 2 else Transform3D()
    v = sample(cls)
    with pytest.raises(TypeError) as info:
        v *= t
    assert str(info.value) == texts(cls)[0] + format(t, "")
    assert components(v) == components(sample(cls))


@all_classes
def test_vector_only_on_the_left(cls):
    v = sample(cls)
    for op in (operator.add, operator.sub, operator.mul, operator.truediv):
        with pytest.raises(TypeError, match="unsupported operand type"):
            op(2, v)
    n = 5
    with pytest.raises(TypeError, match="unsupported operand type"):
        n += v
    # The slot answers NotImplemented when the vector is the right operand.
    assert v.__rmul__(2) is NotImplemented
    assert v.__rsub__(1.5) is NotImplemented
    # Operators the classes do not have.
    for op in (operator.floordiv, operator.mod, operator.pow):
        with pytest.raises(TypeError, match="unsupported operand type"):
            op(v, 2)


@all_classes
def test_error_while_formatting_the_right_operand_propagates(cls):
    class Unformattable:
        def __format__(self, spec):
            raise ValueError("cannot format")

    for inplace in (False, True):
        v = sample(cls)
        with pytest.raises(ValueError, match="cannot format") as info:
            run("-", v, Unformattable(), inplace)
        assert components(v) == components(sample(cls))
        slot = "__isub__" if inplace else "__sub__"
        names = tb_names(info)
        assert names[-2:] == [f"pelvor._pelvor.{cls.__name__}.{slot}", "__format__"]


# ---- v * t


def transform_of(size, fields):
    return Transform2D(*fields) if size == 2 else Transform3D(*fields)


@pytest.mark.parametrize("cls", [Vec2, Vec2i])
@pytest.mark.parametrize(
    "fields,v,expected",
    [
        ((0, 1, -1, 0, 1, 2), (3, 4), (2.0, -2.0)),
        ((1, 2, 3, 4, 0, 0), (1, 0), (1.0, 3.0)),
        ((1, 2, 3, 4, 0, 0), (0, 1), (2.0, 4.0)),
        ((2, 0, 0, 2, 0, 0), (1, 1), (2.0, 2.0)),
        ((1, 0, 0, 1, 0, 0), (-5, 7), (-5.0, 7.0)),
    ],
)
def test_vec2_times_transform(cls, fields, v, expected):
    t = Transform2D(*fields)
    left = cls(*v)
    r = left * t
    assert type(r) is Vec2
    assert components(r) == expected
    assert components(left) == components(cls(*v))
    assert t == Transform2D(*fields)


@pytest.mark.parametrize("cls", [Vec3, Vec3i])
@pytest.mark.parametrize(
    "fields,v,expected",
    [
        ((1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0), (1, 0, 0), (1.0, 4.0, 7.0)),
        ((1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0), (0, 0, 1), (3.0, 6.0, 9.0)),
        ((1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 1, 1), (2, 2, 2), (6.0, 15.0, 24.0)),
        (None, (1, 2, 3), (1.0, 2.0, 3.0)),
    ],
)
def test_vec3_times_transform(cls, fields, v, expected):
    t = Transform3D() if fields is None else Transform3D(*fields)
    r = cls(*v) * t
    assert type(r) is Vec3
    assert components(r) == expected


def test_transform_product_undoes_a_rigid_motion():
    t = Transform2D(0, 1, -1, 0, 1, 2)
    assert components(t * Vec2(2, -2)) == (3.0, 4.0)
    assert components((t * Vec2(2, -2)) * t) == (2.0, -2.0)


def test_int_components_enter_the_product_exactly():
    r = Vec2i(2**53 + 1, 0) * Transform2D()
    assert components(r)[0] == 2.0**53
    assert components(r - 2**53)[0] == 1.0
    assert exact(Vec3i(INT64_MAX, INT64_MIN, 1) * Transform3D()) == (LD(INT64_MAX), LD(INT64_MIN), LD(1))


@given(data=st.data())
def test_transform_product_matches_longdouble(data):
    size = data.draw(st.sampled_from([2, 3]))
    cls = data.draw(st.sampled_from([Vec2, Vec2i] if size == 2 else [Vec3, Vec3i]))
    # Moderate magnitudes.
    moderate = st.one_of(st.just(0.0), st.floats(1e-6, 1e6), st.floats(-1e6, -1e-6))
    fields = data.draw(st.lists(moderate, min_size=size * (size + 1), max_size=size * (size + 1)))
    if is_int_class(cls):
        v = data.draw(st.lists(st.integers(-(2**62), 2**62), min_size=size, max_size=size))
    else:
        v = data.draw(st.lists(moderate, min_size=size, max_size=size))
    t = transform_of(size, fields)
    r = cls(*v) * t
    f = [LD(x) for x in fields]
    columns = [f[k * size : (k + 1) * size] for k in range(size + 1)]
    origin = columns[size]
    d = [LD(x) - o for x, o in zip(v, origin)]
    expected = []
    for axis in columns[:size]:
        total = axis[0] * d[0]
        for k in range(1, size):
            total = total + axis[k] * d[k]
        expected.append(total)
    assert same(exact(r), expected)
