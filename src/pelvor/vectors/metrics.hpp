// Products and metrics of vectors: @, |, ^, lengths, distances, normalized, is_close.
//
// Float vectors compute everything in py_float, adding terms strictly left to
// right, and round to double only when a Python float leaves. Integer vectors
// keep products, differences and sums in wrapping 64-bit arithmetic, except
// `length`, which adds the (wrapped) squares in py_float.
#pragma once

#include <cmath>

#include "../module/args.hpp"
#include "../module/closeness.hpp"
#include "vector.hpp"

namespace pelvor {

template <class T, int N>
struct VecMetrics {
    using C = VecClass<T, N>;
    using Obj = typename C::Obj;
    using S = Scalar<T>;
    static constexpr bool is_float = S::is_float;

    static void fill(PyNumberMethods& nb) {
        nb.nb_matrix_multiply = dot_op;
        nb.nb_or = distance_op;
        if constexpr (N == 3) nb.nb_xor = cross_op;
    }

    static void add_methods(std::vector<PyMethodDef>& methods) {
        methods.push_back({"is_close", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(is_close_method)),
                           METH_FASTCALL | METH_KEYWORDS, vector_texts::is_close});
        methods.push_back({"distance_to", distance_to_method, METH_O, vector_texts::distance_to});
        methods.push_back({"distance_sqr_to", distance_sqr_to_method, METH_O, vector_texts::distance_sqr_to});
    }

    static void add_getsets(std::vector<PyGetSetDef>& getsets) {
        getsets.push_back({"length", get_length, nullptr, vector_texts::length, nullptr});
        getsets.push_back({"length_sqr", get_length_sqr, nullptr, vector_texts::length_sqr, nullptr});
        if constexpr (is_float) {
            getsets.push_back({"normalized", get_normalized, nullptr, vector_texts::normalized, nullptr});
        }
    }

    // ---- arithmetic kernels -------------------------------------------------

    // Dot product: ((a0*b0 + a1*b1) + a2*b2) + a3*b3; wrapping for integers.
    static T dot(const T* a, const T* b) noexcept {
        if constexpr (is_float) {
            py_float s = a[0] * b[0];
            for (int i = 1; i < N; ++i) s = s + a[i] * b[i];
            return s;
        } else {
            py_int s = S::mul(a[0], b[0]);
            for (int i = 1; i < N; ++i) s = S::add(s, S::mul(a[i], b[i]));
            return s;
        }
    }

    // Sum of the squared differences a - b, in the component type (wrapping
    // for integers).
    static T diff_sqr(const T* a, const T* b) noexcept {
        if constexpr (is_float) {
            py_float d = a[0] - b[0];
            py_float s = d * d;
            for (int i = 1; i < N; ++i) {
                d = a[i] - b[i];
                s = s + d * d;
            }
            return s;
        } else {
            py_int d = S::sub(a[0], b[0]);
            py_int s = S::mul(d, d);
            for (int i = 1; i < N; ++i) {
                d = S::sub(a[i], b[i]);
                s = S::add(s, S::mul(d, d));
            }
            return s;
        }
    }

    // Squared distance as an extended value (the integer sum converted exactly).
    static py_float distance_sqr(const Obj* a, const Obj* b) noexcept {
        return static_cast<py_float>(diff_sqr(a->c, b->c));
    }

    // The Euclidean length as an extended value; integer squares wrap, their
    // sum is formed in py_float.
    static py_float length_of(const T* a) noexcept {
        py_float s;
        if constexpr (is_float) {
            s = dot(a, a);
        } else {
            s = static_cast<py_float>(S::mul(a[0], a[0]));
            for (int i = 1; i < N; ++i) s = s + static_cast<py_float>(S::mul(a[i], a[i]));
        }
        return std::sqrt(s);
    }

    // Argument type test of the right operand or `other` (exact class first).
    static bool other_ok(PyObject* o) { return C::check(o) || arg_type_test(o, &C::type, "other"); }

    // ---- slots --------------------------------------------------------------

    static PyObject* dot_op(PyObject* a, PyObject* b) {
        if (!C::check(a)) Py_RETURN_NOTIMPLEMENTED;
        if (!other_ok(b)) return nullptr;
        PyObject* r = S::to_py(dot(C::cast(a)->c, C::cast(b)->c));
        return r ? r : C::fail("__matmul__", __LINE__);
    }

    static PyObject* distance_op(PyObject* a, PyObject* b) {
        if (!C::check(a)) Py_RETURN_NOTIMPLEMENTED;
        if (!other_ok(b)) return nullptr;
        PyObject* r = float_to_py(std::sqrt(distance_sqr(C::cast(a), C::cast(b))));
        return r ? r : C::fail("__or__", __LINE__);
    }

    static PyObject* cross_op(PyObject* a, PyObject* b) {
        if (!C::check(a)) Py_RETURN_NOTIMPLEMENTED;
        if (!other_ok(b)) return nullptr;
        Obj* r = C::alloc();
        if (!r) return C::fail("__xor__", __LINE__);
        const T* p = C::cast(a)->c;
        const T* q = C::cast(b)->c;
        if constexpr (is_float) {
            r->c[0] = p[1] * q[2] - p[2] * q[1];
            r->c[1] = p[2] * q[0] - p[0] * q[2];
            r->c[2] = p[0] * q[1] - p[1] * q[0];
        } else {
            r->c[0] = S::sub(S::mul(p[1], q[2]), S::mul(p[2], q[1]));
            r->c[1] = S::sub(S::mul(p[2], q[0]), S::mul(p[0], q[2]));
            r->c[2] = S::sub(S::mul(p[0], q[1]), S::mul(p[1], q[0]));
        }
        return reinterpret_cast<PyObject*>(r);
    }

    // ---- properties ---------------------------------------------------------

    static PyObject* get_length(PyObject* self, void*) {
        PyObject* r = float_to_py(length_of(C::cast(self)->c));
        return r ? r : C::fail("length.__get__", __LINE__);
    }

    static PyObject* get_length_sqr(PyObject* self, void*) {
        const T* a = C::cast(self)->c;
        PyObject* r = S::to_py(dot(a, a));
        return r ? r : C::fail("length_sqr.__get__", __LINE__);
    }

    // A copy divided componentwise by the unrounded length.
    static PyObject* get_normalized(PyObject* self, void*) {
        const T* a = C::cast(self)->c;
        const py_float len = length_of(a);
        Obj* r = C::alloc();
        if (!r) return C::fail("normalized.__get__", __LINE__);
        for (int i = 0; i < N; ++i) r->c[i] = a[i] / len;
        return reinterpret_cast<PyObject*>(r);
    }

    // ---- methods ------------------------------------------------------------

    static PyObject* distance_to_method(PyObject* self, PyObject* other) {
        if (!other_ok(other)) return nullptr;
        PyObject* r = float_to_py(std::sqrt(distance_sqr(C::cast(self), C::cast(other))));
        return r ? r : C::fail("distance_to", __LINE__);
    }

    static PyObject* distance_sqr_to_method(PyObject* self, PyObject* other) {
        if (!other_ok(other)) return nullptr;
        PyObject* r = float_to_py(distance_sqr(C::cast(self), C::cast(other)));
        return r ? r : C::fail("distance_sqr_to", __LINE__);
    }

    // is_close(other, /, rel_tol=1e-09, abs_tol=1e-15): the tolerances are
    // converted before `other` is tested; components are compared in order and
    // the first one that is not close ends the test.
    static PyObject* is_close_method(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        static constexpr const char* names[] = {"other", "rel_tol", "abs_tol"};
        static constexpr Signature sig{"is_close", names, 3, 1, 1};
        PyObject* arg[3];
        if (!parse_args(sig, args, nargs, kwnames, arg)) return C::fail("is_close", __LINE__);
        py_float rel_tol = default_rel_tol;
        py_float abs_tol = default_abs_tol;
        if ((arg[1] && !as_py_float(arg[1], rel_tol)) || (arg[2] && !as_py_float(arg[2], abs_tol))) {
            return C::fail("is_close", __LINE__);
        }
        if (!other_ok(arg[0])) return nullptr;
        const T* a = C::cast(self)->c;
        const T* b = C::cast(arg[0])->c;
        for (int i = 0; i < N; ++i) {
            if constexpr (!is_float) {
                if (a[i] == b[i]) continue;
            }
            if (!is_close(static_cast<py_float>(a[i]), static_cast<py_float>(b[i]), rel_tol, abs_tol)) Py_RETURN_FALSE;
        }
        Py_RETURN_TRUE;
    }
};

}  // namespace pelvor
