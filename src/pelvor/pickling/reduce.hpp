// __reduce__ and __setstate__ of every class.
//
// Each class lists the two methods last in its method table, under internal
// names; the pickling set-up at start-up moves them to __reduce__ and
// __setstate__. The work is done by one engine (pickling.cpp) that reads the
// class's field table; the methods here only pass the class's position.
#pragma once

#include <type_traits>
#include <vector>

#include "../module/objects.hpp"

namespace pelvor::pickling {

// Position of each class in the registration order: Vec2, _Vec2iterator, Vec3,
// ..., _Vec4iiterator, Transform2D, Transform3D.
template <class T, int N>
constexpr int class_index(VecClass<T, N>*) {
    return (std::is_same_v<T, py_int> ? 6 : 0) + 2 * (N - 2);
}
template <class T, int N>
constexpr int class_index(IterClass<T, N>*) {
    return (std::is_same_v<T, py_int> ? 6 : 0) + 2 * (N - 2) + 1;
}
template <int N>
constexpr int class_index(TransformClass<N>*) {
    return 10 + N;
}

// Names under which the method tables list the two methods until the set-up.
inline constexpr const char* reduce_internal_name = "__pelvor_reduce__";
inline constexpr const char* setstate_internal_name = "__pelvor_setstate__";

// The engine: `cls` is the class's position in the registration order.
PyObject* reduce(int cls, PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* set_state(int cls, PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

template <class Class>
struct Methods {
    static constexpr int index = class_index(static_cast<Class*>(nullptr));

    static PyObject* reduce_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        return reduce(index, self, args, nargs, kwnames);
    }
    static PyObject* setstate_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        return set_state(index, self, args, nargs, kwnames);
    }

    // Appends the two methods (no docstrings) to the class's method table.
    static void add_methods(std::vector<PyMethodDef>& methods) {
        methods.push_back({reduce_internal_name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(reduce_method)),
                           METH_FASTCALL | METH_KEYWORDS, nullptr});
        methods.push_back({setstate_internal_name,
                           reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(setstate_method)),
                           METH_FASTCALL | METH_KEYWORDS, nullptr});
    }
};

}  // namespace pelvor::pickling
