"""Component properties, len(), v[i], v[i] = value, del v[i] and sequence access."""

import math
import warnings

import pytest
from hypothesis import given
from hypothesis import strategies as st

import pelvor._pelvor as m
from support import (
    INT64_MAX, INT64_MIN, LD, SIZE, all_classes, components, extended_vec3, float_classes, int_classes, is_int_class,
    make, rounded_copy, tb_names,
)

LETTERS = "xyzw"


class Named:
    def __repr__(self):
        return type(self).__name__


class IntOnly(Named):
    """Has __int__ only."""

    def __init__(self, value):
        self.value = value

    def __int__(self):
        return self.value

    def __repr__(self):
        return f"IntOnly({self.value})"


class IndexOnly(Named):
    def __index__(self):
        return 1


class FloatOnly(Named):
    def __float__(self):
        return 2.5


class IntSubclass(int):
    pass


class BadInt(Named):
    """__int__ gives a str."""

    def __int__(self):
        return "1"


class SubInt(Named):
    """__int__ gives an instance of an int subclass."""

    def __int__(self):
        return IntSubclass(1)


def key_error_text(cls, index):
    return f"{cls.__name__} index out of range: {index}"


# ---- component properties ------------------------------------------------------

@all_classes
def test_properties_and_items_agree(cls):
    v = make(cls)
    n = SIZE[cls]
    for i, name in enumerate(LETTERS[:n]):
        setattr(v, name, 10 + i)
    assert [v[i] for i in range(n)] == [10 + i for i in range(n)]
    for i in range(n):
        v[i] = 20 + i
    assert components(v) == tuple(20 + i for i in range(n))
    assert all(type(c) is (int if is_int_class(cls) else float) for c in components(v))
    for name in LETTERS[n:]:
        assert not hasattr(v, name)


@all_classes
def test_component_properties_have_no_docstring_and_stand_last(cls):
    names = list(LETTERS[:SIZE[cls]])
    for name in names:
        assert getattr(cls, name).__doc__ is None
    assert [k for k in vars(cls) if k in names] == names


@pytest.mark.parametrize(
    "value, stored",
    [
        (0.1, 0.1), (True, 1.0), (3, 3.0), (2**53 + 1, 2.0**53), (-0.0, -0.0), (math.inf, math.inf),
        (FloatOnly(), 2.5), (IndexOnly(), 1.0), (IntSubclass(7), 7.0),
    ],
    ids=repr,
)
@float_classes
def test_float_component_values(cls, value, stored):
    v = make(cls)
    for i, name in enumerate(LETTERS[:SIZE[cls]]):
        setattr(v, name, value)
        assert repr(getattr(v, name)) == repr(stored)
        v[i] = value
        assert repr(v[i]) == repr(stored)


@pytest.mark.parametrize(
    "value, stored",
    [
        (2.9, 2), (-2.9, -2), (7.5, 7), (True, 1), (INT64_MAX, INT64_MAX), (INT64_MIN, INT64_MIN),
        (IntOnly(5), 5), (IntSubclass(7), 7),
    ],
    ids=repr,
)
@int_classes
def test_integer_component_values(cls, value, stored):
    v = make(cls)
    for i, name in enumerate(LETTERS[:SIZE[cls]]):
        setattr(v, name, value)
        got = getattr(v, name)
        assert got == stored and type(got) is int
        v[i] = value
        assert v[i] == stored and type(v[i]) is int


def test_components_leave_rounded_to_double():
    r, oracle = extended_vec3((0.1, 0.2, 0.3), (0.7, 1.1, 1.3))
    assert [r.x, r.y, r.z] == [r[0], r[1], r[2]] == [float(x) for x in oracle]
    assert list(r) == [float(x) for x in oracle]
    extra = [x - LD(float(x)) for x in oracle]
    assert all(e != 0 for e in extra)
    # Writing the rounded value back drops the extra bits of that component only.
    r.x = r.x
    r[2] = r[2]
    assert r.distance_sqr_to(rounded_copy(r)) == float(extra[1] * extra[1])


def test_writing_a_component_back_stores_its_double():
    v = m.Vec2(1, 0) / 3
    assert v.x == v[0] == 0.3333333333333333
    assert v != m.Vec2(0.3333333333333333, 0)
    v.x = v.x
    assert v == m.Vec2(0.3333333333333333, 0)


@pytest.mark.parametrize(
    "value, exc, text",
    [
        ("2", TypeError, "must be real number, not str"),
        (None, TypeError, "must be real number, not NoneType"),
        (10**400, OverflowError, "int too large to convert to float"),
    ],
)
@float_classes
def test_float_component_errors_leave_the_vector_unchanged(cls, value, exc, text):
    v = make(cls, 1, 2)
    for name in LETTERS[:SIZE[cls]]:
        with pytest.raises(exc) as excinfo:
            setattr(v, name, value)
        assert str(excinfo.value) == text
        assert tb_names(excinfo, own=True) == [f"pelvor._pelvor.{cls.__name__}.{name}.__set__"]
    assert components(v)[:2] == (1.0, 2.0)


@pytest.mark.parametrize(
    "value, exc, text",
    [
        ("3", TypeError, "an integer is required"),
        (None, TypeError, "an integer is required"),
        (IndexOnly(), TypeError, "an integer is required"),
        (BadInt(), TypeError, "__int__ returned non-int (type str)"),
        (2**63, OverflowError, None),
        (INT64_MIN - 1, OverflowError, None),
        (math.nan, ValueError, "cannot convert float NaN to integer"),
        (math.inf, OverflowError, "cannot convert float infinity to integer"),
    ],
    ids=repr,
)
@int_classes
def test_integer_component_errors_leave_the_vector_unchanged(cls, value, exc, text):
    v = make(cls, 1, 2)
    for i, name in enumerate(LETTERS[:SIZE[cls]]):
        for action, entry in ((lambda: setattr(v, name, value), f"{name}.__set__"),
                              (lambda: v.__setitem__(i, value), "__setitem__")):
            with pytest.raises(exc) as excinfo:
                action()
            if text:
                assert str(excinfo.value) == text
            assert tb_names(excinfo, own=True) == [f"pelvor._pelvor.{cls.__name__}.{entry}"]
    assert components(v)[:2] == (1, 2)


@int_classes
def test_int_subclass_from_int_is_used_after_a_warning(cls):
    v = make(cls)
    with pytest.warns(DeprecationWarning, match=r"__int__ returned non-int \(type IntSubclass\)\.  The ability"):
        v.x = SubInt()
    assert v.x == 1
    with warnings.catch_warnings():
        warnings.simplefilter("error", DeprecationWarning)
        with pytest.raises(DeprecationWarning):
            v.y = SubInt()
    assert v.y == 0


@all_classes
def test_deleting_a_component_is_refused(cls):
    v = make(cls, 1, 2)
    for name in LETTERS[:SIZE[cls]]:
        with pytest.raises(NotImplementedError) as excinfo:
            delattr(v, name)
        assert str(excinfo.value) == "__del__"
        assert tb_names(excinfo, own=True) == []
    assert components(v)[:2] == (1, 2)


# ---- len and item access --------------------------------------------------------------

@all_classes
def test_len(cls):
    assert len(cls.__new__(cls)) == SIZE[cls] == int(cls.__name__[3])
    assert cls.__len__(cls.__new__(cls)) == SIZE[cls]


@pytest.mark.parametrize("key, index", [(1, 1), (1.9, 1), (-0.5, 0), (True, 1), (False, 0),
                                        (IntOnly(1), 1), (IntSubclass(1), 1)], ids=repr)
@all_classes
def test_index_conversion(cls, key, index):
    v = make(cls, 5, 6)
    assert v[key] == [5, 6][index]
    v[key] = 9
    assert components(v)[index] == 9


def assert_key_errors(v, key, shown):
    cls = type(v)
    before = components(v)
    for action, entry in ((lambda: v[key], "__getitem__"), (lambda: v.__setitem__(key, 1), "__setitem__")):
        with pytest.raises(KeyError) as excinfo:
            action()
        assert type(excinfo.value) is KeyError
        assert excinfo.value.args == (key_error_text(cls, shown),)
        assert tb_names(excinfo, own=True) == [f"pelvor._pelvor.{cls.__name__}.{entry}"]
    assert components(v) == before


@pytest.mark.parametrize("key, shown", [(4, 4), (4.9, 4), (-1, -1), (-1.5, -1), (2**31 - 1, 2**31 - 1),
                                        (-2**31, -2**31), (IntOnly(7), 7), (IntSubclass(-3), -3)], ids=repr)
@all_classes
def test_index_out_of_range_is_a_key_error(cls, key, shown):
    assert_key_errors(make(cls, 5, 6), key, shown)


@all_classes
def test_index_just_past_the_end(cls):
    n = SIZE[cls]
    v = make(cls, 5, 6)
    assert_key_errors(v, n, n)
    assert_key_errors(v, n + 0.9, n)
    assert v[n - 0.1] == components(v)[n - 1]


@pytest.mark.parametrize(
    "key, exc, text",
    [
        ("1", TypeError, "an integer is required"),
        (None, TypeError, "an integer is required"),
        (slice(0, 1), TypeError, "an integer is required"),
        ((0,), TypeError, "an integer is required"),
        (IndexOnly(), TypeError, "an integer is required"),
        (BadInt(), TypeError, "__int__ returned non-int (type str)"),
        (2**31, OverflowError, None),
        (-2**31 - 1, OverflowError, None),
        (2**64, OverflowError, None),
        (math.nan, ValueError, "cannot convert float NaN to integer"),
        (math.inf, OverflowError, "cannot convert float infinity to integer"),
    ],
    ids=repr,
)
@all_classes
def test_bad_keys(cls, key, exc, text):
    v = make(cls, 5, 6)
    for action, entry in ((lambda: v[key], "__getitem__"), (lambda: v.__setitem__(key, 1), "__setitem__")):
        with pytest.raises(exc) as excinfo:
            action()
        if text:
            assert str(excinfo.value) == text
        assert tb_names(excinfo, own=True) == [f"pelvor._pelvor.{cls.__name__}.{entry}"]
    assert components(v)[:2] == (5, 6)


@all_classes
def test_setitem_converts_key_then_value_then_tests_the_range(cls):
    v = make(cls, 5, 6)
    bad_value = "a"
    big_value = 10**400 if not is_int_class(cls) else 2**64
    with pytest.raises(TypeError) as excinfo:
        v["a"] = bad_value
    assert str(excinfo.value) == "an integer is required"
    with pytest.raises(TypeError) as excinfo:
        v[5] = bad_value
    value_error = "an integer is required" if is_int_class(cls) else "must be real number, not str"
    assert str(excinfo.value) == value_error
    with pytest.raises(OverflowError):
        v[5] = big_value
    with pytest.raises(KeyError):
        v[5] = 1
    assert components(v)[:2] == (5, 6)


@all_classes
def test_subscript_deletion_is_refused_before_the_key_is_read(cls):
    v = make(cls, 5, 6)
    for key in (0, "a", None, 10**100):
        with pytest.raises(NotImplementedError) as excinfo:
            del v[key]
        assert str(excinfo.value) == f"Subscript deletion not supported by pelvor._pelvor.{cls.__name__}"
        assert tb_names(excinfo, own=True) == []
    assert components(v)[:2] == (5, 6)


@all_classes
def test_sequence_access_by_position(cls):
    values = list(range(1, SIZE[cls] + 1))
    v = make(cls, *values)
    rev = list(reversed(v))
    assert rev == values[::-1]
    assert all(type(c) is (int if is_int_class(cls) else float) for c in rev)
    # A direct subscript does not count from the end.
    with pytest.raises(KeyError):
        v[-1]


@given(st.integers(-2**31, 2**31 - 1), st.floats(allow_nan=False))
def test_item_access_over_all_indexes(index, value):
    for cls in (m.Vec3, m.Vec3i):
        v = make(cls, 1, 2, 3)
        if 0 <= index < 3:
            if is_int_class(cls):
                if not math.isfinite(value) or not INT64_MIN <= int(value) <= INT64_MAX:
                    continue
                v[index] = value
                assert v[index] == int(value)
            else:
                v[index] = value
                assert v[index] == value
        else:
            with pytest.raises(KeyError) as excinfo:
                v[index]
            assert excinfo.value.args == (key_error_text(cls, index),)
