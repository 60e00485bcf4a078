// Iteration over vectors: __iter__ and the iterator classes.
//
// An iterator holds its own copy of the vector's components and the position
// of the next one; later changes to the vector do not reach it.
#pragma once

#include "../module/args.hpp"
#include "access.hpp"
#include "vector.hpp"

namespace pelvor {

template <class T, int N>
struct VecIterator {
    using C = VecClass<T, N>;
    using I = IterClass<T, N>;
    using S = Scalar<T>;
    using IterObj = typename I::Obj;

    // Sets the vector class's __iter__.
    static void fill(PyTypeObject& t) { t.tp_iter = iter; }

    // Fills the iterator class's own slots, methods and properties.
    static void fill_iterator(PyTypeObject& t, std::vector<PyMethodDef>& methods, std::vector<PyGetSetDef>& getsets) {
        t.tp_iter = PyObject_SelfIter;
        t.tp_iternext = next;
        // Takes the place of the interpreter's wrapper of the slot: no docstring.
        methods.push_back({"__next__", next_method, METH_NOARGS | METH_COEXIST, nullptr});
        methods.push_back({"__length_hint__",
                           reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(length_hint)),
                           METH_FASTCALL | METH_KEYWORDS, nullptr});
        ComponentProperties<I, T, N>::add(getsets);
    }

    // A new iterator over a copy of the components, at position 0.
    static PyObject* iter(PyObject* self) {
        IterObj* it = I::alloc();
        if (!it) return C::fail("__iter__", __LINE__);
        const T* c = C::cast(self)->c;
        for (int i = 0; i < N; ++i) it->c[i] = c[i];
        return reinterpret_cast<PyObject*>(it);
    }

    // The next component, or null without an exception at the end. The
    // position moves on only once the component's Python object exists.
    static PyObject* next(PyObject* self) {
        IterObj* it = I::cast(self);
        const int index = it->index;
        if (index < 0 || index >= N) return nullptr;
        PyObject* r = S::to_py(it->c[index]);
        if (!r) return I::fail("__next__", __LINE__);
        it->index = static_cast<std::int16_t>(index + 1);
        return r;
    }

    static PyObject* next_method(PyObject* self, PyObject*) {
        PyObject* r = next(self);
        if (!r && !PyErr_Occurred()) PyErr_SetNone(PyExc_StopIteration);
        return r;
    }

    static PyObject* length_hint(PyObject*, PyObject* const*, Py_ssize_t nargs, PyObject* kwnames) {
        if (!no_args("__length_hint__", nargs, kwnames)) return I::fail("__length_hint__", __LINE__);
        return Py_NewRef(runtime.small_ints[N]);
    }
};

}  // namespace pelvor
