"""Docstrings of the vector classes' special methods."""

import pytest

import pelvor._pelvor as m
from support import ALL_CLASSES, all_classes

ITER_DOC = (
    "Create an iterator that yields all the elements of the vector in sequence.\n\n"
    "        This creates a copy of all the elements of this vector,\n"
    "        so modifying the vector won't affect already created iterators.\n"
    "        "
)


def expected_docs(cls):
    compare = f"Perform exact comparison.\n\n        See Also: `{cls.__name__}.is_close()`\n        "
    docs = {
        "__eq__": compare,
        "__ne__": compare,
        "__pos__": "Return a copy of this vector.",
        "__neg__": "Return the inverse vector.",
        "__matmul__": "Dot product.",
        "__len__": "The number of dimensions (elements) of this vector.",
        "__getitem__": "Get the n-th element of this vector.",
        "__setitem__": "Set the n-th element of this vector.",
        "__iter__": ITER_DOC,
        "__or__": "The (Euclidean) distance between two vectors.",
    }
    if cls.__name__.startswith("Vec3"):
        docs["__xor__"] = "Cross product."
    return docs


@all_classes
def test_slot_docstrings(cls):
    for name, doc in expected_docs(cls).items():
        assert getattr(cls, name).__doc__ == doc, name


@all_classes
def test_other_slots_keep_the_interpreter_docstrings(cls):
    assert cls.__lt__.__doc__ == "Return self<value."
    assert cls.__hash__.__doc__ == "Return hash(self)."
    assert cls.__bool__.__doc__ == "True if self else False"
    assert cls.__delitem__.__doc__ == "Delete self[key]."


@all_classes
def test_explicit_repr_entry_has_no_docstring(cls):
    # The method-table entry replaces the interpreter's wrapper of the slot.
    assert cls.__repr__.__doc__ is None
    assert cls().__repr__() == repr(cls())


def test_docstrings_belong_to_each_class():
    assert object.__eq__.__doc__ == "Return self==value."
    assert list.__len__.__doc__ == "Return len(self)."
    assert m.Vec2.__eq__.__doc__ != m.Vec2i.__eq__.__doc__ != m.Vec3i.__eq__.__doc__


@pytest.mark.parametrize("cls", [c for c in ALL_CLASSES if not c.__name__.startswith("Vec3")],
                         ids=lambda c: c.__name__)
def test_no_cross_product_docstring_outside_3d(cls):
    assert not hasattr(cls, "__xor__")
