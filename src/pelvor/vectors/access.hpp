// Components and item access of vectors: x, y, z, w, len(v), v[i], v[i] = value.
//
// Indexes go through the integer conversion (__int__, never __index__) to a
// signed 32-bit value and are valid from 0 to N-1 only; a bad index is
// reported as KeyError. Values enter through the class's scalar conversion.
#pragma once

#include "../module/args.hpp"
#include "../module/convert.hpp"
#include "../module/runtime.hpp"
#include "vector.hpp"

namespace pelvor {

// Names of the components' getter and setter traceback entries.
inline constexpr const char* component_get_names[4] = {"x.__get__", "y.__get__", "z.__get__", "w.__get__"};
inline constexpr const char* component_set_names[4] = {"x.__set__", "y.__set__", "z.__set__", "w.__set__"};

// The read/write properties x, y[, z[, w]] of the objects that hold their
// components in c[0..N): the vectors and their iterators. Reads leave as
// Python numbers, writes go through the scalar conversion, deletion is refused.
template <class Class, class T, int N>
struct ComponentProperties {
    using S = Scalar<T>;

    template <int I = 0>
    static void add(std::vector<PyGetSetDef>& getsets) {
        if constexpr (I < N) {
            getsets.push_back({component_names[I], get<I>, set<I>, nullptr, nullptr});
            add<I + 1>(getsets);
        }
    }

    template <int I>
    static PyObject* get(PyObject* self, void*) {
        PyObject* r = S::to_py(Class::cast(self)->c[I]);
        return r ? r : Class::fail(component_get_names[I], __LINE__);
    }

    template <int I>
    static int set(PyObject* self, PyObject* value, void*) {
        if (!value) return refuse_delete();
        T v;
        if (!S::from_py(value, v)) return Class::fail_int(component_set_names[I], __LINE__);
        Class::cast(self)->c[I] = v;
        return 0;
    }
};

template <class T, int N>
struct VecAccess {
    using C = VecClass<T, N>;
    using S = Scalar<T>;

    static void fill(PyTypeObject&, PySequenceMethods& sq, PyMappingMethods& mp) {
        sq.sq_length = length;
        sq.sq_item = item;
        mp.mp_length = length;
        mp.mp_subscript = getitem;
        mp.mp_ass_subscript = setitem;
    }

    static void add_getsets(std::vector<PyGetSetDef>& getsets) { ComponentProperties<C, T, N>::add(getsets); }

    static Py_ssize_t length(PyObject*) { return N; }

    // KeyError "<Class> index out of range: <index>", raised through the builtin.
    static void raise_index_error(std::int32_t index) {
        Ref text(PyUnicode_FromFormat("%U%d", VecTexts<T, N>::index_error.get(), static_cast<int>(index)));
        if (text) raise_builtin(runtime.key_error, text.get());
    }

    static PyObject* getitem(PyObject* self, PyObject* key) {
        std::int32_t index;
        if (!as_int32(key, index)) return C::fail("__getitem__", __LINE__);
        if (index < 0 || index >= N) {
            raise_index_error(index);
            return C::fail("__getitem__", __LINE__);
        }
        PyObject* r = S::to_py(C::cast(self)->c[index]);
        return r ? r : C::fail("__getitem__", __LINE__);
    }

    // The key is converted first, then the value, then the index is tested.
    static int setitem(PyObject* self, PyObject* key, PyObject* value) {
        if (!value) {
            PyErr_Format(PyExc_NotImplementedError, vector_texts::no_subscript_deletion, C::full_name);
            return -1;
        }
        std::int32_t index;
        T v;
        if (!as_int32(key, index) || !S::from_py(value, v)) return C::fail_int("__setitem__", __LINE__);
        if (index < 0 || index >= N) {
            raise_index_error(index);
            return C::fail_int("__setitem__", __LINE__);
        }
        C::cast(self)->c[index] = v;
        return 0;
    }

    // Sequence access by position (reversed() and the like): the position as
    // a Python int, handed to the subscript operation.
    static PyObject* item(PyObject* self, Py_ssize_t i) {
        Ref key(PyLong_FromSsize_t(i));
        if (!key) return nullptr;
        return getitem(self, key.get());
    }
};

}  // namespace pelvor
