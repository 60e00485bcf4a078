"""Transforms as sequences of columns; equality, hash, text form and is_close."""

import math

import pytest

from pelvor._pelvor import Transform2D, Transform3D, Vec2, Vec3
from support import exact, extended_2d, extended_3d, fields, same, tb_names

NAN = math.nan
INF = math.inf


# ---- length, items, iteration ----

def test_length_and_truth():
    assert len(Transform2D()) == 3 and len(Transform3D()) == 4
    assert bool(Transform2D.__new__(Transform2D)) and bool(Transform3D.__new__(Transform3D))


@pytest.mark.parametrize("cls,index,expected", [
    (Transform2D, 0, Vec2(1, 2)), (Transform2D, True, Vec2(3, 4)), (Transform2D, 2.9, Vec2(5, 6)),
    (Transform3D, 0, Vec3(1, 2, 3)), (Transform3D, 2, Vec3(7, 8, 9)), (Transform3D, 3, Vec3(10, 11, 12)),
])
def test_items_are_columns(cls, index, expected):
    t = cls(*range(1, 7)) if cls is Transform2D else cls(*range(1, 13))
    assert t[index] == expected


def test_2d_items_are_exact_and_3d_items_are_rounded_to_double():
    t = extended_2d()
    assert same(exact(t[0]), exact(t.x)) and same(exact(t[2]), exact(t.origin))
    t3 = extended_3d()
    for i, column in enumerate((t3.x, t3.y, t3.z, t3.origin)):
        assert t3[i] != column  # rounded
        assert same(exact(t3[i]), [float(c) for c in exact(column)])
    t3 = Transform3D()
    t3.x = Vec3(1, 0, 0) / 3
    assert t3[0] != t3.x and t3[0].x == t3.x.x


@pytest.mark.parametrize("cls,index,exc,message", [
    (Transform2D, 3, IndexError, "3"),
    (Transform2D, -1, IndexError, "-1"),
    (Transform2D, 5.7, IndexError, "5"),
    (Transform2D, 2**40, IndexError, str(2**40)),
    (Transform3D, 4, IndexError, "4"),
    (Transform3D, -2**63, IndexError, str(-2**63)),
    (Transform2D, "0", TypeError, "an integer is required"),
    (Transform2D, None, TypeError, "an integer is required"),
    (Transform2D, 2**64, OverflowError, None),
])
def test_bad_indexes(cls, index, exc, message):
    t = cls()
    with pytest.raises(exc) as excinfo:
        t[index]
    if message is not None:
        assert str(excinfo.value) == message
    if exc is IndexError:
        assert excinfo.value.args == (int(index),)
    assert tb_names(excinfo)[-1] == f"pelvor._pelvor.{cls.__name__}.__getitem__"


def test_indexes_go_through_int_not_index():
    class OnlyIndex:
        def __index__(self):
            return 0

    class OnlyInt:
        def __int__(self):
            return 1

    with pytest.raises(TypeError, match="an integer is required"):
        Transform2D()[OnlyIndex()]
    assert Transform2D()[OnlyInt()] == Vec2(0, 1)


def test_iteration_and_unpacking():
    x, y, o = Transform2D(1, 2, 3, 4, 5, 6)
    assert (x, y, o) == (Vec2(1, 2), Vec2(3, 4), Vec2(5, 6))
    assert list(Transform2D()) == [Vec2(1, 0), Vec2(0, 1), Vec2(0, 0)]
    assert len(list(Transform3D())) == 4
    with pytest.raises(ValueError, match="too many values to unpack"):
        x, y = Transform2D()
    assert Vec2(0, 1) in Transform2D() and Vec2(2, 2) not in Transform2D()


def test_setting_an_item_replaces_one_column_exactly():
    t = Transform2D(1, 2, 3, 4, 5, 6)
    t[0] = Vec2(7, 8)
    assert t == Transform2D(7, 8, 3, 4, 5, 6)
    third = Vec3(1, 2, 3) / 3
    t3 = Transform3D()
    t3[True] = third
    assert same(exact(t3.y), exact(third)) and t3.x == Vec3(1, 0, 0) and t3.z == Vec3(0, 0, 1)


@pytest.mark.parametrize("key,value,exc,message,entry", [
    (7, "a", TypeError, "Argument 'value' has incorrect type (expected pelvor._pelvor.Vec2, got str)", False),
    (7, Vec2(), IndexError, "7", True),
    (-1, Vec2(), IndexError, "-1", True),
    (0, None, TypeError, "Argument 'value' has incorrect type (expected pelvor._pelvor.Vec2, got NoneType)", False),
    (0, Vec3(), TypeError,
     "Argument 'value' has incorrect type (expected pelvor._pelvor.Vec2, got pelvor._pelvor.Vec3)", False),
    ("0", None, TypeError, "an integer is required", True),  # the key before the value
])
def test_item_assignment_errors_in_order(key, value, exc, message, entry):
    t = Transform2D(1, 2, 3, 4, 5, 6)
    with pytest.raises(exc) as excinfo:
        t[key] = value
    assert str(excinfo.value) == message
    names = tb_names(excinfo)
    assert (names[-1] == "pelvor._pelvor.Transform2D.__setitem__") == entry
    assert t == Transform2D(1, 2, 3, 4, 5, 6)


@pytest.mark.parametrize("cls", [Transform2D, Transform3D])
def test_item_deletion_is_refused_before_the_key_is_read(cls):
    t = cls()
    for key in (0, "not a key"):
        with pytest.raises(NotImplementedError) as excinfo:
            del t[key]
        assert str(excinfo.value) == f"Subscript deletion not supported by pelvor._pelvor.{cls.__name__}"
        assert len(tb_names(excinfo)) == 1
    assert t == cls()


# ---- equality and hash ----

def test_equality():
    assert Transform2D() == Transform2D() and not Transform2D() != Transform2D()
    assert Transform2D() != Transform3D() and not Transform2D() == Transform3D()
    assert Transform2D() != 1 and Transform2D() != Vec2(1, 0) and Transform2D() != None  # noqa: E711
    assert Transform2D.rotating(0.0) == Transform2D()  # yx is -0.0 there
    assert Transform2D(1, 2, 3, 4, 5, 6) != Transform2D(1, 2, 3, 4, 5, 7)
    nan = Transform2D(1, 0, 0, 1, 0, NAN)
    assert nan != nan and not nan == nan
    t = extended_3d()
    assert t == Transform3D(t) and t != Transform3D(*[float(f) for f in fields(t)])


def test_ordering_is_not_supported():
    with pytest.raises(TypeError):
        Transform2D() < Transform2D()
    with pytest.raises(TypeError):
        Transform3D() >= Transform3D()


def test_hash_values():
    assert hash(Transform2D()) == 2**63 - 2**29
    assert hash(Transform3D()) == -(2**63) + 2**39 - 2**19
    assert hash(Transform2D.__new__(Transform2D)) == 0
    assert hash(Transform2D.rotating(0.0)) == hash(Transform2D())
    # Only the significands count: sign and exponent do not enter.
    assert hash(Transform2D(1, 2, 3, 4, 5, 6)) == hash(Transform2D(-2, 0.5, 6, 16, -10, 24))


def test_hash_minus_one_becomes_minus_two():
    t = Transform2D.__new__(Transform2D)  # the zero fields add nothing
    t.x = Vec2(3, 0)
    assert hash(t) == -(2**62)  # the significand of 3.0, bits 63 and 62 set
    t.x = Vec2(2, 0) - Vec2(2**-63, 0)  # every significand bit set: the raw hash is -1
    assert hash(t) == -2


# ---- text form ----

def test_text_form():
    assert repr(Transform2D()) == "\u23a1X: (1.0, 0.0)\n\u23a2Y: (0.0, 1.0)\n\u23a3O: (0.0, 0.0)"
    assert repr(Transform3D()) == (
        "\u23a1X: (1.0, 0.0, 0.0)\n\u23a2Y: (0.0, 1.0, 0.0)\n\u23a2Z: (0.0, 0.0, 1.0)\n\u23a3O: (0.0, 0.0, 0.0)"
    )
    t = Transform2D(0.1, -0.0, 1e16, INF, NAN, 2)
    assert repr(t) == "\u23a1X: (0.1, -0.0)\n\u23a2Y: (1e+16, inf)\n\u23a3O: (nan, 2.0)"
    assert str(t) == repr(t) == t.__repr__() == format(t, "")
    big = Transform3D(*[-1.7976931348623157e308] * 12) @ Transform3D(*[2.5] * 12)
    assert "-inf" in repr(big)  # fields beyond the double range show as infinities
    assert repr(extended_3d()) == repr(Transform3D(*[float(f) for f in fields(extended_3d())]))


# ---- is_close ----

def test_is_close():
    t = Transform2D()
    assert t.is_close(Transform2D(1 + 1e-10, 0, 0, 1, 0, 0))
    assert not t.is_close(Transform2D(1 + 1e-10, 0, 0, 1, 0, 0), rel_tol=0)
    assert t.is_close(Transform2D(1, 1e-16, 0, 1, 0, 0))
    assert not t.is_close(Transform2D(1, 1e-14, 0, 1, 0, 0))
    assert t.is_close(Transform2D(1, 1e-14, 0, 1, 0, 0), 0, 1e-13)
    assert t.is_close(Transform2D(1, 1e-14, 0, 1, 0, 0), abs_tol=-1e-13)
    nan = Transform2D(NAN, 0, 0, 1, 0, 0)
    assert not nan.is_close(nan)
    inf = Transform3D(*[INF] * 12)
    assert inf.is_close(Transform3D(inf)) and not inf.is_close(Transform3D(*[-INF] * 12))


@pytest.mark.parametrize("args,kwargs,exc,message,entry", [
    ((Transform3D(),), {}, TypeError,
     "Argument 'other' has incorrect type (expected pelvor._pelvor.Transform2D, got pelvor._pelvor.Transform3D)",
     False),
    ((None,), {}, TypeError,
     "Argument 'other' has incorrect type (expected pelvor._pelvor.Transform2D, got NoneType)", False),
    (("x",), {"rel_tol": "a"}, TypeError, "must be real number, not str", True),  # tolerances first
    ((Transform2D(), 1e-9, 1e-15, 0), {}, TypeError, "is_close() takes at most 3 positional arguments (4 given)",
     True),
    ((), {"other": Transform2D()}, TypeError, "is_close() takes at least 1 positional argument (0 given)", True),
    ((Transform2D(),), {"tol": 1}, TypeError, "is_close() got an unexpected keyword argument 'tol'", True),
    ((Transform2D(), 0.1), {"rel_tol": 0.1}, TypeError,
     "is_close() got multiple values for keyword argument 'rel_tol'", True),
    ((Transform2D(),), {"abs_tol": 10**400}, OverflowError, None, True),
])
def test_is_close_errors(args, kwargs, exc, message, entry):
    with pytest.raises(exc) as excinfo:
        Transform2D().is_close(*args, **kwargs)
    if message is not None:
        assert str(excinfo.value) == message
    assert (tb_names(excinfo)[-1] == "pelvor._pelvor.Transform2D.is_close") == entry


def test_docstrings():
    assert Transform2D.is_close.__doc__ == (
        "Determine if the two transforms are close enough.\n\n        See Also: `math.is_close()`\n        "
    )
    assert Transform2D.__eq__.__doc__ == Transform2D.__ne__.__doc__ == (
        "Perform exact comparison.\n\n        See Also: `Transform2D.is_close()`\n        "
    )
    assert Transform3D.__len__.__doc__ == "The amount of columns. Is always 4 for `Transform3D`s."
    assert Transform2D.__getitem__.__doc__ == (
        "Get a column of the transformation matrix.\n\n        0: Base vector X\n        1: Base vector Y\n"
        "        2: Origin vector\n        "
    )
    assert Transform3D.__setitem__.__doc__ == (
        "Set a column of the transformation matrix.\n\n        0: Base vector X\n        1: Base vector Y\n"
        "        2: Base vector Z\n        3: Origin vector\n        "
    )
    assert object.__eq__.__doc__ != Transform2D.__eq__.__doc__
    # The explicit __repr__ method has no docstring of its own.
    assert Transform2D.__repr__.__doc__ is None and Transform3D.__repr__.__doc__ is None
