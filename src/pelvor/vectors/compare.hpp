// Comparison, hash, truth value and text form of vectors.
#pragma once

#include <cstdio>
#include <cstring>

#include "../module/hash.hpp"
#include "vector.hpp"

namespace pelvor {

template <class T, int N>
struct VecCompare {
    using C = VecClass<T, N>;
    using S = Scalar<T>;

    static void fill(PyTypeObject& t, PyNumberMethods& nb) {
        t.tp_richcompare = richcompare;
        t.tp_hash = hash;
        t.tp_repr = repr;
        nb.nb_bool = truth;
    }

    // The explicit `__repr__` entry takes the place of the interpreter's
    // wrapper of the text slot, so it carries no docstring.
    static void add_methods(std::vector<PyMethodDef>& methods) {
        methods.push_back({"__repr__", repr_method, METH_NOARGS | METH_COEXIST, nullptr});
    }

    // Exact equality, component by component; another class is never equal.
    // The orderings are not supported.
    static PyObject* richcompare(PyObject* a, PyObject* b, int op) {
        if (op != Py_EQ && op != Py_NE) Py_RETURN_NOTIMPLEMENTED;
        bool equal = false;
        if (C::check(b)) {
            const T* p = C::cast(a)->c;
            const T* q = C::cast(b)->c;
            equal = true;
            for (int i = 0; i < N; ++i) equal = equal && p[i] == q[i];
        }
        if (equal == (op == Py_EQ)) Py_RETURN_TRUE;
        Py_RETURN_FALSE;
    }

    // XOR of the rotated words of the components: the significand of each
    // float component, the value of each integer one.
    static Py_hash_t hash(PyObject* self) {
        const T* c = C::cast(self)->c;
        py_int words[N];
        for (int i = 0; i < N; ++i) {
            if constexpr (S::is_float) {
                words[i] = bitcast_float(c[i]);
            } else {
                words[i] = c[i];
            }
        }
        return hash_words(words, N);
    }

    // True unless every component is zero (-0.0 counts as zero, NaN does not).
    static int truth(PyObject* self) {
        const T* c = C::cast(self)->c;
        for (int i = 0; i < N; ++i) {
            if (c[i] != 0) return 1;
        }
        return 0;
    }

    // "Vec2(1.0, 2.0)": each float component by the repr of its double,
    // each integer one in decimal.
    static PyObject* repr(PyObject* self) {
        const T* c = C::cast(self)->c;
        char buf[256];
        std::size_t len = std::strlen(C::name);
        std::memcpy(buf, C::name, len);
        buf[len++] = '(';
        for (int i = 0; i < N; ++i) {
            if (i > 0) {
                buf[len++] = ',';
                buf[len++] = ' ';
            }
            if constexpr (S::is_float) {
                char* text = PyOS_double_to_string(static_cast<double>(c[i]), 'r', 0, Py_DTSF_ADD_DOT_0, nullptr);
                if (!text) return C::fail("__repr__", __LINE__);
                std::size_t n = std::strlen(text);
                std::memcpy(buf + len, text, n);  // at most 24 characters
                len += n;
                PyMem_Free(text);
            } else {
                len += static_cast<std::size_t>(std::snprintf(buf + len, sizeof buf - len, "%lld", static_cast<long long>(c[i])));
            }
        }
        buf[len++] = ')';
        PyObject* r = PyUnicode_FromStringAndSize(buf, static_cast<Py_ssize_t>(len));
        return r ? r : C::fail("__repr__", __LINE__);
    }

    static PyObject* repr_method(PyObject* self, PyObject*) { return repr(self); }
};

}  // namespace pelvor
