"""Iteration over vectors and the iterator classes."""

import math

import pytest

import pelvor._pelvor as m
from support import (
    INT64_MAX, INT64_MIN, ITERATORS, SIZE, all_classes, extended_vec3, float_classes, int_classes, is_int_class,
    make, tb_names,
)


def values_of(cls):
    return list(range(1, SIZE[cls] + 1))


@all_classes
def test_iteration_yields_the_components_in_order(cls):
    v = make(cls, *values_of(cls))
    it = iter(v)
    assert type(it) is ITERATORS[cls]
    items = list(it)
    assert items == values_of(cls)
    assert all(type(c) is (int if is_int_class(cls) else float) for c in items)
    assert tuple(v) == tuple(values_of(cls))
    assert [c for c in v] == values_of(cls)
    first, *rest = v
    assert [first, *rest] == values_of(cls)
    assert 2 in v and 99 not in v


def test_unpacking():
    x, y = make(m.Vec2, 1, 2)
    assert (x, y) == (1.0, 2.0) and type(x) is float
    a, b = make(m.Vec2i, INT64_MAX, INT64_MIN)
    assert (a, b) == (INT64_MAX, INT64_MIN)
    with pytest.raises(ValueError):
        x, y = make(m.Vec3, 1, 2, 3)


def test_iteration_rounds_extended_components_only_when_handed_out():
    r, oracle = extended_vec3((0.1, 0.2, 0.3), (0.7, 1.1, 1.3))
    assert list(r) == [float(x) for x in oracle]
    big, _ = extended_vec3((1e308, 0, 0), (0, 10, 0))
    assert list(big) == [0.0, 0.0, math.inf]
    it = iter(big)
    assert it.z == math.inf


def test_components_beyond_the_double_range_survive_until_handed_out():
    v = m.Vec2(1e308, 0)
    v *= 10
    it = iter(v)
    assert list(v) == [math.inf, 0.0]
    v /= 10
    assert list(v) == [1e308, 0.0]
    it.y = 1  # the copy keeps its own extended x
    assert list(it) == [math.inf, 1.0]


@all_classes
def test_iterator_holds_a_copy(cls):
    v = make(cls, *values_of(cls))
    it = iter(v)
    v.x = 50
    v[1] = 60
    assert list(it) == values_of(cls)
    assert list(v)[:2] == [50, 60]


@all_classes
def test_exhausted_iterator_stays_exhausted(cls):
    it = iter(make(cls, *values_of(cls)))
    assert [next(it) for _ in range(SIZE[cls])] == values_of(cls)
    for _ in range(3):
        with pytest.raises(StopIteration) as excinfo:
            next(it)
        assert excinfo.value.args == ()
        with pytest.raises(StopIteration):
            it.__next__()
    assert list(it) == []


@all_classes
def test_next_method_yields_like_the_slot(cls):
    it = iter(make(cls, *values_of(cls)))
    assert it.__next__() == 1
    assert next(it) == 2
    with pytest.raises(TypeError):
        it.__next__(1)


@all_classes
def test_iterator_protocol_and_length_hint(cls):
    it = iter(make(cls))
    assert iter(it) is it
    n = SIZE[cls]
    for _ in range(n + 1):
        assert it.__length_hint__() == n
        next(it, None)
    assert it.__length_hint__() == n


@all_classes
@pytest.mark.parametrize(
    "call, text",
    [
        (lambda it: it.__length_hint__(1), "__length_hint__() takes exactly 0 positional arguments (1 given)"),
        (lambda it: it.__length_hint__(1, 2), "__length_hint__() takes exactly 0 positional arguments (2 given)"),
        (lambda it: it.__length_hint__(k=1), "__length_hint__() got an unexpected keyword argument 'k'"),
        (lambda it: it.__length_hint__(a=1, b=2), "__length_hint__() got an unexpected keyword argument 'a'"),
    ],
)
def test_length_hint_takes_no_arguments(cls, call, text):
    it = iter(make(cls))
    with pytest.raises(TypeError) as excinfo:
        call(it)
    assert str(excinfo.value) == text


@all_classes
def test_iterator_class_called_directly_yields_zeros(cls):
    icls = ITERATORS[cls]
    assert list(icls()) == [0] * SIZE[cls]
    assert list(icls(1, 2, k=3)) == [0] * SIZE[cls]
    assert list(icls.__new__(icls, 1, 2, x=3)) == [0] * SIZE[cls]


@all_classes
def test_iterator_component_properties(cls):
    icls = ITERATORS[cls]
    names = "xyzw"[:SIZE[cls]]
    assert [k for k in vars(icls) if len(k) == 1] == list(names)
    it = iter(make(cls, *values_of(cls)))
    for i, name in enumerate(names):
        assert getattr(it, name) == i + 1
        assert getattr(icls, name).__doc__ is None
    next(it)
    it.x = 70  # already handed out: has no effect on what comes
    it.y = 7
    assert list(it) == [7] + values_of(cls)[2:]
    assert it.x == 70 and it.y == 7


@all_classes
def test_iterator_component_deletion_is_refused(cls):
    it = iter(make(cls, 1, 2))
    for name in "xyzw"[:SIZE[cls]]:
        with pytest.raises(NotImplementedError) as excinfo:
            delattr(it, name)
        assert str(excinfo.value) == "__del__"
        assert tb_names(excinfo, own=True) == []
    assert list(it)[:2] == [1, 2]


@float_classes
def test_float_iterator_component_writes(cls):
    it = iter(make(cls, 1, 2))
    it.y = 7
    assert it.y == 7.0 and type(it.y) is float
    it.x = True
    assert it.x == 1.0
    for value, exc in (("a", TypeError), (None, TypeError), (10**400, OverflowError)):
        with pytest.raises(exc) as excinfo:
            it.x = value
        assert tb_names(excinfo, own=True) == [f"pelvor._pelvor._{cls.__name__}iterator.x.__set__"]
    assert list(it) == [1.0, 7.0] + [0.0] * (SIZE[cls] - 2)


class IndexOnly:
    def __index__(self):
        return 3


@int_classes
def test_integer_iterator_component_writes(cls):
    it = iter(make(cls, 1, 2))
    it.y = 7.9
    assert it.y == 7 and type(it.y) is int
    it.y = -2.9
    assert it.y == -2
    it.x = INT64_MIN
    assert it.x == INT64_MIN
    for value, exc, text in (
        ("5", TypeError, "an integer is required"),
        (IndexOnly(), TypeError, "an integer is required"),
        (2**63, OverflowError, None),
        (math.nan, ValueError, None),
        (math.inf, OverflowError, None),
    ):
        with pytest.raises(exc) as excinfo:
            it.y = value
        if text:
            assert str(excinfo.value) == text
        assert tb_names(excinfo, own=True) == [f"pelvor._pelvor._{cls.__name__}iterator.y.__set__"]
    assert list(it) == [INT64_MIN, -2] + [0] * (SIZE[cls] - 2)


def test_integer_extremes_survive_iteration():
    assert list(make(m.Vec2i, INT64_MAX, INT64_MIN)) == [INT64_MAX, INT64_MIN]


@all_classes
def test_many_live_iterators(cls):
    vectors = [make(cls, i, -i) for i in range(30)]
    iterators = [iter(v) for v in vectors]
    for i, it in enumerate(iterators):
        assert next(it) == i
    del vectors
    for i, it in enumerate(iterators):
        assert list(it) == [-i] + [0] * (SIZE[cls] - 2)
    # Released iterators are reused, each starting afresh.
    for _ in range(20):
        assert list(iter(make(cls, 1))) == [1] + [0] * (SIZE[cls] - 1)


@all_classes
def test_iterator_has_no_text_form_hash_or_equality_of_its_own(cls):
    icls = ITERATORS[cls]
    a, b = icls(), icls()
    assert a != b and a == a
    assert hash(a) != hash(b) or a is b
    assert repr(a).startswith(f"<pelvor._pelvor._{cls.__name__}iterator object at")
    assert icls.__doc__ == f"Internal iterator class for {cls.__name__}."
    assert "index" not in dir(a)


@all_classes
def test_iterator_methods_have_no_docstrings(cls):
    icls = ITERATORS[cls]
    methods = [k for k in vars(icls) if k in ("__next__", "__length_hint__", "__reduce__", "__setstate__")]
    assert methods == ["__next__", "__length_hint__", "__reduce__", "__setstate__"]
    for name in methods:
        assert getattr(icls, name).__doc__ is None, name
