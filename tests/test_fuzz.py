"""Arbitrary input never crashes the module.

Every public entry point is called with arbitrary objects: numbers of any size
and kind, objects of the other classes, strings, None, tuples, and objects whose
conversion methods raise, return the wrong type, rewrite the object being
operated on or call back into the module.  Each call must either return a
well-formed result or raise an ordinary exception with a message (never
SystemError), and a call that fails must leave its operands as they were.
"""

import copy
import io
import math
import operator
import os
import pickle
import pickletools
import struct

import pytest
from hypothesis import HealthCheck, assume, given, settings
from hypothesis import strategies as st

import pelvor._pelvor as m
import support

# A deprecated conversion result (a float subclass from __float__) becomes an
# exception raised in the middle of a conversion.
pytestmark = pytest.mark.filterwarnings("error::DeprecationWarning")

# The sanitizer build is slow per call but is where memory faults show, so it
# gets more examples per test than the normal run.  PELVOR_FUZZ_EXAMPLES
# overrides both.
SANITIZED = bool(os.environ.get("PELVOR_SANITIZED"))
EXAMPLES = int(os.environ.get("PELVOR_FUZZ_EXAMPLES", "600" if SANITIZED else "60"))

fuzz = settings(
    max_examples=EXAMPLES,
    deadline=None,
    database=None,
    suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large, HealthCheck.filter_too_much],
)

# ---------------------------------------------------------------------------
# The classes and their fields

FLOAT_VECS = support.FLOAT_CLASSES
INT_VECS = support.INT_CLASSES
VECS = support.ALL_CLASSES
TRANSFORMS = [m.Transform2D, m.Transform3D]
MAIN = VECS + TRANSFORMS
ITERATOR_OF = support.ITERATORS
ITERATORS = list(ITERATOR_OF.values())
ALL = MAIN + ITERATORS

RECONSTRUCTOR = {cls: getattr(m, "__pyx_unpickle_" + cls.__name__) for cls in ALL}
CHECKSUM = {cls: cls.__new__(cls).__reduce__()[1][1] for cls in ALL}
NFIELDS = {cls: len(cls.__new__(cls).__reduce__()[1][2]) for cls in ALL}
DIM = {**{cls: NFIELDS[cls] for cls in VECS}, **{it: NFIELDS[v] for v, it in ITERATOR_OF.items()}}
COLUMN_CLASS = {m.Transform2D: m.Vec2, m.Transform3D: m.Vec3}


def field_kinds(cls):
    """Kind of each state field: 'f' a float field, 'q' a signed 64-bit int, 'h' the
    iterators' signed 16-bit position."""
    n = NFIELDS[cls]
    scalar = "q" if cls in support.INT_COMPONENT_CLASSES else "f"
    if cls in ITERATORS:
        return "h" + scalar * (n - 1)
    return scalar * n


KINDS = {cls: field_kinds(cls) for cls in ALL}
LIMITS = {"q": (-(2**63), 2**63 - 1), "h": (-(2**15), 2**15 - 1)}

# Component names in component order (state tuples list them alphabetically,
# so a Vec4 state starts with w).
LETTERS = "xyzw"


def state(obj):
    return obj.__reduce__()[1][2]


def snapshot(obj):
    """The exact state of obj, NaN payloads and the sign of zero included."""
    if isinstance(obj, tuple(ALL)):
        return tuple(struct.pack("<d", x) if isinstance(x, float) else x for x in state(obj))
    return None


def twin(obj):
    """A new object with the same state (at double precision)."""
    return RECONSTRUCTOR[type(obj)](type(obj), CHECKSUM[type(obj)], state(obj))


def pelvor_objects(values):
    return [v for v in values if isinstance(v, tuple(ALL))]


# ---------------------------------------------------------------------------
# Hostile objects


class Boom(Exception):
    """Raised on purpose by the conversion methods of the hostile objects."""


class Watch:
    """The objects a call may disturb, and whether a hostile object did so."""

    targets = []
    disturbed = False


def disturb():
    """Writes a fixed state into every object of the call under test."""
    Watch.disturbed = True
    for t in list(Watch.targets):
        t.__setstate__((7,) * NFIELDS[type(t)])


def reenter():
    """Runs unrelated work of the module while one of its calls is under way,
    cycling objects through the free lists."""
    junk = [cls() for cls in MAIN for _ in range(3)]
    a = m.Vec3(1, 2, 3) + m.Vec3(4, 5, 6)
    t = m.Transform2D.rotating(0.5) @ m.Transform2D()
    for obj in Watch.targets:
        repr(obj)
        restricted_loads(pickle.dumps(obj))
    del junk, a, t


def perform(action, value):
    """Carries out one behaviour of a hostile conversion method."""
    if action == "raise":
        raise Boom("conversion refused")
    if action == "disturb":
        disturb()
    elif action == "reenter":
        reenter()
    return value


class HostileStr(str):
    """A str subclass whose format and text misbehave."""

    def __format__(self, spec):
        raise Boom("no format for this str")

    def __str__(self):
        raise Boom("no text for this str")


class SubFloat(float):
    pass


class SubInt(int):
    pass


# What a conversion method hands back, and what it does first.
RETURNS = st.one_of(
    st.floats(),
    st.integers(-(2**70), 2**70),
    st.sampled_from([True, "7", None, 1j, 2**1100, SubFloat(2.5), SubInt(3)]),
)


def hostile_method(name):
    def method(self):
        action, value = self.behaviour[name]
        return perform(action, value)

    method.__name__ = name
    return method


class Hostile:
    """Not a number, but has every conversion method."""

    __float__ = hostile_method("__float__")
    __int__ = hostile_method("__int__")
    __index__ = hostile_method("__index__")

    def __init__(self, behaviour):
        self.behaviour = behaviour

    def __format__(self, spec):
        action, value = self.behaviour["__format__"]
        return perform(action, value)

    def __repr__(self):
        return "Hostile()"


class HostileNumber:
    """Mixin of a number type whose float conversion, integer conversions and
    format misbehave (its stored value is what the C API reads of an int or float)."""

    __float__ = hostile_method("__float__")
    __int__ = hostile_method("__int__")
    __index__ = hostile_method("__index__")
    __format__ = Hostile.__format__

    def __new__(cls, value, behaviour):
        obj = super().__new__(cls, value)
        obj.behaviour = behaviour
        return obj


class HostileInt(HostileNumber, int):
    """An int whose conversions and format misbehave."""


class HostileFloat(HostileNumber, float):
    """A float whose conversions and format misbehave."""


class IndexOnly:
    """Has __index__ but no __int__ or __float__."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


# Mostly a value of the right type, after doing nothing, disturbing the call's
# objects or re-entering the module; sometimes an exception or a wrong type.
GOOD = {
    "__float__": st.floats(-1e6, 1e6),
    "__int__": st.integers(-5, 5),
    "__index__": st.integers(-5, 5),
    "__format__": st.sampled_from(["hostile", ""]),
}
WEIGHTED_ACTIONS = ["return", "return", "return", "disturb", "disturb", "reenter", "raise"]
behaviours = st.fixed_dictionaries(
    {
        name: st.tuples(st.sampled_from(WEIGHTED_ACTIONS), st.one_of(good, good, good, RETURNS))
        for name, good in GOOD.items()
    }
)

# ---------------------------------------------------------------------------
# Strategies

SPECIAL_INTS = [
    0, 1, -1, 2, 3, 4, 5, 7, 2**15 - 1, 2**15, -(2**15), -(2**15) - 1, 2**31 - 1, 2**31, -(2**31) - 1,
    2**53 + 1, 2**63 - 1, 2**63, -(2**63), -(2**63) - 1, 2**64, 2**1023 * 2, -(2**1024), 10**400,
]
SPECIAL_FLOATS = [
    0.0, -0.0, math.inf, -math.inf, math.nan, -math.nan, 5e-324, -5e-324, 2.2250738585072014e-308,
    1.7976931348623157e308, 0.5, -2.9, 1.9, 2.0**63, -(2.0**63), 1e300,
]

ints = st.one_of(st.integers(-(2**70), 2**70), st.sampled_from(SPECIAL_INTS), st.booleans())
floats = st.one_of(st.floats(allow_subnormal=True), st.sampled_from(SPECIAL_FLOATS))
plain = st.one_of(ints, floats)


@st.composite
def field_values(draw, kind):
    if kind == "f":
        return draw(floats)
    lo, hi = LIMITS[kind]
    if kind == "h":
        return draw(st.one_of(st.integers(-3, 6), st.integers(lo, hi)))
    return draw(st.one_of(st.integers(-5, 5), st.integers(lo, hi), st.sampled_from([lo, hi])))


@st.composite
def instances(draw, classes=ALL):
    cls = draw(st.sampled_from(classes))
    values = tuple(draw(field_values(k)) for k in KINDS[cls])
    return RECONSTRUCTOR[cls](cls, CHECKSUM[cls], values)


hostiles = st.one_of(
    st.builds(Hostile, behaviours),
    st.builds(HostileInt, st.integers(-(2**65), 2**65), behaviours),
    st.builds(HostileFloat, floats, behaviours),
    st.builds(IndexOnly, st.integers(-5, 5)),
)

odd_texts = st.sampled_from(["", "a\x00b", "\ud800", "x" * 300, "\U0001f600", "%s%U%x"])

others = st.one_of(
    st.none(),
    st.text(max_size=4),
    odd_texts,
    st.builds(HostileStr, st.text(max_size=3)),
    st.builds(SubFloat, floats),
    st.builds(SubInt, st.integers(-(2**65), 2**65)),
    st.just(1j),
    st.just(b"x"),
    st.sampled_from([m.Vec2, m.Transform3D, object(), [], {}]),
)

scalars = st.one_of(plain, hostiles)

anything = st.deferred(
    lambda: st.one_of(
        plain,
        instances(),
        hostiles,
        others,
        st.tuples(plain, plain),
        st.lists(scalars, max_size=4).map(tuple),
    )
)


# Argument lists of numbers, vectors and arbitrary objects, of any length.
arg_lists = st.lists(st.one_of(plain, instances(MAIN), anything), max_size=13)


# Numbers that pass the module's kind tests (instances of int or float) and
# still misbehave when converted, and arbitrary objects with conversion methods.
hostile_numbers = st.one_of(
    st.builds(HostileInt, st.integers(-(2**65), 2**65), behaviours),
    st.builds(HostileFloat, floats, behaviours),
)
number_args = st.one_of(plain, plain, plain, hostile_numbers)
float_args = st.one_of(floats, floats, floats, st.builds(Hostile, behaviours), hostile_numbers)
int_args = st.one_of(st.integers(-(2**63), 2**63 - 1), st.integers(-5, 5), ints, hostile_numbers)


@st.composite
def spoiled(draw, valid):
    """A valid argument list with up to two edits: an argument replaced by an
    arbitrary or a hostile object, one inserted or one dropped."""
    args = list(draw(valid))
    for _ in range(draw(st.integers(0, 2))):
        edit = draw(st.sampled_from(["hostile", "hostile", "replace", "insert", "delete"]))
        if edit == "insert" or not args:
            args.insert(draw(st.integers(0, len(args))), draw(anything))
            continue
        i = draw(st.integers(0, len(args) - 1))
        if edit == "delete":
            del args[i]
        else:
            args[i] = draw(hostiles if edit == "hostile" else anything)
    return args


@st.composite
def constructor_args(draw, cls):
    """The arguments of one accepted shape of cls's constructor."""
    if cls in TRANSFORMS:
        col = COLUMN_CLASS[cls]
        shape = draw(st.sampled_from(["numbers", "columns", "copy", "none"]))
        if shape == "numbers":
            return [draw(number_args) for _ in range(NFIELDS[cls])]
        if shape == "columns":
            return [draw(instances([col])) for _ in range(NFIELDS[cls] // DIM[col])]
        return [draw(instances([cls]))] if shape == "copy" else []
    n = DIM[cls]
    family = INT_VECS if cls in INT_VECS else FLOAT_VECS
    if draw(st.integers(0, 4)) == 0:
        # a vector of the same size, of either kind
        return [draw(instances([cls, (FLOAT_VECS + INT_VECS)[(VECS.index(cls) + 3) % 6]]))]
    args, left = [], n
    while left:
        size = draw(st.integers(1, left))
        if size == 1 or size == n:
            args.append(draw(int_args if cls in INT_VECS else number_args))
            left -= 1
        else:
            args.append(draw(instances([family[size - 2]])))
            left -= size
    return args


def keywords(*names, values=anything, max_size=1):
    """Keyword dicts: the given names, odd texts and keys that are not texts."""
    keys = st.one_of(st.sampled_from(names), st.sampled_from(names), odd_texts, st.integers(0, 3), st.none())
    return st.dictionaries(keys, values, max_size=max_size)


# ---------------------------------------------------------------------------
# The checker


class Failed:
    def __init__(self, exc):
        self.exc = exc


def check_call(fn, *args, mutates=(), watch=(), kw=None, **kwargs):
    """Calls fn(*args, **kwargs, **kw) and checks how it ends (kw may hold keys
    that are not texts).

    The module's objects among the arguments and in `watch` may be disturbed by
    hostile arguments; those in `mutates` may change when the call succeeds,
    every other one must stay as it was.  A failed call must raise an ordinary
    exception with a message and leave every watched object as it was (or as the
    hostile argument left it).  Returns the result, or a Failed holding the
    exception.
    """
    watched = []
    for obj in list(mutates) + list(watch) + pelvor_objects(args) + pelvor_objects(kwargs.values()):
        if not any(obj is w for w in watched):
            watched.append(obj)
    before = [snapshot(w) for w in watched]
    kwargs.update(kw or {})
    Watch.targets = watched
    Watch.disturbed = False
    try:
        result = fn(*args, **kwargs)
    except SystemError as exc:  # pragma: no cover - that is the fault looked for
        raise AssertionError(f"SystemError from {fn!r}: {exc}") from exc
    except StopIteration:
        return Failed(StopIteration())
    except Exception as exc:
        assert exc.args and str(exc), f"{type(exc).__name__} without a message from {fn!r}"
        expected = [disturbed_snapshot(w) for w in watched] if Watch.disturbed else before
        for w, b in zip(watched, expected):
            assert snapshot(w) == b, f"{fn!r} failed with {exc!r} but changed {w!r}"
        return Failed(exc)
    finally:
        Watch.targets = []
    if not Watch.disturbed:
        for w, b in zip(watched, before):
            if not any(w is x for x in mutates):
                assert snapshot(w) == b, f"{fn!r} changed {w!r}"
    return result


def disturbed_snapshot(obj):
    """The state that disturb() writes."""
    kinds = KINDS[type(obj)]
    return tuple(struct.pack("<d", 7.0) if k == "f" else 7 for k in kinds)


def ok(result):
    return not isinstance(result, Failed)


def is_plain(x):
    return type(x) in (int, float, bool)


def convert(kind, x):
    """The field value a plain number converts to, or the exception type."""
    if kind == "f":
        try:
            return float(x)
        except OverflowError:
            return OverflowError
    if isinstance(x, float):
        if math.isnan(x):
            return ValueError
        if math.isinf(x):
            return OverflowError
    n = int(x)
    lo, hi = LIMITS[kind]
    return n if lo <= n <= hi else OverflowError


def same_value(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return struct.pack("<d", a) == struct.pack("<d", b)
    return type(a) is type(b) and a == b


# ---------------------------------------------------------------------------
# Construction


@fuzz
@given(st.sampled_from(MAIN), st.data())
def test_constructors(cls, data):
    args = data.draw(st.one_of(spoiled(constructor_args(cls)), arg_lists))
    kwargs = data.draw(keywords("x", "origin", "other", "y"))
    result = check_call(cls, *args, kw=kwargs)
    first_disturbed = Watch.disturbed
    if ok(result):
        assert type(result) is cls
    n = NFIELDS[cls]
    if cls in VECS and not kwargs and len(args) == n and all(map(is_plain, args)):
        # A vector from n numbers holds them (at double precision) or refuses them.
        kind = KINDS[cls][0]
        if kind == "q" and any(isinstance(a, float) for a in args):
            assert isinstance(result, Failed) and type(result.exc) is TypeError
        else:
            expected = [convert(kind, a) for a in args]
            if any(isinstance(e, type) for e in expected):
                assert isinstance(result, Failed) and type(result.exc) is OverflowError
            else:
                assert ok(result)
                assert all(same_value(getattr(result, c), e) for c, e in zip(LETTERS, expected))

    # __init__ again on an existing object: all or nothing.
    obj = data.draw(instances([cls]))
    again = check_call(obj.__init__, *args, mutates=[obj], kw=kwargs)
    if ok(again):
        assert again is None
    if ok(result) and ok(again) and not first_disturbed and not Watch.disturbed:
        assert snapshot(obj) == snapshot(result)

    # __new__ ignores its arguments after the class and gives a zero object.
    new = check_call(cls.__new__, cls, *args)
    if ok(new):
        assert type(new) is cls and not any(state(new))
    other = data.draw(st.one_of(st.sampled_from(ALL), anything))
    new = check_call(cls.__new__, other)
    if ok(new):
        assert type(new) is cls is other


# ---------------------------------------------------------------------------
# Operators

BINARY = {
    "+": operator.add,
    "-": operator.sub,
    "*": operator.mul,
    "/": operator.truediv,
    "@": operator.matmul,
    "|": operator.or_,
    "^": operator.xor,
    "==": operator.eq,
    "!=": operator.ne,
    "<": operator.lt,
    "<=": operator.le,
    ">": operator.gt,
    ">=": operator.ge,
    "%": operator.mod,
    "//": operator.floordiv,
    "**": operator.pow,
}
INPLACE = {
    "+=": operator.iadd,
    "-=": operator.isub,
    "*=": operator.imul,
    "/=": operator.itruediv,
    "@=": operator.imatmul,
    "|=": operator.ior,
    "^=": operator.ixor,
}


def right_operands(left):
    """Mostly objects a real call would pass, some arbitrary ones."""
    cls = type(left)
    near = [instances([cls]), int_args if cls in INT_VECS else number_args]
    if cls in TRANSFORMS:
        near.append(instances([COLUMN_CLASS[cls]]))
    else:
        near.append(instances(TRANSFORMS))
    return st.one_of(*near, scalars, anything)


@fuzz
@given(instances(MAIN), st.sampled_from(sorted(BINARY)), st.booleans(), st.data())
def test_binary_operators(left, op, swap, data):
    right = data.draw(right_operands(left))
    a, b = (right, left) if swap else (left, right)
    result = check_call(BINARY[op], a, b)
    if not ok(result):
        if op in ("<", "<=", ">", ">=") and not swap:
            assert type(result.exc) is TypeError
        return
    if op in ("==", "!="):
        assert type(result) is bool or result is NotImplemented
        if op == "==" and not swap and type(right) is not type(left):
            assert result is False
    elif op in ("+", "-") and not swap:
        assert type(result) is type(left)
    elif op == "/" and not swap:
        assert type(result) is type(left)
    elif op == "|" and not swap:
        assert type(result) is float


@fuzz
@given(instances(MAIN), st.sampled_from(sorted(INPLACE)), st.booleans(), st.data())
def test_inplace_operators(left, op, self_operand, data):
    right = left if self_operand else data.draw(right_operands(left))
    # What the binary operator makes of copies of the operands (taken before any
    # hostile operand runs); a hostile operand may behave differently on each
    # call, so the two are compared only when neither call was disturbed.
    # t @= u composes the other way round: u after t, the transform u @ t.
    left_copy = twin(left)
    right_copy = left_copy if self_operand else twin(right) if isinstance(right, tuple(ALL)) else right
    if op == "@=" and type(left) in TRANSFORMS and type(right) is type(left):
        expected = check_call(operator.matmul, right_copy, left_copy)
    else:
        expected = check_call(BINARY[op[:-1]], left_copy, right_copy)
    expected_disturbed = Watch.disturbed
    result = check_call(INPLACE[op], left, right, mutates=[left])
    if not ok(result):
        return
    if op in ("+=", "-=", "*=", "/=") and type(left) in VECS or op == "@=" and type(left) in TRANSFORMS:
        assert result is left
    if ok(expected) and not expected_disturbed and not Watch.disturbed and isinstance(result, tuple(ALL)):
        assert type(result) is type(expected)
        assert snapshot(result) == snapshot(expected), f"{left_copy!r} {op} {right_copy!r}"


UNARY = {
    "neg": operator.neg,
    "pos": operator.pos,
    "invert": operator.invert,
    "abs": abs,
    "bool": bool,
    "hash": hash,
    "repr": repr,
    "str": str,
    "len": len,
    "list": list,
    "float": float,
    "int": int,
    "index": operator.index,
    "complex": complex,
    "round": round,
    "copy": copy.copy,
    "deepcopy": copy.deepcopy,
}
COMMON = {"bool", "hash", "repr", "str", "list", "copy", "deepcopy"}
SUPPORTED = {
    **{cls: COMMON | {"neg", "pos", "len"} for cls in VECS},
    **{cls: COMMON | {"invert", "len"} for cls in TRANSFORMS},
    **{cls: COMMON for cls in ITERATORS},
}


@fuzz
@given(instances(), st.sampled_from(sorted(UNARY)))
def test_unary_operations(obj, op):
    cls = type(obj)
    consumes = op == "list" and cls in ITERATORS
    result = check_call(UNARY[op], obj, mutates=[obj] if consumes else [])
    if not ok(result):
        # Only operations the class does not have fail.
        assert type(result.exc) is TypeError and op not in SUPPORTED[cls]
        return
    assert op in SUPPORTED[cls]
    if op in ("copy", "deepcopy"):
        assert type(result) is cls and result is not obj and snapshot(result) == snapshot(obj)
        return
    expected = {
        "neg": cls,
        "pos": cls,
        "invert": cls,
        "bool": bool,
        "hash": int,
        "repr": str,
        "str": str,
        "len": int,
        "list": list,
    }[op]
    assert type(result) is expected
    if op in ("neg", "pos", "invert"):
        assert result is not obj
    if op == "len":
        assert result == (DIM[cls] if cls in VECS else NFIELDS[cls] // DIM[COLUMN_CLASS[cls]])
    if op == "list" and cls in MAIN:
        assert len(result) == len(obj)


# ---------------------------------------------------------------------------
# Item access


@fuzz
@given(instances(MAIN), st.data())
def test_item_access(obj, data):
    cls = type(obj)
    key = data.draw(st.one_of(st.integers(-2, 5), floats, scalars, anything))
    value = data.draw(st.one_of(scalars, instances(MAIN), anything))

    got = check_call(operator.getitem, obj, key)
    if ok(got):
        if cls in VECS:
            assert type(got) is (int if cls in INT_VECS else float)
        else:
            assert type(got) is COLUMN_CLASS[cls]

    result = check_call(operator.setitem, obj, key, value, mutates=[obj])
    if ok(result) and cls in VECS and is_plain(key) and is_plain(value):
        i = int(key)
        expected = convert(KINDS[cls][0], value)
        assert same_value(getattr(obj, LETTERS[i]), expected)

    result = check_call(operator.delitem, obj, key)
    assert not ok(result)


# ---------------------------------------------------------------------------
# Properties


def property_names(cls):
    return sorted(
        name for name, d in vars(cls).items() if type(d).__name__ == "getset_descriptor" and not name.startswith("__")
    )


def is_permutation(cls, name):
    if cls not in VECS:
        return False
    letters = LETTERS[: DIM[cls]]
    return len(name) == len(letters) > 1 and sorted(name) == sorted(letters)


PROPERTIES = {cls: property_names(cls) for cls in ALL}
# The properties that can be assigned; the rest refuse every assignment.
SETTABLE = {
    cls: [n for n in names if len(n) == 1 or is_permutation(cls, n) or n in ("origin", "rotation", "scale")]
    for cls, names in PROPERTIES.items()
}


def setter_values(cls, name):
    """Values for one property: vectors where it takes one, numbers where it takes
    a number, and arbitrary objects."""
    vector_class = None
    if cls in TRANSFORMS and name != "rotation":
        vector_class = COLUMN_CLASS[cls]
    elif cls in VECS and len(name) > 1:
        vector_class = cls
    near = instances([vector_class]) if vector_class else scalars
    return st.one_of(near, anything)


@fuzz
@given(st.sampled_from(ALL), st.booleans(), st.data())
def test_properties(cls, settable_only, data):
    obj = data.draw(instances([cls]))
    names = SETTABLE[cls] if settable_only and SETTABLE[cls] else PROPERTIES[cls]
    name = data.draw(st.sampled_from(names))
    value = data.draw(setter_values(cls, name))

    got = check_call(getattr, obj, name, watch=[obj])
    assert ok(got)
    if cls in VECS and len(name) > 1 and set(name) <= set(LETTERS[: DIM[cls]] + "ol"):
        family = FLOAT_VECS if cls in FLOAT_VECS else INT_VECS
        assert type(got) is family[len(name) - 2]

    result = check_call(setattr, obj, name, value, mutates=[obj])
    if ok(result):
        if cls in VECS and is_permutation(cls, name):
            # The named components take the value's components in order.
            for letter, c in zip(name, LETTERS):
                assert same_value(getattr(obj, letter), getattr(value, c))
        elif len(name) == 1 and cls not in TRANSFORMS and is_plain(value):
            expected = convert(KINDS[cls][-1], value)
            assert same_value(getattr(obj, name), expected)

    result = check_call(delattr, obj, name, watch=[obj])
    assert not ok(result)
    assert type(result.exc) in (NotImplementedError, AttributeError)


# ---------------------------------------------------------------------------
# Conversions that misbehave at every place where a value is converted


def column_of(obj):
    return COLUMN_CLASS[type(obj)](*range(1, DIM[COLUMN_CLASS[type(obj)]] + 1))


def scalar_value(obj):
    return 3 if type(obj) in support.INT_COMPONENT_CLASSES else 2.5


def with_item(obj, k, h):
    items = list(state(obj))
    items[k % len(items)] = h
    return tuple(items)


# name: (receiver classes, hostile kind, good value, call, changes the receiver)
# The hostile kind "int" is an int subclass (it passes the kind tests of the
# number overloads), "any" an object with conversion methods only.
CONVERSION_SITES = {
    "component setter": (VECS + ITERATORS, "any", scalar_value, lambda o, h, k: setattr(o, LETTERS[k % 2], h), True),
    "item value": (VECS, "any", scalar_value, lambda o, h, k: o.__setitem__(k % 2, h), True),
    "item key (set)": (MAIN, "any", lambda o: 1, lambda o, h, k: o.__setitem__(h, o[0]), True),
    "item key (get)": (MAIN, "any", lambda o: 1, lambda o, h, k: o[h], False),
    "rotation setter": ([m.Transform2D], "any", lambda o: 0.5, lambda o, h, k: setattr(o, "rotation", h), True),
    "in-place scalar": (VECS, "int", scalar_value, lambda o, h, k: list(INPLACE.values())[k % 4](o, h), True),
    "binary scalar": (VECS, "int", scalar_value, lambda o, h, k: list(BINARY.values())[k % 4](o, h), False),
    "format of a refused operand": (MAIN, "any", scalar_value, lambda o, h, k: o + h if k % 2 else o @ h, False),
    "format of a refused argument": (MAIN, "any", scalar_value, lambda o, h, k: o.__init__(*[h] * (k % 3 + 1)), True),
    "constructor number": (MAIN, "int", scalar_value, lambda o, h, k: type(o)(*[h] * NFIELDS[type(o)]), False),
    "__init__ number": (MAIN, "int", scalar_value, lambda o, h, k: o.__init__(*[h] * NFIELDS[type(o)]), True),
    "tolerance": (MAIN, "any", lambda o: 0.1, lambda o, h, k: o.is_close(twin(o), h) if k % 2 else o.is_close(twin(o), abs_tol=h), False),
    "angle (in place)": (TRANSFORMS, "any", lambda o: 0.5, lambda o, h, k: o.rotate_ip(h) if type(o) is m.Transform2D else o.rotate_ip(m.Vec3(0, 0, 1), h), True),
    "angle (copy)": (TRANSFORMS, "any", lambda o: 0.5, lambda o, h, k: o.rotated(h) if type(o) is m.Transform2D else o.rotated(m.Vec3(0, 0, 1), h), False),
    "angle (static)": (TRANSFORMS, "any", lambda o: 0.5, lambda o, h, k: o.rotating(h) if type(o) is m.Transform2D else o.rotating(m.Vec3(0, 0, 1), h), False),
    "state item": (ALL, "any", lambda o: 1, lambda o, h, k: o.__setstate__(with_item(o, k, h)), True),
    "reconstructor item": (ALL, "any", lambda o: 1, lambda o, h, k: RECONSTRUCTOR[type(o)](type(o), CHECKSUM[type(o)], with_item(o, k, h)), False),
    "reconstructor checksum": (ALL, "any", lambda o: CHECKSUM[type(o)], lambda o, h, k: RECONSTRUCTOR[type(o)](type(o), h, state(o)), False),
}

misbehaviours = st.sampled_from(["disturb", "disturb", "reenter", "raise", "wrong"])


@fuzz
@given(st.sampled_from(sorted(CONVERSION_SITES)), st.data())
def test_misbehaving_conversions(site, data):
    classes, kind, good, call, changes = CONVERSION_SITES[site]
    obj = data.draw(instances(classes))
    value = good(obj)
    behaviour = {}
    for name in GOOD:
        action = data.draw(misbehaviours)
        result = value if name != "__format__" else "hostile"
        if action == "wrong":
            action, result = "return", data.draw(RETURNS)
        behaviour[name] = (action, result)
    h = Hostile(behaviour) if kind == "any" else HostileInt(data.draw(st.integers(-3, 3)), behaviour)
    k = data.draw(st.integers(0, 11))
    result = check_call(call, obj, h, k, mutates=[obj] if changes else [])
    if ok(result) and site == "tolerance":
        assert type(result) is bool


# ---------------------------------------------------------------------------
# Closeness

TOL_NAMES = ["rel_tol", "abs_tol", "other", "tol", "self"]


@fuzz
@given(instances(MAIN), st.data())
def test_is_close(obj, data):
    other = data.draw(st.one_of(instances([type(obj)]), instances([type(obj)]), anything))
    positional = data.draw(st.lists(st.one_of(float_args, float_args, anything), max_size=3))
    kw = data.draw(keywords(*TOL_NAMES, values=st.one_of(float_args, anything), max_size=2))
    result = check_call(obj.is_close, other, *positional, watch=[obj], kw=kw)
    if ok(result):
        assert type(result) is bool
    if ok(result) and type(other) is type(obj) and not positional and not kw:
        # With the default tolerances an object is close to an exact copy of itself
        # unless it holds a NaN.
        copy = check_call(obj.is_close, obj)
        assert copy is (not any(isinstance(x, float) and math.isnan(x) for x in state(obj)))


# ---------------------------------------------------------------------------
# Transform constructors and edits

STATIC = ["translating", "rotating", "scaling"]
EDITS = ["translate_ip", "rotate_ip", "scale_ip", "translated", "rotated", "scaled"]


@st.composite
def edit_args(draw, cls, name):
    """Valid arguments of a transform's static constructor or edit."""
    vec = instances([COLUMN_CLASS[cls]])
    if name.startswith("rotat"):
        args = [draw(float_args)] if cls is m.Transform2D else [draw(vec), draw(float_args)]
    else:
        args = [draw(vec)]
    if name in ("rotating", "scaling") and draw(st.booleans()):
        args.append(draw(st.one_of(st.none(), vec)))
    return args


def transform_args(cls, name):
    return st.one_of(spoiled(edit_args(cls, name)), spoiled(edit_args(cls, name)), st.lists(anything, max_size=4))


@fuzz
@given(st.sampled_from(TRANSFORMS), st.sampled_from(STATIC), st.data())
def test_transform_static_constructors(cls, name, data):
    args = data.draw(transform_args(cls, name))
    kwargs = data.draw(
        st.dictionaries(
            st.sampled_from(["origin", "rotation", "angle"]),
            st.one_of(st.none(), instances([COLUMN_CLASS[cls]]), anything),
            max_size=1,
        )
    )
    result = check_call(getattr(cls, name), *args, kw=kwargs)
    if ok(result):
        assert type(result) is cls


@fuzz
@given(instances(TRANSFORMS), st.sampled_from(EDITS), st.data())
def test_transform_edits(t, name, data):
    cls = type(t)
    args = data.draw(transform_args(cls, name))
    kwargs = data.draw(
        keywords("origin", "angle", values=st.one_of(st.none(), anything))
    )
    in_place = name.endswith("_ip")
    copy_of_t = twin(t)
    result = check_call(getattr(t, name), *args, mutates=[t] if in_place else [], watch=[t], kw=kwargs)
    disturbed = Watch.disturbed
    if not ok(result):
        return
    if in_place:
        assert result is t
        return
    assert type(result) is cls and result is not t
    # A copying edit is the in-place edit of a copy.
    ip_name = {"translated": "translate_ip", "rotated": "rotate_ip", "scaled": "scale_ip"}[name]
    edited = check_call(getattr(copy_of_t, ip_name), *args, mutates=[copy_of_t], kw=kwargs)
    if not disturbed and not Watch.disturbed:
        assert edited is copy_of_t and snapshot(result) == snapshot(copy_of_t)


@fuzz
@given(instances(TRANSFORMS), st.data())
def test_transform_calls(t, data):
    cls = type(t)
    args = data.draw(st.lists(st.one_of(instances([COLUMN_CLASS[cls], cls]), anything), max_size=2))
    kw = data.draw(keywords("p0", "other", "vec"))
    result = check_call(t, *args, watch=[t], kw=kw)
    disturbed = Watch.disturbed
    if ok(result):
        assert len(args) == 1 and not kw
        assert type(result) is type(args[0]) and result is not args[0]
        # Calling a transform is its product with a vector or its composition
        # with a transform.
        same = check_call(operator.mul if type(args[0]) is COLUMN_CLASS[cls] else operator.matmul, t, args[0])
        if not disturbed and not Watch.disturbed:
            assert snapshot(same) == snapshot(result)


# ---------------------------------------------------------------------------
# Pickling: reduction, state restore and reconstructors


def state_items(cls):
    """State tuples: mostly of the right length and kinds, with some arbitrary
    items, shorter or longer ones, and other objects in place of the tuple."""
    n = NFIELDS[cls]
    int_like = st.one_of(int_args, int_args, floats, st.builds(Hostile, behaviours))
    field_args = {"f": float_args, "q": int_like, "h": st.one_of(st.integers(-3, 6), int_like)}
    valid = st.tuples(*(field_args[k] for k in KINDS[cls]))
    tuples = spoiled(valid).map(tuple)
    return st.one_of(valid, tuples, tuples, st.none(), st.lists(plain, max_size=n + 1), anything)


def restore_model(cls, old, items):
    """What the state restore makes of a tuple of plain items: every field
    converted, or the exception of the first item that does not convert (or of
    the first missing one) and no field written.  Returns the expected state and
    the exception type (or None)."""
    new = []
    for i, kind in enumerate(KINDS[cls]):
        if i >= len(items):
            return old, Exception
        value = convert(kind, items[i])
        if isinstance(value, type):
            return old, value
        new.append(value)
    return new, None


def check_restored(cls, result, new_state, old, items):
    """Compares a restore of plain items with the model; new_state is the state
    of the restored object (None when the call made no object)."""
    expected, error = restore_model(cls, old, items)
    if error is None:
        assert ok(result), f"restoring {items!r} failed with {result.exc!r}"
    else:
        assert not ok(result) and isinstance(result.exc, error), (items, result)
    if new_state is not None:
        assert all(map(same_value, new_state, expected)), (new_state, expected)


@fuzz
@given(instances(), st.data())
def test_setstate(obj, data):
    cls = type(obj)
    old = state(obj)
    items = data.draw(state_items(cls))
    kw = data.draw(st.sampled_from([{}, {}, {}, {"__pyx_state": items}, {"state": items}]))
    call_args = () if kw else (items,)
    # A restore is all or nothing: obj is watched like the receiver of a setter.
    result = check_call(obj.__setstate__, *call_args, mutates=[obj], **kw)
    if ok(result):
        assert result is None
    if "state" in kw or type(items) is not tuple:
        # Refused before anything is read (None included).
        assert not ok(result) and type(result.exc) is TypeError
    elif all(map(is_plain, items)):
        check_restored(cls, result, state(obj), old, items)


def test_setstate_none_is_refused_and_changes_nothing():
    v = m.Vec2(1, 2)
    with pytest.raises(TypeError, match="'NoneType' object is not subscriptable"):
        v.__setstate__(None)
    assert v == m.Vec2(1, 2)


@fuzz
@given(st.sampled_from(ALL), st.data())
def test_reconstructors(cls, data):
    fn = RECONSTRUCTOR[cls]
    typ = data.draw(st.one_of(st.just(cls), st.just(cls), st.just(cls), st.sampled_from(ALL), anything))
    accepted = support.CHECKSUMS[cls]
    checksum = data.draw(
        st.one_of(st.sampled_from(accepted), st.sampled_from(accepted), st.sampled_from(accepted), int_args, anything)
    )
    items = data.draw(state_items(cls))
    shape = data.draw(st.sampled_from(["positional", "positional", "keywords", "mixed", "short", "long"]))
    if shape == "positional":
        result = check_call(fn, typ, checksum, items)
    elif shape == "keywords":
        result = check_call(fn, __pyx_type=typ, __pyx_checksum=checksum, __pyx_state=items)
    elif shape == "mixed":
        result = check_call(fn, typ, __pyx_state=items, __pyx_checksum=checksum)
    elif shape == "short":
        result = check_call(fn, typ, checksum)
    else:
        result = check_call(fn, typ, checksum, items, items)
    if ok(result):
        assert type(result) is cls
    valid_call = shape in ("positional", "keywords", "mixed") and typ is cls
    if valid_call and type(checksum) is int and checksum in accepted:
        if items is None:
            assert ok(result) and not any(state(result))
        elif type(items) is tuple and all(map(is_plain, items)):
            check_restored(cls, result, state(result) if ok(result) else None, (0,) * NFIELDS[cls], items)
        elif type(items) is not tuple:
            assert type(result.exc) is TypeError


@fuzz
@given(instances(), st.lists(anything, max_size=2), keywords("protocol", "x"))
def test_reduce(obj, args, kwargs):
    result = check_call(obj.__reduce__, *args, watch=[obj], kw=kwargs)
    if args or kwargs:
        assert type(result.exc) is TypeError
        return
    fn, (cls, checksum, items) = result
    assert fn is RECONSTRUCTOR[type(obj)] and cls is type(obj) and checksum == CHECKSUM[cls]
    assert snapshot(fn(cls, checksum, items)) == snapshot(obj)
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        again = restricted_loads(pickle.dumps(obj, protocol))
        assert type(again) is cls
        if protocol == 0:
            # The text protocol writes every NaN as "nan".
            assert repr(state(again)) == repr(state(obj))
        else:
            assert snapshot(again) == snapshot(obj)


# ---------------------------------------------------------------------------
# Iterators


@fuzz
@given(instances(ITERATORS), st.data())
def test_iterators(it, data):
    cls = type(it)
    n = DIM[cls]
    index, *values = state(it)
    # When the field order puts w first, the iterator hands out x, y, z, w.
    if n == 4:
        values = values[1:] + values[:1]
    expected = values[index:] if 0 <= index < n else []
    out = []
    for _ in range(n + 2):
        extra = data.draw(st.lists(anything, max_size=1))
        hint = check_call(it.__length_hint__, *extra, watch=[it])
        if extra:
            assert type(hint.exc) is TypeError
        else:
            assert hint == n
        item = check_call(next, it, mutates=[it])
        if not ok(item):
            assert type(item.exc) is StopIteration
            break
        out.append(item)
    assert len(out) == len(expected) and all(map(same_value, out, expected))
    assert check_call(it.__next__) is not None


# ---------------------------------------------------------------------------
# Unpickling damaged pickles

PICKLE_NAMES = {cls.__name__ for cls in ALL} | {"__pyx_unpickle_" + cls.__name__ for cls in ALL}


class PelvorOnlyUnpickler(pickle.Unpickler):
    """Resolves only the module's classes and reconstructors: a damaged pickle
    can name any global, and must not reach any other."""

    def find_class(self, module, name):
        if module == "pelvor._pelvor" and name in PICKLE_NAMES:
            return getattr(m, name)
        raise pickle.UnpicklingError(f"global {module}.{name} refused")


def restricted_loads(data):
    return PelvorOnlyUnpickler(io.BytesIO(data)).load()


def test_restricted_unpickler_refuses_other_globals():
    with pytest.raises(pickle.UnpicklingError, match="refused"):
        restricted_loads(pickle.dumps(os.getcwd))
    v = m.Vec3(1, 2, 3)
    assert restricted_loads(pickle.dumps(v)) == v


mutations = st.lists(
    st.tuples(st.sampled_from(["set", "insert", "delete", "truncate"]), st.integers(0, 1 << 16), st.integers(0, 255)),
    min_size=1,
    max_size=4,
)


def mutate(data, steps):
    data = bytearray(data)
    for kind, pos, byte in steps:
        pos %= len(data) + 1
        if kind == "set" and pos < len(data):
            data[pos] = byte
        elif kind == "insert":
            data[pos:pos] = bytes([byte])
        elif kind == "delete":
            del data[pos : pos + 1]
        elif kind == "truncate":
            del data[pos:]
    return bytes(data)


MEMO_OPS = {"PUT", "BINPUT", "LONG_BINPUT", "GET", "BINGET", "LONG_BINGET"}


def memo_bounded(data):
    """False when the pickle names a memo slot so high that the unpickler would
    zero gigabytes for its memo table (a property of pickle, not of this module).
    The opcodes are read as far as they parse, which is as far as a load gets."""
    try:
        for op, arg, _ in pickletools.genops(data):
            if op.name in MEMO_OPS and not (isinstance(arg, int) and 0 <= arg < 1000):
                return False
    except Exception:
        pass
    return True


def exercise(obj):
    """Uses an object that came out of a damaged pickle."""
    check_call(repr, obj)
    check_call(operator.methodcaller("__reduce__"), obj)
    if type(obj) in ITERATORS:
        for _ in range(DIM[type(obj)] + 1):
            if not ok(check_call(next, obj, mutates=[obj])):
                break
    elif type(obj) in MAIN:
        check_call(list, obj)
        check_call(hash, obj)
        check_call(operator.eq, obj, obj)


@fuzz
@given(instances(), st.integers(0, pickle.HIGHEST_PROTOCOL), mutations)
def test_damaged_pickles(obj, protocol, steps):
    data = mutate(pickle.dumps(obj, protocol), steps)
    assume(memo_bounded(data))
    try:
        result = restricted_loads(data)
    except SystemError as exc:  # pragma: no cover - the fault looked for
        raise AssertionError(f"SystemError loading {data!r}") from exc
    except Exception:
        return
    for part in result if isinstance(result, (tuple, list)) else [result]:
        if isinstance(part, tuple(ALL)):
            exercise(part)
