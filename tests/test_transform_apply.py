"""Application to vectors, composition, inversion and the determinant."""

import math

import pytest
from hypothesis import assume, given
from hypothesis import strategies as st

from pelvor._pelvor import Transform2D, Transform3D, Vec2, Vec2i, Vec3
from support import LD, exact, fields, same, tb_names

pytestmark = pytest.mark.filterwarnings("ignore::RuntimeWarning")

finite = st.floats(allow_nan=False, allow_infinity=False)
moderate = st.floats(-100, 100, allow_nan=False)
transforms2 = st.lists(finite, min_size=6, max_size=6).map(lambda f: Transform2D(*f))
transforms3 = st.lists(finite, min_size=12, max_size=12).map(lambda f: Transform3D(*f))
transforms = st.one_of(transforms2, transforms3)


def vector_for(t, values):
    return Vec2(*values[:2]) if isinstance(t, Transform2D) else Vec3(*values[:3])


# ---- oracles in long double, with the grouping of the module's formulas ----

def oracle_direction(f, d):
    """The direction d mapped by the base vectors of the fields f: (x*X + y*Y) + z*Z."""
    n = len(d)
    out = []
    for j in range(n):
        r = d[0] * f[j]
        for i in range(1, n):
            r = r + d[i] * f[i * n + j]
        out.append(r)
    return out


def oracle_map(f, p):
    """The point p mapped by the fields f: the direction, then the origin added last."""
    n = len(p)
    return [r + o for r, o in zip(oracle_direction(f, p), f[n * n:])]


def oracle_compose(ft, fu):
    """Fields of t∘u: u's base vectors mapped as directions, u's origin as a point."""
    n = 2 if len(ft) == 6 else 3
    out = []
    for col in range(n):
        out += oracle_direction(ft, fu[col * n:(col + 1) * n])
    return out + oracle_map(ft, fu[n * n:])


def oracle_inverse_2d(f):
    xx, xy, yx, yy, ox, oy = f
    i_det = LD(1) / (xx * yy - xy * yx)
    rxx, rxy, ryx, ryy = yy * i_det, xy * (-i_det), (-i_det) * yx, i_det * xx
    return [rxx, rxy, ryx, ryy, -(rxx * ox + ryx * oy), -(rxy * ox + ryy * oy)]


def oracle_inverse_3d(f):
    xx, xy, xz, yx, yy, yz, zx, zy, zz, ox, oy, oz = f
    cox, coy, coz = yy * zz - yz * zy, zy * xz - zz * xy, xy * yz - xz * yy
    i_det = LD(1) / ((xx * cox + yx * coy) + zx * coz)
    r = [cox * i_det, coy * i_det, coz * i_det,
         (zx * yz - yx * zz) * i_det, (zz * xx - zx * xz) * i_det, (xz * yx - yz * xx) * i_det,
         (yx * zy - zx * yy) * i_det, (zx * xy - zy * xx) * i_det, (yy * xx - xy * yx) * i_det]
    r += [-((r[0] * ox + r[3] * oy) + r[6] * oz),
          -((r[1] * ox + r[4] * oy) + r[7] * oz),
          -((r[2] * ox + r[5] * oy) + r[8] * oz)]
    return r


def oracle_determinant_3d(f):
    xx, xy, xz, yx, yy, yz, zx, zy, zz = f[:9]
    return ((yy * zz - yz * zy) * xx - (zz * xy - zy * xz) * yx) + (yz * xy - yy * xz) * zx


# ---- application ----

@pytest.mark.parametrize(
    "t,v,expected",
    [
        (Transform2D(), Vec2(3, 4), (3.0, 4.0)),
        (Transform2D(1, 0, 0, 1, 5, 6), Vec2(1, 2), (6.0, 8.0)),
        (Transform2D(0, 1, -1, 0, 0, 0), Vec2(1, 0), (0.0, 1.0)),
        (Transform3D(0, 1, 0, -1, 0, 0, 0, 0, 2, 1, 2, 3), Vec3(1, 1, 1), (0.0, 3.0, 5.0)),
    ],
)
def test_point_mapping_examples(t, v, expected):
    assert tuple(t * v) == expected
    assert tuple(t(v)) == expected
    assert type(t * v) is type(v)


@given(transforms, st.lists(finite, min_size=3, max_size=3))
def test_point_mapping_is_exact_in_extended_precision(t, values):
    v = vector_for(t, values)
    expected = oracle_map(fields(t), exact(v))
    assert same(exact(t * v), expected)
    assert same(exact(t(v)), expected)
    assert same(exact(v), [LD(x) for x in values[:len(v)]])  # the operand is unchanged


@given(transforms2, transforms2)
def test_composition_is_exact_and_call_agrees(t, u):
    expected = oracle_compose(fields(t), fields(u))
    assert same(fields(t @ u), expected)
    assert same(fields(t(u)), expected)


@given(transforms3, transforms3)
def test_composition_3d_is_exact(t, u):
    assert same(fields(t @ u), oracle_compose(fields(t), fields(u)))


@given(st.data())
def test_in_place_composition_applies_the_right_operand_last(data):
    t = data.draw(transforms)
    u = data.draw(transforms3 if isinstance(t, Transform3D) else transforms2)
    expected = fields(u @ t)
    result = t.__imatmul__(u)
    assert result is t
    assert same(fields(t), expected)


def test_composition_order_example():
    shift = Transform2D(1, 0, 0, 1, 1, 0)
    quarter = Transform2D(0, 1, -1, 0, 0, 0)
    v = Vec2(1, 0)
    assert tuple((shift @ quarter) * v) == (1.0, 1.0) == tuple(shift * (quarter * v))
    a = Transform2D(shift)
    a @= quarter
    assert tuple(a * v) == (0.0, 2.0) == tuple(quarter * (shift * v))


@pytest.mark.parametrize("t", [
    Transform2D(1.5, 0.1, -0.3, 0.7, 2.2, -1.9),
    Transform3D(*[0.1 * k - 0.35 for k in range(12)]) @ Transform3D(*[1 / (k + 2) for k in range(12)]),
])
def test_self_composition_reads_only_old_values(t):
    expected = fields(t @ t)
    t @= t
    assert same(fields(t), expected)


moderate_vectors = st.lists(moderate, min_size=3, max_size=3)


@given(st.lists(moderate, min_size=12, max_size=12), st.lists(moderate, min_size=12, max_size=12), moderate_vectors)
def test_composition_maps_like_applying_both(f, g, values):
    for t, u in ((Transform2D(*f[:6]), Transform2D(*g[:6])), (Transform3D(*f), Transform3D(*g))):
        v = vector_for(t, values)
        assert ((t @ u) * v).is_close(t * (u * v), rel_tol=1e-12, abs_tol=1e-9)


# ---- inversion and determinant ----

def test_inverse_example_keeps_the_signed_zeros_of_the_formulas():
    inv = ~Transform2D(2, 0, 0, 4, 2, 4)
    assert [float(f) for f in fields(inv)] == [0.5, -0.0, -0.0, 0.25, -1.0, -1.0]
    assert [math.copysign(1, float(f)) for f in fields(inv)[1:3]] == [-1.0, -1.0]


@given(transforms2)
def test_inverse_2d_is_exact(t):
    assert same(fields(~t), oracle_inverse_2d(fields(t)))


@given(transforms3)
def test_inverse_3d_is_exact(t):
    assert same(fields(~t), oracle_inverse_3d(fields(t)))


@given(st.lists(st.floats(-10, 10), min_size=12, max_size=12))
def test_inverse_undoes_a_well_conditioned_transform(f):
    for t in (Transform2D(*f[:6]), Transform3D(*f)):
        basis = [float(x) for x in fields(t)[: (4 if isinstance(t, Transform2D) else 9)]]
        norm = max(abs(x) for x in basis)
        assume(norm > 1e-3 and abs(t.determinant) > 1e-2 * norm ** (2 if isinstance(t, Transform2D) else 3))
        identity = type(t)()
        assert (~t @ t).is_close(identity, rel_tol=1e-9, abs_tol=1e-9)
        assert (t @ ~t).is_close(identity, rel_tol=1e-9, abs_tol=1e-9)


def test_singular_inverse_gives_infinities_and_nan_without_raising():
    inv = ~Transform2D(1, 2, 2, 4, 0, 0)
    assert Transform2D(1, 2, 2, 4, 0, 0).determinant == 0.0
    values = [float(f) for f in fields(inv)]
    assert all(math.isinf(x) for x in values[:4]) and all(math.isnan(x) for x in values[4:])
    assert all(math.isnan(float(f)) for f in fields(~Transform2D.__new__(Transform2D)))
    inv3 = ~Transform3D.__new__(Transform3D)
    assert all(math.isnan(float(f)) for f in fields(inv3))


@given(transforms)
def test_determinant_is_rounded_to_double(t):
    f = fields(t)
    expected = f[0] * f[3] - f[1] * f[2] if len(f) == 6 else oracle_determinant_3d(f)
    assert type(t.determinant) is float
    assert same([LD(t.determinant)], [LD(float(expected))])


def test_determinant_values_and_read_only():
    assert Transform3D().determinant == 1.0
    assert Transform2D.__new__(Transform2D).determinant == 0.0
    assert Transform2D(2, 0, 0, 3, 9, 9).determinant == 6.0
    with pytest.raises(AttributeError):
        Transform2D().determinant = 1.0
    with pytest.raises(AttributeError):
        del Transform2D().determinant


def test_results_keep_extended_precision():
    t = Transform2D(1 / 3, 0, 0, 1, 0, 0)
    u = Transform2D(3, 0, 0, 1, 0.1, 0)
    xx = fields(t @ u)[0]  # 3 times the double nearest to 1/3: not 1 in extended precision
    assert xx < 1 and float(xx) == 1.0


# ---- errors ----

@pytest.mark.parametrize("value,type_name", [
    (None, "NoneType"), (2, "int"), (Vec2i(1, 2), "pelvor._pelvor.Vec2i"), (Vec3(), "pelvor._pelvor.Vec3"),
    (Transform2D(), "pelvor._pelvor.Transform2D"),
])
def test_multiplication_accepts_only_the_matching_vector(value, type_name):
    t = Transform2D()
    with pytest.raises(TypeError) as excinfo:
        t * value
    assert str(excinfo.value) == (
        f"Argument 'other' has incorrect type (expected pelvor._pelvor.Vec2, got {type_name})"
    )
    assert len(tb_names(excinfo)) == 1  # no entry of the module's


@pytest.mark.parametrize("value,type_name", [
    (None, "NoneType"), (Vec3(), "pelvor._pelvor.Vec3"), (Transform2D(), "pelvor._pelvor.Transform2D"),
])
def test_composition_accepts_only_the_same_class(value, type_name):
    t = Transform3D(*range(12))
    before = fields(t)
    message = f"Argument 'other' has incorrect type (expected pelvor._pelvor.Transform3D, got {type_name})"
    with pytest.raises(TypeError) as excinfo:
        t @ value
    assert str(excinfo.value) == message
    with pytest.raises(TypeError) as excinfo:
        t @= value
    assert str(excinfo.value) == message
    assert same(fields(t), before)


def test_no_reflected_operators():
    t = Transform2D()
    for left in (2, 2.5, None):
        with pytest.raises(TypeError, match="unsupported operand"):
            left * t
        with pytest.raises(TypeError, match="unsupported operand"):
            left @ t


@pytest.mark.parametrize("cls,vec", [(Transform2D, "Vec2"), (Transform3D, "Vec3")])
def test_call_errors(cls, vec):
    t = cls()
    name = f"pelvor._pelvor.{cls.__name__}.__call__"
    cases = [
        ((Vec2i(1, 2),), {}, f"The 2th parameter expected {vec} | {cls.__name__}, got " + format(Vec2i(1, 2), "")),
        ((None,), {}, f"The 2th parameter expected {vec} | {cls.__name__}, got None"),
        (("abc",), {}, f"The 2th parameter expected {vec} | {cls.__name__}, got abc"),
        ((), {}, "__call__() takes exactly 1 positional argument (0 given)"),
        ((1, 2), {}, "__call__() takes exactly 1 positional argument (2 given)"),
        ((), {"p0": Vec2()}, "__call__() got an unexpected keyword argument 'p0'"),
    ]
    for args, kwargs, message in cases:
        with pytest.raises(TypeError) as excinfo:
            t(*args, **kwargs)
        assert str(excinfo.value) == message
        assert tb_names(excinfo)[-1] == name


def test_slot_docstrings():
    assert Transform2D.__mul__.__doc__ == "Transform a copy of the vector.\n\n        See Also: `Vec2.__mul__()`\n        "
    assert Transform3D.__invert__.__doc__ == (
        "Get the invert transform.\n\n        See Also: `Vec3.__mul__()`\n        "
    )
    assert Transform2D.__matmul__.__doc__ == "Transform a copy of the `Transform2D` on the right."
    assert Transform3D.__imatmul__.__doc__ == "Transform this `Transform3D` inplace with the other `Transform2D`."
    assert Transform3D.determinant.__doc__ == "Compute the determinant of the matrix."
    assert int.__mul__.__doc__ != Transform2D.__mul__.__doc__
