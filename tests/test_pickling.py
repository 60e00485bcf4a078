"""Pickle format of all classes: reduction, reconstructors and __setstate__."""

import collections
import copy
import math
import pickle
import struct
import sys

import pytest
from hypothesis import given, strategies as st

import pelvor._pelvor as m
from support import CHECKSUMS, INT_COMPONENT_CLASSES, STATE_FIELDS, run_python, tb_names


class Info:
    def __init__(self, cls):
        self.name = cls.__name__
        self.cls = cls
        self.fields = STATE_FIELDS[cls].split()
        # "f" float and "i" int components, "s" the iterators' signed 16-bit index
        component = "i" if cls in INT_COMPONENT_CLASSES else "f"
        self.kinds = ["s" if f == "index" else component for f in self.fields]
        self.reconstructor = getattr(m, "__pyx_unpickle_" + self.name)
        self.checksums = CHECKSUMS[cls]

    def __repr__(self):
        return self.name


INFOS = [Info(cls) for cls in STATE_FIELDS]
BY_NAME = {info.name: info for info in INFOS}
each_class = pytest.mark.parametrize("info", INFOS, ids=str)

ZERO = {"f": 0.0, "i": 0, "s": 0}


def state_of(obj):
    return obj.__reduce__()[1][2]


def make(info, state):
    obj = info.cls.__new__(info.cls)
    obj.__setstate__(state)
    return obj


def same(a, b):
    """Equal values of the same type; NaN equals NaN and zeros keep their sign."""
    if type(a) is not type(b):
        return False
    if isinstance(a, float):
        if math.isnan(a) or math.isnan(b):
            return math.isnan(a) and math.isnan(b)
        return a == b and math.copysign(1.0, a) == math.copysign(1.0, b)
    return a == b


def same_state(a, b):
    return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))


def sample_state(info):
    """A state that exercises every field with a distinct, awkward value."""
    values = {
        "f": [-0.0, 1.5, math.inf, -math.inf, 1e-310, -2.5e300, 0.1, 7.0, -3.25, 1e22, 2.0**-1074, 5.5],
        "i": [-(2**63), 2**63 - 1, -1, 0, 3, 12345678901234, -7, 9, 11, 13, 17, 19],
        "s": [-32768],
    }
    state, used = [], {"f": 0, "i": 0, "s": 0}
    for kind in info.kinds:
        state.append(values[kind][used[kind]])
        used[kind] += 1
    return tuple(state)


# --- set-up and module functions -------------------------------------------


@each_class
def test_class_dict_holds_both_methods_under_their_names_only(info):
    own = vars(info.cls)
    assert "__reduce__" in own and "__setstate__" in own
    assert "__reduce_ex__" not in own and "__getstate__" not in own
    assert info.cls.__reduce_ex__ is object.__reduce_ex__
    # the methods are not reachable under any other name of the class dict
    others = [k for k, v in own.items() if v is own["__reduce__"] or v is own["__setstate__"]]
    assert sorted(others) == ["__reduce__", "__setstate__"]
    assert own["__reduce__"].__doc__ is None and own["__setstate__"].__doc__ is None


def test_reconstructors_are_named_after_their_class():
    for info in INFOS:
        assert info.reconstructor.__name__ == "__pyx_unpickle_" + info.name
        assert info.reconstructor.__module__ == "pelvor._pelvor"
    assert m.__pyx_unpickle__Vec2iterator.__name__ == "__pyx_unpickle__Vec2iterator"


def test_classes_with_the_same_field_names_share_checksums():
    assert BY_NAME["Vec2"].checksums == BY_NAME["Vec2i"].checksums
    assert BY_NAME["_Vec4iterator"].checksums == BY_NAME["_Vec4iiterator"].checksums
    assert len({info.checksums for info in INFOS}) == 8
    # the SHA-256 prefix of "x y z" starts with two zeros
    assert BY_NAME["Vec3"].checksums[0] == 0xD9BF1 == 891889


# --- reduction ---------------------------------------------------------------


@each_class
def test_reduce_of_a_new_object(info):
    fn, args = info.cls.__new__(info.cls).__reduce__()
    assert fn is info.reconstructor
    assert args[0] is info.cls
    assert type(args[1]) is int and args[1] == info.checksums[0]
    assert same_state(args[2], tuple(ZERO[k] for k in info.kinds))


@each_class
def test_reduce_writes_the_state_in_alphabetical_field_order(info):
    state = sample_state(info)
    obj = make(info, state)
    assert same_state(state_of(obj), state)
    # each call builds a new value and leaves the object alone
    assert obj.__reduce__() is not obj.__reduce__()
    assert same_state(state_of(obj), state)


def test_vec4_state_starts_with_w():
    v = m.__pyx_unpickle_Vec4(m.Vec4, 98188770, (4.0, 1.0, 2.0, 3.0))
    assert v.__reduce__()[1] == (m.Vec4, 98188770, (4.0, 1.0, 2.0, 3.0))


@pytest.mark.parametrize(
    "args,message",
    [
        ((0,), "__reduce__() takes exactly 0 positional arguments (1 given)"),
        ((0, 1), "__reduce__() takes exactly 0 positional arguments (2 given)"),
    ],
)
def test_reduce_refuses_positional_arguments(args, message):
    v = m.Vec2.__new__(m.Vec2)
    with pytest.raises(TypeError) as info:
        v.__reduce__(*args)
    assert str(info.value) == message
    assert tb_names(info.value, own=True, files=True) == []


def test_reduce_refuses_keywords():
    v = m.Transform2D.__new__(m.Transform2D)
    with pytest.raises(TypeError, match=r"^__reduce__\(\) got an unexpected keyword argument 'protocol'$"):
        v.__reduce__(protocol=2)
    # the count comes first
    with pytest.raises(TypeError, match=r"takes exactly 0 positional arguments \(1 given\)"):
        v.__reduce__(1, protocol=2)


@pytest.fixture
def module_attr():
    """Rebinds or deletes module (or builtins) attributes for one test."""
    import builtins

    saved = []

    def change(target, name, value=None, delete=False):
        saved.append((target, name, vars(target).get(name, saved), name in vars(target)))
        if delete:
            delattr(target, name)
        else:
            setattr(target, name, value)

    yield change
    for target, name, old, present in reversed(saved):
        if present:
            setattr(target, name, old)
        elif name in vars(target):
            delattr(target, name)
    assert "__pyx_unpickle_Vec2" not in vars(builtins)


def test_reduce_looks_the_reconstructor_up_at_every_call(module_attr):
    import builtins

    v = m.Vec2.__new__(m.Vec2)
    original = m.__pyx_unpickle_Vec2
    assert v.__reduce__()[0] is original
    marker = object()
    module_attr(m, "__pyx_unpickle_Vec2", marker)
    assert v.__reduce__()[0] is marker
    module_attr(m, "__pyx_unpickle_Vec2", delete=True)
    with pytest.raises(NameError) as info:
        v.__reduce__()
    assert str(info.value) == "name '__pyx_unpickle_Vec2' is not defined"
    assert tb_names(info.value, own=True, files=True) == [("pelvor._pelvor.Vec2.__reduce__", "<stringsource>")]
    # then the builtins are asked
    module_attr(builtins, "__pyx_unpickle_Vec2", marker)
    assert v.__reduce__()[0] is marker
    module_attr(m, "__pyx_unpickle_Vec2", original)
    assert v.__reduce__()[0] is original
    # other classes never looked at that name
    assert m.Vec2i.__new__(m.Vec2i).__reduce__()[0] is m.__pyx_unpickle_Vec2i


# --- round trips -----------------------------------------------------------


def find_globals(data):
    seen = []

    class Recorder(pickle.Unpickler):
        def find_class(self, module, name):
            seen.append((module, name))
            return super().find_class(module, name)

    import io

    obj = Recorder(io.BytesIO(data)).load()
    return obj, seen


@each_class
@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_pickle_round_trip(info, protocol):
    state = sample_state(info)
    obj = make(info, state)
    data = pickle.dumps(obj, protocol)
    back, seen = find_globals(data)
    assert type(back) is info.cls and back is not obj
    assert same_state(state_of(back), state)
    assert seen == [("pelvor._pelvor", "__pyx_unpickle_" + info.name), ("pelvor._pelvor", info.name)]


@pytest.mark.parametrize("info", [info for info in INFOS if "f" in info.kinds], ids=str)
def test_nan_survives_a_round_trip(info):
    state = tuple(math.nan if k == "f" else 1 for k in info.kinds)
    back = pickle.loads(pickle.dumps(make(info, state)))
    assert same_state(state_of(back), state)


@each_class
@pytest.mark.parametrize("copier", [copy.copy, copy.deepcopy])
def test_copy_and_deepcopy(info, copier):
    state = sample_state(info)
    obj = make(info, state)
    dup = copier(obj)
    assert type(dup) is info.cls and dup is not obj
    assert same_state(state_of(dup), state)
    # the copy is independent of the original
    dup.__setstate__(tuple(ZERO[k] for k in info.kinds))
    assert same_state(state_of(obj), state)


def test_deepcopy_of_a_container_keeps_shared_objects_shared():
    v = make(BY_NAME["Vec3"], (1.0, 2.0, 3.0))
    a, b = copy.deepcopy([v, v])
    assert a is b and a is not v


def test_exact_pickle_stream_of_a_vector():
    v = m.__pyx_unpickle_Vec2(m.Vec2, 143129834, (1.5, -2.0))
    assert pickle.dumps(v, 0) == (
        b"cpelvor._pelvor\n__pyx_unpickle_Vec2\np0\n(cpelvor._pelvor\nVec2\np1\n"
        b"I143129834\n(F1.5\nF-2.0\ntp2\ntp3\nRp4\n."
    )
    assert pickle.dumps(v, 2) == (
        b"\x80\x02cpelvor._pelvor\n__pyx_unpickle_Vec2\nq\x00cpelvor._pelvor\nVec2\nq\x01J\xea\xfc\x87\x08"
        + b"G" + struct.pack(">d", 1.5) + b"G" + struct.pack(">d", -2.0)
        + b"\x86q\x02\x87q\x03Rq\x04."
    )


# --- reconstructors ------------------------------------------------------------


@each_class
@pytest.mark.parametrize("digest", [0, 1, 2], ids=["sha256", "sha1", "md5"])
def test_reconstructor_accepts_its_three_checksums(info, digest):
    state = sample_state(info)
    obj = info.reconstructor(info.cls, info.checksums[digest], state)
    assert type(obj) is info.cls
    assert same_state(state_of(obj), state)


@each_class
def test_state_none_gives_a_zero_object(info):
    obj = info.reconstructor(info.cls, info.checksums[0], None)
    assert same_state(state_of(obj), tuple(ZERO[k] for k in info.kinds))


def refusal_text(info, value):
    sha256, sha1, md5 = info.checksums
    return (
        f"Incompatible checksums (0x%x vs (0x{sha256:07x}, 0x{sha1:07x}, 0x{md5:07x}) = ({', '.join(info.fields)}))"
        % value
    )


@each_class
@pytest.mark.parametrize("checksum", [1, -1, 0xABC, 2**31 - 1, -(2**31)])
def test_foreign_checksum_is_refused(info, checksum):
    with pytest.raises(pickle.PickleError) as exc:
        info.reconstructor(info.cls, checksum, None)
    assert type(exc.value) is pickle.PickleError
    assert str(exc.value) == refusal_text(info, checksum)
    assert tb_names(exc.value, own=True, files=True) == [
        ("pelvor._pelvor.__pyx_unpickle_" + info.name, "<stringsource>")
    ]


def test_refusal_texts_read_as_written():
    assert str(pytest.raises(pickle.PickleError, m.__pyx_unpickle_Vec3i, m.Vec3i, 1, None).value) == (
        "Incompatible checksums (0x1 vs (0x00d9bf1, 0xa8641f1, 0xa0971f3) = (x, y, z))"
    )
    assert str(pytest.raises(pickle.PickleError, m.__pyx_unpickle_Vec2, m.Vec2, -1, None).value) == (
        "Incompatible checksums (0x-1 vs (0x887fcea, 0x73dec59, 0xc8d1ae9) = (x, y))"
    )
    assert str(pytest.raises(pickle.PickleError, m.__pyx_unpickle_Transform3D, m.Transform3D, 255, ()).value) == (
        "Incompatible checksums (0xff vs (0x85e46da, 0x250495e, 0x1f20a20) = "
        "(ox, oy, oz, xx, xy, xz, yx, yy, yz, zx, zy, zz))"
    )


def test_refusal_imports_pickle_at_the_time_of_the_call(monkeypatch):
    class Custom(Exception):
        pass

    monkeypatch.setattr(pickle, "PickleError", Custom)
    with pytest.raises(Custom, match=r"^Incompatible checksums \(0x2 vs"):
        m.__pyx_unpickle_Vec2(m.Vec2, 2, None)
    monkeypatch.delattr(pickle, "PickleError")
    with pytest.raises(ImportError) as info:
        m.__pyx_unpickle_Vec2(m.Vec2, 2, None)
    assert str(info.value) == "cannot import name PickleError"
    monkeypatch.setitem(sys.modules, "pickle", None)
    with pytest.raises(ImportError, match="pickle"):
        m.__pyx_unpickle_Vec2(m.Vec2, 2, None)
    # an accepted checksum never needs pickle
    assert state_of(m.__pyx_unpickle_Vec2(m.Vec2, 143129834, (1, 2))) == (1.0, 2.0)


def test_checksum_of_another_field_set_is_refused():
    with pytest.raises(pickle.PickleError):
        m.__pyx_unpickle_Vec3(m.Vec3, 143129834, None)
    with pytest.raises(pickle.PickleError):
        m.__pyx_unpickle__Vec2iterator(m._Vec2iterator, 143129834, None)


def test_checksum_is_refused_before_type_and_state_are_looked_at():
    with pytest.raises(pickle.PickleError):
        m.__pyx_unpickle_Vec2(42, 1, "not a state")


# The interpreter's refusal of an int that does not fit the 32-bit conversion.
LONG_OVERFLOW = "Python int too large to convert to C long"


class IntLike:
    def __init__(self, value):
        self.value = value

    def __int__(self):
        return self.value


class IndexOnly:
    def __index__(self):
        return 143129834


class FloatLike:
    def __init__(self, value):
        self.value = value

    def __float__(self):
        return self.value


class Boom:
    def __float__(self):
        raise RuntimeError("boom")

    def __int__(self):
        raise RuntimeError("boom")


@pytest.mark.parametrize(
    "checksum",
    [143129834.7, IntLike(143129834), 0x73DEC59, 0xC8D1AE9],
    ids=["float", "__int__", "sha1", "md5"],
)
def test_checksum_goes_through_int(checksum):
    v = m.__pyx_unpickle_Vec2i(m.Vec2i, checksum, (4, 5))
    assert state_of(v) == (4, 5)


@pytest.mark.parametrize(
    "checksum,error,message",
    [
        ("143129834", TypeError, "an integer is required"),
        (None, TypeError, "an integer is required"),
        (IndexOnly(), TypeError, "an integer is required"),  # __index__ is not consulted
        (IntLike(1.5), TypeError, "__int__ returned non-int (type float)"),
        (Boom(), RuntimeError, "boom"),
        (2**31, OverflowError, LONG_OVERFLOW),
        (-(2**31) - 1, OverflowError, LONG_OVERFLOW),
        (2**64 + 143129834, OverflowError, LONG_OVERFLOW),
        (math.nan, ValueError, None),
        (math.inf, OverflowError, None),
    ],
)
def test_checksum_that_is_no_32_bit_integer(checksum, error, message):
    with pytest.raises(error) as info:
        m.__pyx_unpickle_Vec2(m.Vec2, checksum, "never looked at")
    assert type(info.value) is error
    if message:
        assert str(info.value) == message
    assert tb_names(info.value, own=True, files=True) == [("pelvor._pelvor.__pyx_unpickle_Vec2", "<stringsource>")]


def test_checksum_int_subclass_is_read_without_calling_it():
    class Stubborn(int):
        def __int__(self):
            raise AssertionError("not to be called")

        __index__ = __int__

    assert state_of(m.__pyx_unpickle_Vec2(m.Vec2, Stubborn(143129834), (1, 2))) == (1.0, 2.0)
    assert state_of(m.__pyx_unpickle_Vec2i(m.Vec2i, 143129834, (Stubborn(-3), Stubborn(2**63 - 1)))) == (-3, 2**63 - 1)


def test_checksum_int_subclass_result_warns():
    class Sub(int):
        pass

    with pytest.warns(DeprecationWarning, match=r"__int__ returned non-int \(type Sub\)"):
        v = m.__pyx_unpickle_Vec2(m.Vec2, IntLike(Sub(143129834)), (1, 2))
    assert state_of(v) == (1.0, 2.0)


@pytest.mark.parametrize("bad_type", [m.Vec3, m.Vec2i, 1, None, type, object])
def test_reconstructor_refuses_another_type(bad_type):
    with pytest.raises(TypeError) as info:
        m.__pyx_unpickle_Vec2(bad_type, 143129834, (1.0, 2.0))
    # the interpreter's own refusal of Vec2.__new__
    with pytest.raises(TypeError) as direct:
        m.Vec2.__new__(bad_type)
    assert str(info.value) == str(direct.value)


@pytest.mark.parametrize(
    "state,type_name",
    [
        ([1.0, 2.0], "list"),
        (collections.namedtuple("P", "x y")(1.0, 2.0), "P"),
        ("xy", "str"),
        ({0: 1.0, 1: 2.0}, "dict"),
    ],
)
def test_reconstructor_refuses_a_state_that_is_no_exact_tuple(state, type_name):
    with pytest.raises(TypeError) as info:
        m.__pyx_unpickle_Vec2(m.Vec2, 143129834, state)
    assert str(info.value) == f"Expected tuple, got {type_name}"
    assert tb_names(info.value, own=True, files=True) == [("pelvor._pelvor.__pyx_unpickle_Vec2", "<stringsource>")]


def test_reconstructor_ignores_extra_items_and_does_not_run_init():
    v = m.__pyx_unpickle_Vec2(m.Vec2, 143129834, (1.0, 2.0, 3.0, "ignored"))
    assert state_of(v) == (1.0, 2.0)
    t = m.__pyx_unpickle_Transform2D(m.Transform2D, 129829867, None)
    assert state_of(t) == (0.0,) * 6  # not the identity


def test_reconstructor_converts_items_by_field_kind():
    vi = m.__pyx_unpickle_Vec2i(m.Vec2i, 143129834, (1.9, -2.9))
    assert state_of(vi) == (1, -2)
    vi = m.__pyx_unpickle_Vec3i(m.Vec3i, 891889, (True, IntLike(-5), 2**63 - 1))
    assert state_of(vi) == (1, -5, 2**63 - 1)
    vf = m.__pyx_unpickle_Vec3(m.Vec3, 891889, (True, FloatLike(0.25), 2**53 + 1))
    assert state_of(vf) == (1.0, 0.25, float(2**53 + 1))
    # float conversion accepts __index__, integer conversion does not
    vf = m.__pyx_unpickle_Vec2(m.Vec2, 143129834, (IndexOnly(), 0))
    assert state_of(vf) == (143129834.0, 0.0)
    with pytest.raises(TypeError, match="^an integer is required$"):
        m.__pyx_unpickle_Vec2i(m.Vec2i, 143129834, (IndexOnly(), 0))


@pytest.mark.parametrize(
    "index,error,message",
    [
        (32767, None, None),
        (-32768, None, None),
        (32768, OverflowError, "value too large to convert to short"),
        (-32769, OverflowError, "value too large to convert to short"),
        (40000, OverflowError, "value too large to convert to short"),
        (2**31, OverflowError, LONG_OVERFLOW),  # beyond 32 bits: the interpreter's refusal
        (2**40, OverflowError, LONG_OVERFLOW),
        (2**80, OverflowError, LONG_OVERFLOW),
        (7.9, None, None),
        ("1", TypeError, "an integer is required"),
    ],
)
def test_iterator_index_is_a_16_bit_integer(index, error, message):
    rebuild = lambda: m.__pyx_unpickle__Vec2iterator(m._Vec2iterator, 18673557, (index, 1.0, 2.0))  # noqa: E731
    if error is None:
        assert state_of(rebuild()) == (int(index), 1.0, 2.0)
        return
    with pytest.raises(error) as info:
        rebuild()
    if message:
        assert str(info.value) == message
    assert tb_names(info.value, own=True, files=True) == [
        ("pelvor._pelvor.__pyx_unpickle__Vec2iterator", "<stringsource>"),
        ("pelvor._pelvor.__pyx_unpickle__Vec2iterator__set_state", "<stringsource>"),
    ]


@pytest.mark.parametrize(
    "call,message",
    [
        (lambda f: f(), "__pyx_unpickle_Vec2() takes exactly 3 positional arguments (0 given)"),
        (lambda f: f(m.Vec2, 143129834), "__pyx_unpickle_Vec2() takes exactly 3 positional arguments (2 given)"),
        (lambda f: f(m.Vec2, 1, None, 4), "__pyx_unpickle_Vec2() takes exactly 3 positional arguments (4 given)"),
        (lambda f: f(m.Vec2, __pyx_state=None), "__pyx_unpickle_Vec2() takes exactly 3 positional arguments (1 given)"),
        (
            lambda f: f(__pyx_type=m.Vec2, __pyx_state=None),
            "__pyx_unpickle_Vec2() takes exactly 3 positional arguments (1 given)",
        ),
        (lambda f: f(m.Vec2, 1, None, bad=1), "__pyx_unpickle_Vec2() got an unexpected keyword argument 'bad'"),
        # with keywords, a missing argument is reported before an unknown or repeated keyword
        (lambda f: f(m.Vec2, bad=1), "__pyx_unpickle_Vec2() takes exactly 3 positional arguments (1 given)"),
        (
            lambda f: f(m.Vec2, 1, __pyx_type=m.Vec2),
            "__pyx_unpickle_Vec2() takes exactly 3 positional arguments (2 given)",
        ),
        (
            lambda f: f(__pyx_checksum=1, __pyx_state=None, bad=1),
            "__pyx_unpickle_Vec2() takes exactly 3 positional arguments (0 given)",
        ),
        (
            lambda f: f(__pyx_state=None, __pyx_type=m.Vec2, __pyx_checksum=1, bad=1),
            "__pyx_unpickle_Vec2() got an unexpected keyword argument 'bad'",
        ),
        (
            lambda f: f(m.Vec2, 1, None, __pyx_type=m.Vec2),
            "__pyx_unpickle_Vec2() got multiple values for keyword argument '__pyx_type'",
        ),
    ],
)
def test_reconstructor_argument_errors(call, message):
    with pytest.raises(TypeError) as info:
        call(m.__pyx_unpickle_Vec2)
    assert str(info.value) == message
    assert tb_names(info.value, own=True, files=True) == [("pelvor._pelvor.__pyx_unpickle_Vec2", "<stringsource>")]


def test_reconstructor_takes_keywords():
    v = m.__pyx_unpickle_Vec2(__pyx_state=(1.0, 2.0), __pyx_checksum=143129834, __pyx_type=m.Vec2)
    assert state_of(v) == (1.0, 2.0)
    v = m.__pyx_unpickle_Vec2(m.Vec2, __pyx_checksum=0x73DEC59, __pyx_state=(3.0, 4.0))
    assert state_of(v) == (3.0, 4.0)


# --- __setstate__ and the all-or-nothing restore ---------------------------------


@each_class
def test_setstate_writes_every_field_and_returns_none(info):
    obj = info.cls.__new__(info.cls)
    state = sample_state(info)
    assert obj.__setstate__(state) is None
    assert same_state(state_of(obj), state)
    assert obj.__setstate__(__pyx_state=tuple(ZERO[k] for k in info.kinds)) is None
    assert same_state(state_of(obj), tuple(ZERO[k] for k in info.kinds))


@each_class
def test_short_state_changes_nothing(info):
    state = sample_state(info)
    obj = make(info, state)
    for size in range(len(info.fields)):
        short = tuple(ZERO[k] for k in info.kinds[:size])
        with pytest.raises(IndexError) as exc:
            obj.__setstate__(short)
        assert str(exc.value) == "tuple index out of range"
        assert same_state(state_of(obj), state)
        with pytest.raises(IndexError, match="^tuple index out of range$"):
            info.reconstructor(info.cls, info.checksums[0], short)
    assert tb_names(exc.value, own=True, files=True) == [
        (f"pelvor._pelvor.{info.name}.__setstate__", "<stringsource>"),
        (f"pelvor._pelvor.__pyx_unpickle_{info.name}__set_state", "<stringsource>"),
    ]


@each_class
def test_failed_item_changes_nothing(info):
    state = sample_state(info)
    obj = make(info, state)
    for k in range(len(info.fields)):
        # valid items everywhere but at k, which fails to convert
        bad = list(ZERO[kind] for kind in info.kinds)
        bad[k] = "bad"
        with pytest.raises(TypeError):
            obj.__setstate__(tuple(bad))
        assert same_state(state_of(obj), state)
        bad[k] = Boom()
        with pytest.raises(RuntimeError, match="boom"):
            obj.__setstate__(tuple(bad))
        assert same_state(state_of(obj), state)


def test_first_failing_item_decides_the_error():
    v = make(BY_NAME["Vec2"], (1.0, 2.0))
    with pytest.raises(TypeError, match="must be real number, not str"):
        v.__setstate__(("a",))  # the conversion error comes before the missing item
    with pytest.raises(TypeError, match="must be real number, not str"):
        v.__setstate__((5.0, "a"))
    assert state_of(v) == (1.0, 2.0)


@pytest.mark.parametrize(
    "call,error,message",
    [
        (lambda v: v.__setstate__(None), TypeError, "'NoneType' object is not subscriptable"),
        (lambda v: v.__setstate__([3.0, 4.0]), TypeError, "Expected tuple, got list"),
        (lambda v: v.__setstate__(collections.namedtuple("Q", "x y")(3, 4)), TypeError, "Expected tuple, got Q"),
        (lambda v: v.__setstate__(), TypeError, "__setstate__() takes exactly 1 positional argument (0 given)"),
        (lambda v: v.__setstate__((3.0, 4.0), 1), TypeError, "__setstate__() takes exactly 1 positional argument (2 given)"),
        (lambda v: v.__setstate__((3.0, 4.0), state=1), TypeError, "__setstate__() got an unexpected keyword argument 'state'"),
        # with keywords, the missing argument is reported before an unknown keyword
        (lambda v: v.__setstate__(state=(3.0, 4.0)), TypeError, "__setstate__() takes exactly 1 positional argument (0 given)"),
        (
            lambda v: v.__setstate__((3.0, 4.0), __pyx_state=(3.0, 4.0)),
            TypeError,
            "__setstate__() got multiple values for keyword argument '__pyx_state'",
        ),
    ],
)
def test_setstate_errors_leave_the_object_unchanged(call, error, message):
    v = make(BY_NAME["Vec2"], (1.0, 2.0))
    with pytest.raises(error) as info:
        call(v)
    assert str(info.value) == message
    assert state_of(v) == (1.0, 2.0)
    entries = tb_names(info.value, own=True, files=True)
    assert entries[0] == ("pelvor._pelvor.Vec2.__setstate__", "<stringsource>")
    if message.startswith("'NoneType'"):
        assert entries[1:] == [("pelvor._pelvor.__pyx_unpickle_Vec2__set_state", "<stringsource>")]
    else:
        assert entries[1:] == []


def test_setstate_ignores_checksums_and_extra_items():
    t = m.Transform2D.__new__(m.Transform2D)
    t.__setstate__((1, 2, 3, 4, 5, 6, 7, 8))
    assert state_of(t) == (1.0, 2.0, 3.0, 4.0, 5.0, 6.0)


def test_restore_survives_an_item_that_rewrites_the_object():
    """An item whose conversion changes the object itself: the restore wins."""
    v = make(BY_NAME["Vec2"], (1.0, 2.0))

    class Meddler:
        def __float__(self):
            v.__setstate__((100.0, 200.0))
            return 7.0

    v.__setstate__((Meddler(), 8.0))
    assert state_of(v) == (7.0, 8.0)


def test_failed_reconstruction_releases_its_object():
    # The object made for a failing restore goes back to the free list at once:
    # the next allocation takes it again.
    for state in [(1.0, 2.0, "z"), [1.0, 2.0, 3.0], (1.0,)]:
        a = m.Vec3.__new__(m.Vec3)
        address = id(a)
        del a
        with pytest.raises((TypeError, IndexError)):
            m.__pyx_unpickle_Vec3(m.Vec3, 891889, state)
        b = m.Vec3.__new__(m.Vec3)
        assert id(b) == address
        assert state_of(b) == (0.0, 0.0, 0.0)
        del b


# --- objects of the other parts of the module ------------------------------------


def test_reduce_of_constructed_objects():
    assert m.Vec2(1.5, -2.0).__reduce__() == (m.__pyx_unpickle_Vec2, (m.Vec2, 143129834, (1.5, -2.0)))
    assert m.Vec3i(1, -2, 3).__reduce__() == (m.__pyx_unpickle_Vec3i, (m.Vec3i, 891889, (1, -2, 3)))
    assert m.Vec2i(1, 2).__reduce__()[1][1] == m.Vec2(1, 2).__reduce__()[1][1] == 143129834
    assert m.Vec4(1, 2, 3, 4).__reduce__()[1][2] == (4.0, 1.0, 2.0, 3.0)
    assert m.Vec4i(1, 2, 3, 4).__reduce__()[1][2] == (4, 1, 2, 3)
    assert m.Transform2D().__reduce__()[1] == (m.Transform2D, 129829867, (0.0, 0.0, 1.0, 0.0, 0.0, 1.0))
    assert m.Transform3D().__reduce__()[1][2] == (0.0,) * 3 + (1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0)
    t = m.Transform2D(1, 2, 3, 4, 5, 6)  # xx, xy, yx, yy, ox, oy
    assert t.__reduce__()[1][2] == (5.0, 6.0, 1.0, 2.0, 3.0, 4.0)


CONSTRUCTED = [
    lambda: m.Vec2(1.5, -2.0),
    lambda: m.Vec3(-0.0, 1e300, -7.25),
    lambda: m.Vec4(1, 2, 3, 4),
    lambda: m.Vec2i(-(2**63), 2**63 - 1),
    lambda: m.Vec3i(1, -2, 3),
    lambda: m.Vec4i(4, 3, 2, 1),
    lambda: m.Transform2D(1, 2, 3, 4, 5, 6),
    lambda: m.Transform3D(*range(1, 13)),
]


@pytest.mark.parametrize("build", CONSTRUCTED, ids=[f().__class__.__name__ for f in CONSTRUCTED])
@pytest.mark.parametrize("protocol", range(pickle.HIGHEST_PROTOCOL + 1))
def test_round_trip_compares_equal(build, protocol):
    obj = build()
    back = pickle.loads(pickle.dumps(obj, protocol))
    assert type(back) is type(obj) and back == obj and repr(back) == repr(obj)
    assert copy.copy(obj) == obj and copy.deepcopy(obj) == obj


def test_extended_precision_leaves_rounded_to_double():
    v = m.Vec3(1, 0, 0) / 3
    state = v.__reduce__()[1][2]
    assert state == (1 / 3, 0.0, 0.0)
    back = pickle.loads(pickle.dumps(v))
    assert repr(back) == repr(v)
    assert back != v  # the extra bits of x are gone
    assert (m.Vec2(1e308, 0) * 10).__reduce__()[1][2] == (math.inf, 0.0)
    assert (m.Vec2(-1e308, 0) * 10).__reduce__()[1][2] == (-math.inf, 0.0)


def test_setstate_then_compare():
    v = m.Vec2(1, 2)
    assert v.__setstate__((3.0, 4.0)) is None and v == m.Vec2(3, 4)
    v.__setstate__(__pyx_state=(5, 6))
    assert v == m.Vec2(5, 6)


ITERATED = [
    (lambda: m.Vec2(1.5, 2.5), [1.5, 2.5]),
    (lambda: m.Vec3(1, 2, 3), [1.0, 2.0, 3.0]),
    (lambda: m.Vec4(1, 2, 3, 4), [1.0, 2.0, 3.0, 4.0]),
    (lambda: m.Vec2i(-1, 7), [-1, 7]),
    (lambda: m.Vec3i(1, 2, 3), [1, 2, 3]),
    (lambda: m.Vec4i(5, 6, 7, 8), [5, 6, 7, 8]),
]


@pytest.mark.parametrize("build,items", ITERATED, ids=["Vec2", "Vec3", "Vec4", "Vec2i", "Vec3i", "Vec4i"])
def test_iterator_round_trip_at_every_position(build, items):
    it = iter(build())
    for taken in range(len(items) + 1):
        state = it.__reduce__()[1][2]
        assert state[0] == taken
        # the state holds the components in alphabetical order: w first
        components = items[-1:] + items[:-1] if len(items) == 4 else items
        assert list(state[1:]) == components
        for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
            assert list(pickle.loads(pickle.dumps(it, protocol))) == items[taken:]
        assert list(copy.copy(it)) == items[taken:]
        if taken < len(items):
            assert next(it) == items[taken]


def test_iterator_reductions_read_as_written():
    it = iter(m.Vec3i(1, 2, 3))
    next(it)
    assert it.__reduce__() == (m.__pyx_unpickle__Vec3iiterator, (m._Vec3iiterator, 236313272, (1, 1, 2, 3)))
    it = iter(m.Vec2(1, 2))
    list(it)
    assert it.__reduce__()[1][2] == (2, 1.0, 2.0)


@pytest.mark.parametrize("info", [info for info in INFOS if "s" in info.kinds], ids=str)
@pytest.mark.parametrize("index", [-32768, -1, "n", 5, 32767])
def test_restored_index_out_of_range_yields_nothing(info, index):
    n = len(info.fields) - 1
    index = n if index == "n" else index
    state = (index,) + tuple(range(1, n + 1))
    for it in (info.reconstructor(info.cls, info.checksums[0], state), make(info, state)):
        assert list(it) == []
        assert it.__reduce__()[1][2][0] == index  # kept as restored
        with pytest.raises(StopIteration):
            next(it)


def test_restored_index_inside_the_range_resumes_there():
    it = m.__pyx_unpickle__Vec2iterator(m._Vec2iterator, 18673557, (1, 1.0, 2.0))
    assert list(it) == [2.0]
    it = m.__pyx_unpickle__Vec2iterator(m._Vec2iterator, 18673557, (5, 1.0, 2.0))
    assert list(it) == []
    it = m.__pyx_unpickle__Vec4iiterator(m._Vec4iiterator, 149243497, (0, 4, 1, 2, 3))
    assert list(it) == [1, 2, 3, 4]


# --- random states -----------------------------------------------------------------


class IntReturns:
    """__int__ returning an arbitrary object; __float__ too."""

    def __init__(self, value):
        self.value = value

    def __int__(self):
        return self.value

    def __float__(self):
        return self.value

    def __repr__(self):
        return f"IntReturns({self.value!r})"


plain_items = st.one_of(
    st.floats(allow_nan=True, allow_infinity=True),
    st.integers(min_value=-(2**70), max_value=2**70),
    st.sampled_from([0, 1, -1, 2**15, -(2**15) - 1, 2**63, -(2**63) - 1, 2**1030, True, False]),
    st.text(max_size=2),
    st.none(),
    st.just(()),
)
items = st.one_of(plain_items, plain_items.map(IntReturns), st.builds(Boom))


def expect_item(item, kind):
    """(value, None) or (None, exception type) for one state item."""
    if kind == "f":
        if isinstance(item, str):
            return None, TypeError
        try:
            return float(item), None
        except Exception as exc:  # noqa: BLE001
            return None, type(exc)
    if isinstance(item, int):
        value = int(item)
    else:
        method = getattr(type(item), "__int__", None)
        if method is None:
            return None, TypeError
        try:
            value = method(item)
        except Exception as exc:  # noqa: BLE001
            return None, type(exc)
        if not isinstance(value, int):
            return None, TypeError
        value = int(value)
    bits = 16 if kind == "s" else 64
    if not -(2 ** (bits - 1)) <= value < 2 ** (bits - 1):
        return None, OverflowError
    return value, None


def expect_restore(info, state):
    """The state an object ends with, or the exception type a restore raises."""
    if state is None:
        return None, TypeError
    if type(state) is not tuple:
        return None, TypeError
    values = []
    for k, kind in enumerate(info.kinds):
        if k >= len(state):
            return None, IndexError
        value, error = expect_item(state[k], kind)
        if error:
            return None, error
        values.append(value)
    return tuple(values), None


states = st.one_of(
    st.lists(items, max_size=14).map(tuple),
    st.lists(items, max_size=3),
    st.none(),
    items,
)
checksums = st.one_of(
    st.sampled_from([c for info in INFOS for c in info.checksums]),
    st.integers(min_value=-(2**40), max_value=2**40),
    st.floats(),
    st.text(max_size=2),
)


def valid_item(kind):
    if kind == "f":
        return st.one_of(st.floats(), st.integers(-(2**60), 2**60), st.builds(FloatLike, st.floats()))
    if kind == "i":
        return st.one_of(st.integers(-(2**63), 2**63 - 1), st.floats(-1e18, 1e18), st.booleans())
    return st.integers(-(2**15), 2**15 - 1)


@st.composite
def class_and_state(draw):
    """A class and a state for it: mostly well-formed, sometimes with one item spoilt, or anything."""
    info = draw(st.sampled_from(INFOS))
    if draw(st.integers(0, 2)):
        state = tuple(draw(valid_item(k)) for k in info.kinds) + tuple(draw(st.lists(items, max_size=2)))
        if draw(st.booleans()):
            i = draw(st.integers(0, len(state) - 1))
            state = state[:i] + (draw(items),) + state[i + 1 :]
    else:
        state = draw(states)
    return info, state


# The random states include objects whose __int__ returns a bool (deprecated, still used).
@pytest.mark.filterwarnings("ignore:__int__ returned non-int:DeprecationWarning")
@given(case=class_and_state())
def test_random_state_through_setstate(case):
    info, state = case
    before = sample_state(info)
    obj = make(info, before)
    expected, error = expect_restore(info, state)
    if error:
        with pytest.raises(error) as exc:
            obj.__setstate__(state)
        assert type(exc.value) is error
        assert same_state(state_of(obj), before)
    else:
        assert obj.__setstate__(state) is None
        assert same_state(state_of(obj), expected)


@pytest.mark.filterwarnings("ignore:__int__ returned non-int:DeprecationWarning")
@given(case=class_and_state(), data=st.data(), right_type=st.sampled_from([True, True, True, False]))
def test_random_reconstruction(case, data, right_type):
    info, state = case
    checksum = data.draw(st.one_of(st.sampled_from(info.checksums), checksums), label="checksum")
    cls = info.cls if right_type else m.Vec3 if info.cls is not m.Vec3 else m.Vec2
    if isinstance(checksum, str):
        error = TypeError
    else:
        try:
            value = int(checksum)
        except (ValueError, OverflowError) as exc:
            value, error = None, type(exc)
        else:
            error = None
            if not -(2**31) <= value < 2**31:
                error = OverflowError
            elif value not in info.checksums:
                error = pickle.PickleError
            elif not right_type:
                error = TypeError
    expected = None
    if error is None:
        if state is None:
            expected = tuple(ZERO[k] for k in info.kinds)
        else:
            expected, error = expect_restore(info, state)
    if error:
        with pytest.raises(error) as exc:
            info.reconstructor(cls, checksum, state)
        assert type(exc.value) is error
        entry = ("pelvor._pelvor.__pyx_unpickle_" + info.name, "<stringsource>")
        assert tb_names(exc.value, own=True, files=True)[0] == entry
    else:
        obj = info.reconstructor(cls, checksum, state)
        assert type(obj) is info.cls
        assert same_state(state_of(obj), expected)


# --- start-up --------------------------------------------------------------------


def test_set_up_survives_a_retried_start_up():
    code = """
        import builtins
        saved = builtins.staticmethod
        def refuse(f):
            raise RuntimeError("no static methods today")
        builtins.staticmethod = refuse
        try:
            import pelvor._pelvor
        except RuntimeError as exc:
            print("first:", exc)
        builtins.staticmethod = saved
        import pelvor._pelvor as m, pickle
        v = m.__pyx_unpickle_Vec2(m.Vec2, 143129834, (1.0, 2.0))
        print(pickle.loads(pickle.dumps(v)).__reduce__()[1][2])
        print(sorted(k for k in vars(m.Vec2) if "reduce" in k or "setstate" in k))
    """
    lines = run_python(code)
    assert lines == ["first: no static methods today", "(1.0, 2.0)", "['__reduce__', '__setstate__']"]
