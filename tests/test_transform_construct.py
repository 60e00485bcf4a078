"""Transform objects: allocation, free lists and __init__."""

import pytest

import pelvor._pelvor as m
from pelvor._pelvor import Transform2D, Transform3D, Vec2, Vec2i, Vec3
from support import TRANSFORM_FREELIST, bits, doubles, exact, extended_2d, extended_3d, fields, same, tb_names

IDENTITY_2D = [1.0, 0.0, 0.0, 1.0, 0.0, 0.0]
IDENTITY_3D = [1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0]


def test_extended_fixtures_really_carry_extra_bits():
    for t in (extended_2d(), extended_3d()):
        assert all(f != float(f) for f in fields(t))


@pytest.mark.parametrize("cls,identity", [(Transform2D, IDENTITY_2D), (Transform3D, IDENTITY_3D)])
def test_no_arguments_give_identity_and_new_gives_the_zero_matrix(cls, identity):
    assert same(fields(cls()), identity)
    zero = cls.__new__(cls, 1, 2, foo=3)  # arguments of __new__ are ignored
    assert same(fields(zero), [0.0] * len(identity))  # +0.0 everywhere


def test_numbers_are_stored_in_field_order_at_double_precision():
    t = Transform2D(1, 2, 3.5, True, 0.1, 2**53 + 1)
    assert doubles(t) == [1.0, 2.0, 3.5, 1.0, 0.1, 2.0**53]
    assert all(f == float(f) for f in fields(t))  # read as doubles, nothing more
    t3 = Transform3D(*range(1, 13))
    assert doubles(t3) == [float(k) for k in range(1, 13)]


def test_number_subclasses_count_as_numbers():
    class F(float):
        def __float__(self):  # an instance of float is read directly
            return 99.0

    class I(int):
        pass

    assert doubles(Transform2D(F(1.5), I(2), 0, 1, 0, 0))[:2] == [1.5, 2.0]


def test_vectors_and_transforms_are_copied_exactly():
    third = Vec2(1, -1) / 3  # extended components
    assert exact(third)[0] != float(exact(third)[0])
    t = Transform2D(third, third * 2, -third)
    assert same(fields(t), exact(third) + exact(third * 2) + exact(-third))
    v = Vec3(1, 2, -0.0) / 3
    t3 = Transform3D(v, v * 2, v * 4, -v)
    assert same(fields(t3), exact(v) + exact(v * 2) + exact(v * 4) + exact(-v))

    for source in (extended_2d(), extended_3d()):
        copy = type(source)(source)
        assert same(fields(copy), fields(source))
        copy.__init__(copy)  # a copy of itself changes nothing
        assert same(fields(copy), fields(source))


OVERLOAD_ERRORS = [
    (Transform2D, (1, 2, 3), "The 5th parameter expected float | int | None, got None"),
    (Transform2D, (1.0,), "The 3th parameter expected float | int | Vec2 | None, got None"),
    (Transform2D, (None, 1.0), "The 3th parameter expected float | int | Vec2 | None, got 1.0"),
    (Transform2D, (1, 2, 3, 4, 5, "6"), "The 7th parameter expected float | int | None, got 6"),
    (Transform2D, ("a",), "The 2th parameter expected float | int | Vec2 | Transform2D | None, got a"),
    (Transform2D, (Vec2(1, 0), Vec2(0, 1)), "The 4th parameter expected float | int | Vec2 | None, got None"),
    (Transform2D, (Vec2(1, 0), Vec2(0, 1), Vec2(), 7), "The 5th parameter expected float | int | None, got 7"),
    (Transform2D, (Transform2D(), 1), "The 3th parameter expected float | int | Vec2 | None, got 1"),
    (Transform3D, tuple(range(11)), "The 13th parameter expected float | int | None, got None"),
    (Transform3D, (Vec3(), Vec3(), 1), "The 4th parameter expected float | int | Vec3 | None, got 1"),
    (Transform3D, (Vec3(),) * 4 + (1,), "The 6th parameter expected float | int | None, got 1"),
    (Transform3D, (Vec2(),), "The 2th parameter expected float | int | Vec3 | Transform3D | None, got "),
]


@pytest.mark.parametrize("cls,args,message", OVERLOAD_ERRORS)
def test_overload_choice_errors(cls, args, message):
    with pytest.raises(TypeError) as excinfo:
        cls(*args)
    expected = message + (format(args[0], "") if message.endswith("got ") else "")
    assert str(excinfo.value) == expected
    assert tb_names(excinfo)[-1] == f"pelvor._pelvor.{cls.__name__}.__init__"


@pytest.mark.parametrize("value", [Vec2i(1, 0), Transform3D()], ids=["Vec2i", "Transform3D"])
def test_other_classes_are_refused_at_the_first_position_showing_their_text_form(value):
    with pytest.raises(TypeError) as excinfo:
        Transform2D(value, Vec2(), Vec2())
    assert str(excinfo.value) == (
        "The 2th parameter expected float | int | Vec2 | Transform2D | None, got " + format(value, "")
    )


@pytest.mark.parametrize("cls,count", [(Transform2D, 6), (Transform3D, 12)])
def test_count_and_keyword_errors(cls, count):
    t = cls()
    for call in (cls, t.__init__):
        with pytest.raises(TypeError) as excinfo:
            call(*range(count + 1))
        assert str(excinfo.value) == f"__init__() takes at most {count} positional arguments ({count + 1} given)"
        assert tb_names(excinfo)[-1] == f"pelvor._pelvor.{cls.__name__}.__init__"
        with pytest.raises(TypeError, match=r"^__init__\(\) got an unexpected keyword argument 'p0'$"):
            call(p0=1)
        # Keywords are refused before the arguments are counted.
        with pytest.raises(TypeError, match="unexpected keyword argument 'x'"):
            call(*range(count + 1), x=1)
    assert same(fields(t), fields(cls()))


def test_failed_reinitialisation_leaves_every_field_unchanged():
    t = extended_2d()
    before = fields(t)
    with pytest.raises(OverflowError) as excinfo:
        t.__init__(1, 2, 3, 4, 5, 10**400)  # fails after five conversions
    assert tb_names(excinfo)[-1] == "pelvor._pelvor.Transform2D.__init__"
    assert same(fields(t), before)
    with pytest.raises(TypeError):
        t.__init__(Vec2(), Vec2(), None)
    assert same(fields(t), before)
    t.__init__()
    assert same(fields(t), IDENTITY_2D)


@pytest.mark.parametrize("cls", [Transform2D, Transform3D])
def test_free_list_reuses_the_last_released_object_zero_filled(cls, no_gc):
    a = cls(*range(1, 1 + (6 if cls is Transform2D else 12)))
    b = cls(a)
    address = id(b)
    del b
    del a
    c = cls.__new__(cls)
    d = cls.__new__(cls)
    assert id(d) == address
    assert all(bits(f) == bits(0.0) for f in fields(c) + fields(d))


def test_free_list_keeps_at_most_1024_transforms(no_gc):
    drain = [Transform3D.__new__(Transform3D) for _ in range(TRANSFORM_FREELIST)]  # the free list is empty now
    transforms = [Transform3D.__new__(Transform3D) for _ in range(TRANSFORM_FREELIST + 76)]
    addresses = [id(t) for t in transforms]
    for i in range(len(transforms)):  # release in list order
        transforms[i] = None
    again = [Transform3D.__new__(Transform3D) for _ in range(TRANSFORM_FREELIST)]
    assert [id(t) for t in again] == addresses[TRANSFORM_FREELIST - 1::-1]
    del drain


def test_classes_have_their_names_and_docstrings():
    assert Transform2D.__doc__ == "2D linear transformation (2*3 matrix)."
    assert Transform3D.__doc__ == "3D linear transformation (3*4 matrix)."
    assert repr(Transform2D) == "<class 'pelvor._pelvor.Transform2D'>"
    assert m.Transform3D is Transform3D
