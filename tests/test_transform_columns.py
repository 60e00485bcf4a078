"""Column properties of both classes; rotation and scale of Transform2D."""

import math

import numpy as np
import pytest
from hypothesis import given
from hypothesis import strategies as st

from pelvor._pelvor import Transform2D, Transform3D, Vec2, Vec2i, Vec3
from support import LD, exact, fields, same, sin_cos, tb_names

pytestmark = pytest.mark.filterwarnings("ignore::RuntimeWarning")



COLUMNS = [
    (Transform2D, Vec2, ["x", "y", "origin"]),
    (Transform3D, Vec3, ["x", "y", "z", "origin"]),
]


@pytest.mark.parametrize("cls,vec,names", COLUMNS)
def test_columns_read_and_write_exactly(cls, vec, names):
    n = len(names) - 1
    t = cls.__new__(cls)
    special = vec(*[-0.0, math.nan, math.inf][:n]) if n == 2 else vec(-0.0, math.nan, -math.inf)
    values = [vec(*range(1, n + 1)) / 3, special, -vec(*range(1, n + 1)) / 7, vec(*range(n)) * 0.1]
    for name, value in zip(names, values):
        setattr(t, name, value)
    for k, (name, value) in enumerate(zip(names, values)):
        column = getattr(t, name)
        assert type(column) is vec
        assert same(exact(column), exact(value))
        assert same(fields(t)[k * n:(k + 1) * n], exact(value))


@pytest.mark.parametrize("cls,vec,names", COLUMNS)
def test_columns_are_independent_copies(cls, vec, names):
    t = cls()
    for name in names:
        column = getattr(t, name)
        assert column is not getattr(t, name)
        column.x = 5
        assert getattr(t, name) != column
    assert t == cls()
    assert Transform3D().z == Vec3(0.0, 0.0, 1.0)
    assert Transform2D().origin == Vec2(0.0, 0.0)


@pytest.mark.parametrize("cls,vec,names", COLUMNS)
@pytest.mark.parametrize("bad", [None, (1, 2), Vec2i(1, 2), "wrong size"])
def test_column_setters_accept_only_their_vector_class(cls, vec, names, bad):
    if bad == "wrong size":
        bad = Vec3() if vec is Vec2 else Vec2()
    t = cls(*range(len(fields(cls()))))
    for name in names:
        with pytest.raises(TypeError) as excinfo:
            setattr(t, name, bad)
        assert str(excinfo.value) == (
            f"Argument 'value' has incorrect type (expected {vec.__module__}.{vec.__name__}, "
            f"got {type(bad).__module__ + '.' if type(bad).__module__ != 'builtins' else ''}{type(bad).__name__})"
        )
    assert t == cls(*range(len(fields(cls()))))


@pytest.mark.parametrize("cls,names", [(Transform2D, ["x", "y", "origin", "rotation", "scale"]),
                                       (Transform3D, ["x", "y", "z", "origin"])])
def test_deleting_a_property_is_refused(cls, names):
    t = cls()
    for name in names:
        with pytest.raises(NotImplementedError, match="^__del__$"):
            delattr(t, name)
    assert t == cls()


def test_property_docstrings():
    assert Transform2D.x.__doc__ == "Base vector X."
    assert Transform3D.y.__doc__ == "Base vector Y."
    assert Transform3D.z.__doc__ == "Base vector Z."
    assert Transform2D.origin.__doc__ == "Origin vector."
    assert Transform2D.rotation.__doc__ == "Get the rotation angle this transform represents."
    assert Transform2D.scale.__doc__ == "Get the scaling transformation this transform represents."
    assert not hasattr(Transform3D, "rotation") and not hasattr(Transform3D, "scale")


# ---- rotation ----

@pytest.mark.parametrize("t,angle", [
    (Transform2D(), 0.0),
    (Transform2D.__new__(Transform2D), 0.0),
    (Transform2D(-1, 0, 0, 1, 0, 0), math.pi),
    (Transform2D(-1, -0.0, 0, 1, 0, 0), -math.pi),
    (Transform2D(0, 2, 0, 0, 0, 0), math.pi / 2),
])
def test_rotation_is_the_angle_of_x(t, angle):
    assert t.rotation == angle
    assert math.copysign(1, t.rotation) == math.copysign(1, angle)


def test_rotation_of_a_rotating_transform():
    assert math.isclose(Transform2D.rotating(0.5).rotation, 0.5, rel_tol=1e-15)


def test_setting_rotation_keeps_lengths_orientation_and_origin():
    t = Transform2D(2, 0, 0, 3, 5, 6)
    t.rotation = math.pi / 2
    assert t.x.is_close(Vec2(0, 2), abs_tol=1e-15) and t.y.is_close(Vec2(-3, 0), abs_tol=1e-15)
    assert t.origin == Vec2(5, 6)
    assert t.scale.is_close(Vec2(2, 3))

    mirrored = Transform2D(1, 0, 0, -1, 0, 0)
    mirrored.rotation = 0
    assert mirrored == Transform2D(1, 0, 0, -1, 0, 0)
    mirrored.rotation = True  # any object with a float conversion
    assert mirrored.determinant < 0 and math.isclose(mirrored.rotation, 1.0)


def test_setting_rotation_on_a_degenerate_basis_zeroes_y():
    t = Transform2D(1, 0, 2, 0, 0, 0)
    assert t.scale.y == 0.0
    t.rotation = 1.0
    assert tuple(t.y) == (0.0, 0.0) and math.copysign(1, t.y.x) == -1
    assert math.isclose(t.x.length, 1.0)


def oracle_set_rotation(f, angle):
    """set_rotation in long double: the old lengths (Y signed) applied to the rotated basis."""
    xx, xy, yx, yy, ox, oy = f
    det = xx * yy - xy * yx
    sign = LD(1) if det > 0 else LD(-1) if det < 0 else LD(0) if det == 0 else LD("nan")
    scale_x = np.sqrt(xx * xx + xy * xy)
    scale_y = sign * np.sqrt(yx * yx + yy * yy)
    s, c = sin_cos(angle)
    m = scale_x / np.sqrt(c * c + s * s)
    n = scale_y / np.sqrt((-s) * (-s) + c * c)
    return [c * m, s * m, -s * n, c * n, ox, oy]


@given(st.lists(st.floats(-1e3, 1e3), min_size=6, max_size=6), st.floats(-7, 7))
def test_set_rotation_is_exact(f, angle):
    t = Transform2D(*f)
    expected = oracle_set_rotation(fields(t), angle)
    t.rotation = angle
    assert same(fields(t), expected)


def test_rotation_setter_errors():
    t = Transform2D(1, 2, 3, 4, 5, 6)
    with pytest.raises(TypeError) as excinfo:
        t.rotation = "a"
    assert tb_names(excinfo)[-1] == "pelvor._pelvor.Transform2D.rotation.__set__"
    with pytest.raises(OverflowError):
        t.rotation = 10**400
    assert t == Transform2D(1, 2, 3, 4, 5, 6)


# ---- scale ----

def test_scale_reads_lengths_with_y_signed_by_orientation():
    assert Transform2D(3, 4, 0, 2, 9, 9).scale == Vec2(5, 2)
    assert Transform2D(1, 0, 0, -1, 0, 0).scale == Vec2(1.0, -1.0)
    t = Transform2D(0.1, 0.2, 0.3, 0.7, 0, 0) @ Transform2D(1 / 3, 2 / 3, 1 / 7, 3 / 7, 0, 0)
    xx, xy, yx, yy = fields(t)[:4]
    sign = 1 if xx * yy - xy * yx > 0 else -1
    assert same(exact(t.scale), [np.sqrt(xx * xx + xy * xy), sign * np.sqrt(yx * yx + yy * yy)])


def test_setting_scale_keeps_directions():
    t = Transform2D()
    t.scale = Vec2(2, 3)
    assert t == Transform2D(2, 0, 0, 3, 0, 0)
    t = Transform2D(3, 4, 0, -2, 1, 1)
    t.scale = Vec2(10, 4)
    assert t.x.is_close(Vec2(6, 8)) and t.y.is_close(Vec2(0, -4)) and t.origin == Vec2(1, 1)
    zero_x = Transform2D(0, 0, 0, 1, 0, 0)
    zero_x.scale = Vec2(2, 3)  # 0 * inf: no exception
    assert all(math.isnan(c) for c in zero_x.x)


def test_assigning_the_scale_back_reverses_a_mirrored_y():
    t = Transform2D(1, 0, 0, -1, 0, 0)
    t.scale = t.scale  # the setter is unsigned
    assert tuple(t.y) == (-0.0, 1.0) and math.copysign(1, t.y.x) == -1
    assert t.scale == Vec2(1.0, 1.0)


def test_scale_setter_errors():
    t = Transform2D()
    for bad in (None, Vec3(), (1, 2)):
        with pytest.raises(TypeError, match="^Argument 'value' has incorrect type"):
            t.scale = bad
    assert t == Transform2D()
