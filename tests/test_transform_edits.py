"""Static constructors and the in-place and copying edits."""

import math

import pytest
from hypothesis import given
from hypothesis import strategies as st

from pelvor._pelvor import Transform2D, Transform3D, Vec2, Vec2i, Vec3
from support import LD, exact, extended_2d, extended_3d, fields, run_python, same, sin_cos, tb_names

pytestmark = pytest.mark.filterwarnings("ignore::RuntimeWarning")

angles = st.floats(-10, 10, allow_nan=False)
finite = st.floats(-1e6, 1e6, allow_nan=False)


# ---- static constructors ----

def test_static_methods_take_no_instance():
    for cls in (Transform2D, Transform3D):
        for name in ("translating", "rotating", "scaling"):
            assert type(cls.__dict__[name]) is staticmethod
            assert getattr(cls, name).__module__ == "pelvor._pelvor"
    t = Transform2D(1, 2, 3, 4, 5, 6)
    assert t.translating(Vec2(1, 2)) == Transform2D.translating(Vec2(1, 2))
    assert t.rotating(1.0) == Transform2D.rotating(1.0)
    assert Transform2D.translating.__doc__ == "Create a translation transform."
    assert Transform3D.rotating.__doc__ == "Create a rotation transform."
    assert Transform3D.scaling.__doc__ == "Create a scale transform."


def test_translating():
    assert Transform2D.translating(Vec2(1, 2)) == Transform2D(1, 0, 0, 1, 1, 2)
    assert Transform3D.translating(Vec3(1, 2, 3)) == Transform3D(1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3)
    # 2D copies the translation, 3D adds it to a zero origin.
    assert math.copysign(1, Transform2D.translating(Vec2(-0.0, 0)).origin.x) == -1
    assert math.copysign(1, Transform3D.translating(Vec3(-0.0, 0, 0)).origin.x) == 1
    third = Vec2(1, 2) / 3
    assert same(exact(Transform2D.translating(third).origin), exact(third))


def test_rotating_2d():
    assert Transform2D.rotating(0.0) == Transform2D()
    quarter = Transform2D.rotating(math.pi / 2)
    assert quarter.x.is_close(Vec2(0, 1), abs_tol=1e-15) and quarter.y.is_close(Vec2(-1, 0), abs_tol=1e-15)
    s, c = sin_cos(1.0)
    assert s != float(s) and c != float(c)  # the sine and cosine keep extended precision
    assert same(fields(Transform2D.rotating(1.0)), [c, s, -s, c, 0, 0])
    placed = Transform2D.rotating(1.0, Vec2(5, 6))
    assert placed == Transform2D.rotating(1.0, origin=Vec2(5, 6))
    assert tuple(placed.origin) == (5.0, 6.0)  # placed, not rotated about
    assert tuple(Transform2D.rotating(1.0, origin=None).origin) == (0.0, 0.0)
    assert same(fields(Transform2D.rotating(True)), fields(Transform2D.rotating(1.0)))


def oracle_rotating_3d(axis, angle):
    """The 3D rotation: the diagonal in long double, the other fields in double."""
    s, c = sin_cos(angle)
    x, y, z = exact(axis)
    xx, yy, zz = (q + (1 - q) * c for q in (x * x, y * y, z * z))
    t = float(1 - c)
    fields = {"xx": xx, "yy": yy, "zz": zz}
    for (a, b, other, plus, minus) in ((x, y, z, "xy", "yx"), (x, z, y, "zx", "xz"), (y, z, x, "yz", "zy")):
        xyzt = float(a * b) * t
        zyxs = float(s * other)
        fields[plus], fields[minus] = LD(xyzt + zyxs), LD(xyzt - zyxs)
    order = ["xx", "xy", "xz", "yx", "yy", "yz", "zx", "zy", "zz"]
    return [fields[k] for k in order] + [LD(0)] * 3


@given(st.lists(finite, min_size=3, max_size=3), angles)
def test_rotating_3d_keeps_the_diagonal_extended_and_the_rest_double(axis, angle):
    axis = Vec3(*axis)
    r = Transform3D.rotating(axis, angle)
    f = fields(r)
    assert same(f, oracle_rotating_3d(axis, angle))
    assert all(f[k] == float(f[k]) for k in (1, 2, 3, 5, 6, 7))


def test_rotating_3d_examples():
    r = Transform3D.rotating(Vec3(0, 0, 1), math.pi / 2)
    assert r.x.is_close(Vec3(0, 1, 0), abs_tol=1e-15) and r.y.is_close(Vec3(-1, 0, 0), abs_tol=1e-15)
    assert r.z == Vec3(0, 0, 1)
    xx, xy = fields(r)[:2]
    assert xx != float(xx) and xy == float(xy)
    # The axis is not normalised.
    r2 = Transform3D.rotating(Vec3(0, 0, 2), math.pi / 2)
    assert r2.x.is_close(Vec3(0, 2, 0), abs_tol=1e-15) and r2.y.is_close(Vec3(-2, 0, 0), abs_tol=1e-15)
    assert r2.z.is_close(Vec3(0, 0, 4), abs_tol=1e-15)
    _, c = sin_cos(0.7)
    assert same(fields(Transform3D.rotating(Vec3(), 0.7)), [c, 0, 0, 0, c, 0, 0, 0, c, 0, 0, 0])
    assert Transform3D.rotating(Vec3(1, 0, 0), 0.5, Vec3(7, 8, 9)).origin == Vec3(7, 8, 9)


def test_scaling():
    assert Transform2D.scaling(Vec2(2, 3)) == Transform2D(2, 0, 0, 3, 0, 0)
    assert Transform2D.scaling(Vec2(2, 3), Vec2(4, 5)) == Transform2D(2, 0, 0, 3, 4, 5)
    assert Transform3D.scaling(Vec3(2, 3, 4), Vec3(1, 1, 1)) == Transform3D(2, 0, 0, 0, 3, 0, 0, 0, 4, 1, 1, 1)
    third = Vec3(1, 2, 4) / 3
    f = fields(Transform3D.scaling(third, origin=third))
    assert same([f[0], f[4], f[8]] + f[9:], exact(third) * 2)


STATIC_ERRORS = [
    (Transform2D.translating, (), {}, "translating() takes exactly 1 positional argument (0 given)", True),
    (Transform2D.translating, (Vec2(), Vec2()), {}, "translating() takes exactly 1 positional argument (2 given)",
     True),
    (Transform2D.translating, (), {"translation": Vec2()},
     "translating() got an unexpected keyword argument 'translation'", True),
    (Transform2D.translating, (None,), {},
     "Argument 'translation' has incorrect type (expected pelvor._pelvor.Vec2, got NoneType)", False),
    (Transform3D.translating, (Vec2(),), {},
     "Argument 'translation' has incorrect type (expected pelvor._pelvor.Vec3, got pelvor._pelvor.Vec2)", False),
    (Transform2D.rotating, (1.0, Vec2()), {"origin": Vec2()},
     "rotating() got multiple values for keyword argument 'origin'", True),
    (Transform2D.rotating, (1.0,), {"foo": 1}, "rotating() got an unexpected keyword argument 'foo'", True),
    (Transform2D.rotating, (1, 2, 3), {}, "rotating() takes at most 2 positional arguments (3 given)", True),
    (Transform2D.rotating, (), {"rotation": 1.0}, "rotating() takes at least 1 positional argument (0 given)", True),
    (Transform2D.rotating, ("a",), {}, "must be real number, not str", True),
    (Transform2D.rotating, (1.0, Vec3()), {},
     "Argument 'origin' has incorrect type (expected pelvor._pelvor.Vec2, got pelvor._pelvor.Vec3)", False),
    (Transform3D.rotating, (Vec3(1, 0, 0),), {}, "rotating() takes at least 2 positional arguments (1 given)", True),
    (Transform3D.rotating, ("x", "y"), {}, "must be real number, not str", True),  # the angle first
    (Transform3D.rotating, (None, 1.0), {},
     "Argument 'axis' has incorrect type (expected pelvor._pelvor.Vec3, got NoneType)", False),
    (Transform3D.rotating, (Vec3(), 1.0), {"origin": Vec2()},
     "Argument 'origin' has incorrect type (expected pelvor._pelvor.Vec3, got pelvor._pelvor.Vec2)", False),
    (Transform3D.rotating, (Vec3(), 1.0), {"axis": Vec3()},
     "rotating() got an unexpected keyword argument 'axis'", True),
    (Transform2D.scaling, (), {}, "scaling() takes at least 1 positional argument (0 given)", True),
    (Transform2D.scaling, (Vec2i(1, 1),), {},
     "Argument 'scale' has incorrect type (expected pelvor._pelvor.Vec2, got pelvor._pelvor.Vec2i)", False),
    (Transform3D.scaling, (Vec3(),), {"origin": 1},
     "Argument 'origin' has incorrect type (expected pelvor._pelvor.Vec3, got int)", False),
]


@pytest.mark.parametrize("fn,args,kwargs,message,entry", STATIC_ERRORS)
def test_static_constructor_errors(fn, args, kwargs, message, entry):
    with pytest.raises(TypeError) as excinfo:
        fn(*args, **kwargs)
    assert str(excinfo.value) == message
    names = tb_names(excinfo)
    owner = "Transform2D" if fn in (Transform2D.translating, Transform2D.rotating, Transform2D.scaling) else "Transform3D"
    if entry:
        assert names[-1] == f"pelvor._pelvor.{owner}.{fn.__name__}"
    else:
        assert len(names) == 1


def test_an_angle_beyond_the_double_range_overflows():
    with pytest.raises(OverflowError):
        Transform2D.rotating(10**400)
    with pytest.raises(OverflowError):
        Transform3D().rotate_ip(Vec3(0, 0, 1), 10**400)


# ---- in-place and copying edits ----

def test_translation_moves_the_origin_in_both_classes():
    t = Transform2D(1, 2, 3, 4, 5, 6)
    assert t.translate_ip(Vec2(7, 8)) is t
    assert t == Transform2D(1, 2, 3, 4, 12, 14)
    t3 = Transform3D.translating(Vec3(1, 1, 1))
    assert t3.translate_ip(Vec3(1, 2, 3)) is t3
    assert t3.origin == Vec3(2, 3, 4)


@pytest.mark.parametrize("t", [extended_2d(), extended_3d()], ids=["2D", "3D"])
def test_translation_adds_in_extended_precision_and_translated_copies(t):
    v = (Vec2(1, 2) if isinstance(t, Transform2D) else Vec3(1, 2, 3)) / 7
    before = fields(t)
    n = len(v)
    expected = before[:-n] + [o + d for o, d in zip(before[-n:], exact(v))]
    moved = t.translated(v)
    assert moved is not t and type(moved) is type(t)
    assert same(fields(moved), expected)
    assert same(fields(t), before)
    t.translate_ip(v)
    assert same(fields(t), expected)


def test_scale_ip_scales_the_2d_origin_but_not_the_3d_one():
    t = Transform2D(1, 2, 3, 4, 5, 6)
    assert t.scale_ip(Vec2(10, 100)) is t
    assert t == Transform2D(10, 200, 30, 400, 50, 600)
    t3 = Transform3D(1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3)
    assert t3.scale_ip(Vec3(10, 100, 1000)) is t3
    assert t3 == Transform3D(10, 200, 3000, 40, 500, 6000, 70, 800, 9000, 1, 2, 3)


@pytest.mark.parametrize("t", [extended_2d(), extended_3d()], ids=["2D", "3D"])
def test_scaled_copies_and_multiplies_exactly(t):
    s = (Vec2(3, 5) if isinstance(t, Transform2D) else Vec3(3, 5, 7)) / 7
    before = fields(t)
    n = len(s)
    factors = exact(s)
    scaled_columns = n + 1 if n == 2 else n
    expected = [f * factors[k % n] if k < scaled_columns * n else f for k, f in enumerate(before)]
    copy = t.scaled(s)
    assert copy is not t
    assert same(fields(copy), expected)
    assert same(fields(t), before)
    t.scale_ip(s)
    assert same(fields(t), expected)


@given(angles)
def test_rotate_ip_is_the_rotation_applied_after_the_transform(angle):
    t = extended_2d()
    expected = fields(Transform2D.rotating(angle) @ t)
    copy = t.rotated(angle)
    assert same(fields(copy), expected)
    assert t.rotate_ip(angle) is t
    assert same(fields(t), expected)

    axis = Vec3(1, 2, 3) / 7
    t3 = extended_3d()
    expected3 = fields(Transform3D.rotating(axis, angle) @ t3)
    assert same(fields(t3.rotated(axis, angle)), expected3)
    assert t3.rotate_ip(axis, angle) is t3
    assert same(fields(t3), expected3)


def test_rotation_turns_the_origin_about_zero():
    t = Transform2D.translating(Vec2(1, 0)).rotate_ip(math.pi)
    assert t.origin.is_close(Vec2(-1, 0), abs_tol=1e-15) and t.x.is_close(Vec2(-1, 0), abs_tol=1e-15)


EDIT_ERRORS = [
    (lambda t: t.rotate_ip("a"), Transform2D, TypeError, "must be real number, not str", "rotate_ip"),
    (lambda t: t.rotated("a"), Transform2D, TypeError, "must be real number, not str", "rotated"),
    (lambda t: t.rotate_ip(Vec3(0, 0, 1), angle=1.0), Transform3D, TypeError,
     "rotate_ip() got an unexpected keyword argument 'angle'", "rotate_ip"),
    (lambda t: t.rotated(Vec3(0, 0, 1)), Transform3D, TypeError,
     "rotated() takes exactly 2 positional arguments (1 given)", "rotated"),
    (lambda t: t.rotate_ip(Vec3(), "a"), Transform3D, TypeError, "must be real number, not str", "rotate_ip"),
    (lambda t: t.rotate_ip(None, 1.0), Transform3D, TypeError,
     "Argument 'axis' has incorrect type (expected pelvor._pelvor.Vec3, got NoneType)", None),
    (lambda t: t.rotated(Vec2(), 1.0), Transform3D, TypeError,
     "Argument 'axis' has incorrect type (expected pelvor._pelvor.Vec3, got pelvor._pelvor.Vec2)", None),
    (lambda t: t.translate_ip(None), Transform2D, TypeError,
     "Argument 'translation' has incorrect type (expected pelvor._pelvor.Vec2, got NoneType)", None),
    (lambda t: t.translated(Vec3()), Transform2D, TypeError,
     "Argument 'translation' has incorrect type (expected pelvor._pelvor.Vec2, got pelvor._pelvor.Vec3)", None),
    (lambda t: t.scale_ip(Vec2()), Transform3D, TypeError,
     "Argument 'scale' has incorrect type (expected pelvor._pelvor.Vec3, got pelvor._pelvor.Vec2)", None),
    (lambda t: t.scaled(1), Transform3D, TypeError,
     "Argument 'scale' has incorrect type (expected pelvor._pelvor.Vec3, got int)", None),
]


@pytest.mark.parametrize("edit,cls,exc,message,entry", EDIT_ERRORS)
def test_edit_errors_leave_the_transform_unchanged(edit, cls, exc, message, entry):
    t = extended_2d() if cls is Transform2D else extended_3d()
    before = fields(t)
    with pytest.raises(exc) as excinfo:
        edit(t)
    assert str(excinfo.value) == message
    names = tb_names(excinfo)
    if entry:
        assert names[-1] == f"pelvor._pelvor.{cls.__name__}.{entry}"
    else:
        assert tb_names(excinfo, own=True) == []
    assert same(fields(t), before)


COPYING_EDITS = [
    ("Transform2D", "translated", "Vec2(1, 2)"),
    ("Transform2D", "scaled", "Vec2(1, 2)"),
    ("Transform2D", "rotated", "0.5"),
    ("Transform3D", "translated", "Vec3(1, 2, 3)"),
    ("Transform3D", "scaled", "Vec3(1, 2, 3)"),
    ("Transform3D", "rotated", "Vec3(0, 0, 1), 0.5"),
]


@pytest.mark.parametrize("cls,method,args", COPYING_EDITS)
def test_first_copying_edit_of_a_process_out_of_memory_fails_at_the_copy(cls, method, args):
    # In a fresh process the transform free list is empty, so the copy is the
    # edit's first allocation: the names that the edit looks up were made at
    # start-up and cannot take its place.
    pytest.importorskip("_testcapi")
    code = f"""
        import traceback
        import _testcapi
        from pelvor._pelvor import Transform2D, Transform3D, Vec2, Vec3

        t = {cls}()
        edit = t.{method}
        args = ({args},)
        floats = [float(i) + 0.5 for i in range(50)]
        del floats  # the angle that rotated passes on comes from the float free list
        _testcapi.set_nomemory(0, 1)
        try:
            edit(*args)
        except MemoryError as exc:
            _testcapi.remove_mem_hooks()
            print([e.name for e in traceback.extract_tb(exc.__traceback__) if e.name.startswith("pelvor.")])
        else:
            _testcapi.remove_mem_hooks()
            print("no MemoryError")
        print(t == {cls}())
    """
    # Outermost first: the method's entry, then that of the copy, added before it.
    assert run_python(code, timeout=60) == [
        str([f"pelvor._pelvor.{cls}.{method}", f"pelvor._pelvor.{cls}.copy"]),
        "True",
    ]


def test_one_argument_edits_are_refused_by_the_interpreter():
    t = Transform2D()
    with pytest.raises(TypeError, match="takes exactly one argument"):
        t.translate_ip()
    with pytest.raises(TypeError, match="takes no keyword arguments"):
        t.translate_ip(translation=Vec2())
    with pytest.raises(TypeError, match="takes exactly one argument"):
        t.rotated(1.0, 2.0)


def test_method_docstrings():
    assert Transform2D.translate_ip.__doc__ == "Apply translation to this transform inplace."
    assert Transform3D.translated.__doc__ == "Apply translation to a copy of this transform."
    assert Transform3D.rotate_ip.__doc__ == "Apply rotation to this transform inplace."
    assert Transform2D.rotated.__doc__ == "Apply rotation to a copy of this transform."
    assert Transform2D.scale_ip.__doc__ == "Apply scaling to this transform inplace."
    assert Transform3D.scaled.__doc__ == "Apply scaling to a copy of this transform."
