"""Import, start-up and the module namespace."""

import pytest

import pelvor._pelvor as m
from support import VECTOR_FREELIST, all_classes, run_python

CLASS_ORDER = [
    "Vec2", "_Vec2iterator", "Vec3", "_Vec3iterator", "Vec4", "_Vec4iterator",
    "Vec2i", "_Vec2iiterator", "Vec3i", "_Vec3iiterator", "Vec4i", "_Vec4iiterator",
    "Transform2D", "Transform3D",
]
CLASSES = [getattr(m, name) for name in CLASS_ORDER]


def test_namespace_after_start_up():
    public = [k for k in vars(m) if not k.startswith("__")]
    assert public == CLASS_ORDER
    reconstructors = [k for k in vars(m) if k.startswith("__pyx_unpickle_")]
    assert reconstructors == ["__pyx_unpickle_" + name for name in CLASS_ORDER]
    assert m.__test__ == {}
    assert m.__builtins__ is __import__("builtins")
    assert m.__name__ == "pelvor._pelvor"
    assert m.__package__ == "pelvor"
    assert m.__file__ == m.__spec__.origin
    assert m.__loader__ is m.__spec__.loader
    assert not hasattr(m, "__path__")
    assert m.__doc__ is None


@pytest.mark.parametrize("name", ["__pyx_unpickle_" + name for name in CLASS_ORDER])
def test_reconstructors_are_module_functions(name):
    fn = getattr(m, name)
    assert fn.__module__ == "pelvor._pelvor"
    assert fn.__doc__ is None
    assert fn.__name__ == name
    assert fn.__self__ is None


def test_reimport_returns_the_same_module():
    assert run_python(
        """
        import sys
        import pelvor._pelvor as first
        del sys.modules["pelvor._pelvor"]
        import pelvor._pelvor as second
        print(first is second, first.Vec2 is second.Vec2)
        """
    ) == ["True True"]


def test_second_interpreter_is_refused():
    lines = run_python(
        """
        import _xxsubinterpreters as interpreters
        import pelvor._pelvor
        interp = interpreters.create()
        try:
            interpreters.run_string(interp, "import pelvor._pelvor")
        except interpreters.RunFailedError as exc:
            print(exc)
        """
    )
    assert lines == [
        "<class 'ImportError'>: Interpreter change detected - this module can only be loaded "
        "into one interpreter per process."
    ]


def test_second_interpreter_refused_even_when_it_imports_first_there():
    # The first interpreter to create the module is the only one it will ever live in.
    lines = run_python(
        """
        import _xxsubinterpreters as interpreters
        interp = interpreters.create()
        interpreters.run_string(interp, "import pelvor._pelvor")
        try:
            import pelvor._pelvor
        except ImportError as exc:
            print(exc)
        """
    )
    assert lines == [
        "Interpreter change detected - this module can only be loaded into one interpreter per process."
    ]


# (KeyError cannot be taken away: the import machinery itself needs it.)
@pytest.mark.parametrize("missing", ["staticmethod", "TypeError", "StopIteration", "IndexError"])
def test_missing_builtin_fails_the_import_then_a_retry_succeeds(missing):
    lines = run_python(
        f"""
        import builtins, sys, traceback
        saved = getattr(builtins, {missing!r})
        delattr(builtins, {missing!r})
        try:
            import pelvor._pelvor
        except NameError as exc:
            print(exc)
            print([f.name for f in traceback.extract_tb(exc.__traceback__)])
        setattr(builtins, {missing!r}, saved)
        print("pelvor._pelvor" in sys.modules)
        import pelvor._pelvor
        print(pelvor._pelvor.Vec2.__name__)
        """
    )
    assert lines[0] == f"name '{missing}' is not defined"
    assert "'init pelvor._pelvor'" in lines[1]
    assert lines[2:] == ["False", "Vec2"]


@pytest.mark.parametrize("cls", CLASSES, ids=CLASS_ORDER)
def test_classes_are_final_and_immutable(cls):
    assert cls.__module__ == "pelvor._pelvor"
    assert cls.__qualname__ == cls.__name__
    with pytest.raises(TypeError, match="is not an acceptable base type"):
        type("Sub", (cls,), {})
    with pytest.raises(TypeError, match="immutable type"):
        cls.foo = 1
    with pytest.raises(TypeError, match="immutable type"):
        del cls.__reduce__
    obj = cls.__new__(cls)
    assert not hasattr(obj, "__dict__")
    with pytest.raises(TypeError):
        __import__("weakref").ref(obj)
    assert not __import__("gc").is_tracked(obj)


@pytest.mark.parametrize(
    "cls,doc",
    [
        (m.Vec2, "2D vector."), (m.Vec3, "3D vector."), (m.Vec4, "4D vector."),
        (m.Vec2i, "2D integer vector."), (m.Vec3i, "3D integer vector."), (m.Vec4i, "4D integer vector."),
        (m._Vec2iterator, "Internal iterator class for Vec2."),
        (m._Vec4iiterator, "Internal iterator class for Vec4i."),
        (m.Transform2D, "2D linear transformation (2*3 matrix)."),
        (m.Transform3D, "3D linear transformation (3*4 matrix)."),
    ],
)
def test_class_docstrings(cls, doc):
    assert cls.__doc__ == doc


@all_classes
def test_free_list_reuses_the_last_released_object_zero_filled(cls, no_gc):
    a = cls.__new__(cls)
    b = cls.__new__(cls)
    a.x = 5
    b.x = 7
    address = id(b)
    del b  # pushed last
    del a
    c = cls.__new__(cls)  # takes a's memory back
    d = cls.__new__(cls)  # then b's
    assert id(d) == address
    assert c.x == 0 and d.x == 0
    assert all(component == 0 for component in d)


def test_free_list_keeps_at_most_4096_vectors(no_gc):
    drain = [m.Vec3.__new__(m.Vec3) for _ in range(VECTOR_FREELIST)]  # the free list is empty now
    vectors = [m.Vec3.__new__(m.Vec3) for _ in range(VECTOR_FREELIST + 904)]
    addresses = [id(v) for v in vectors]
    for i in range(len(vectors)):  # release in list order
        vectors[i] = None
    # The first VECTOR_FREELIST released are kept, the other 904 freed; reuse is last in, first out.
    again = [m.Vec3.__new__(m.Vec3) for _ in range(VECTOR_FREELIST)]
    assert [id(v) for v in again] == addresses[VECTOR_FREELIST - 1::-1]
    del drain


def slot_wrapper_docs():
    """The docstrings of every class's slot wrappers, as a clean start-up leaves them."""
    return {
        name: {k: v.__doc__ for k, v in vars(cls).items() if type(v).__name__ == "wrapper_descriptor"}
        for name, cls in zip(CLASS_ORDER, CLASSES)
    }


def test_start_up_retried_after_running_out_of_memory_while_registering_classes():
    # A start-up that runs out of memory part way through registering a class
    # (while it is made ready, documented or set up for pickling) fails; the
    # retried import must then give the same sound classes as a clean one.
    pytest.importorskip("_testcapi")
    if not hasattr(__import__("os"), "fork"):
        pytest.skip("needs fork")
    lines = run_python(
        f"""
        import _imp, gc, importlib.machinery, importlib.util, os, pickle, sys
        import _testcapi

        package = importlib.util.find_spec("pelvor")  # found, not imported
        spec = importlib.machinery.PathFinder.find_spec("pelvor._pelvor", package.submodule_search_locations)
        CLASS_ORDER = {CLASS_ORDER!r}
        EXPECTED_DOCS = {slot_wrapper_docs()!r}

        def in_child(body, shut_down=False):
            sys.stdout.flush()
            pid = os.fork()
            if pid == 0:
                try:
                    code = body()
                except BaseException:
                    import traceback
                    traceback.print_exc()
                    code = 99
                sys.stdout.flush()
                sys.stderr.flush()
                if shut_down:
                    sys.exit(code)  # through the interpreter's whole shut-down
                os._exit(code)
            return os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1])

        def start_up_failing_at(n):
            # Fails the n-th allocation of the exec step; None when it still succeeded.
            module = _imp.create_dynamic(spec)
            _testcapi.set_nomemory(n, n + 1)
            try:
                _imp.exec_dynamic(module)
            except MemoryError:
                return module
            finally:
                _testcapi.remove_mem_hooks()
            return None

        def published(n):
            # Classes published before allocation n failed (14 once n lies past
            # the exec step; a few lone allocations fail without harm).
            for k in range(n, n + 8):
                code = in_child(lambda: 14 if (module := start_up_failing_at(k)) is None
                                else sum(name in vars(module) for name in CLASS_ORDER))
                if code != 14:
                    return code
            return 14

        def first_reaching(count):
            lo, hi = 0, 1
            while published(hi) < count:
                lo, hi = hi, hi * 2
            while lo < hi:
                mid = (lo + hi) // 2
                if published(mid) >= count:
                    hi = mid
                else:
                    lo = mid + 1
            return lo

        def retried(n):
            start_up_failing_at(n)
            m = _imp.create_dynamic(spec)
            _imp.exec_dynamic(m)
            sys.modules["pelvor._pelvor"] = m
            for name in CLASS_ORDER:
                cls = getattr(m, name)
                for special, doc in EXPECTED_DOCS[name].items():
                    assert getattr(cls, special).__doc__ == doc, (name, special)
                assert "__reduce__" in vars(cls) and "__setstate__" in vars(cls), name
            t = m.Transform2D.translating(m.Vec2(1, 2))
            assert pickle.loads(pickle.dumps(t)) == t
            assert isinstance(vars(m.Transform3D)["scaling"], staticmethod)
            del t
            gc.collect()
            return 0

        # The registration of Transform2D (and the pickling set-up of the
        # iterator class before it).
        start, end = first_reaching(12), first_reaching(13)
        print(end - start > 50)
        print([(n, code) for n in range(start, end) if (code := in_child(lambda: retried(n), True)) != 0])
        """
    )
    assert lines == ["True", "[]"]
