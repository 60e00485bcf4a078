// Construction of transforms: __init__ with its typed initialisers, and the
// vectorcall constructor that calling the class goes through.
#pragma once

#include "../module/overload.hpp"
#include "support.hpp"

namespace pelvor {

template <int N>
struct TransformConstruct : TransformBase<N> {
    PELVOR_TRANSFORM_BASE_NAMES(N);

    // Typed initialisers; `identity` and the no-argument form do the same.
    static void identity(Obj* t) { M::set_identity(t); }
    static void init_0(Obj* t) { M::set_identity(t); }
    static void init_1(Obj* t, const py_float* values) {
        for (int k = 0; k < F; ++k) M::field(t, k) = values[k];
    }
    static void init_2(Obj* t, const VecObj* const* columns) {
        for (int col = 0; col <= N; ++col) M::set_column(t, col, columns[col]);
    }
    static void init_3(Obj* t, const Obj* other) {
        for (int k = 0; k < F; ++k) M::field(t, k) = M::field(other, k);
    }

    enum Branch : int { numbers, vectors, transform, nothing };

    // Accepted shapes, in the order of the branches above.
    struct ShapeTable {
        Shape<F> at[4];
    };
    static constexpr ShapeTable make_shapes() {
        ShapeTable t{};
        for (int p = 0; p < F; ++p) {
            t.at[numbers].at[p] = k_number;
            t.at[vectors].at[p] = p <= N ? k_type(&VC::type) : k_none;
            t.at[transform].at[p] = p == 0 ? k_type(&TC::type) : k_none;
            t.at[nothing].at[p] = k_none;
        }
        return t;
    }
    static constexpr ShapeTable shapes = make_shapes();

    static bool all_exact_numbers(PyObject* const* args) {
        for (int k = 0; k < F; ++k) {
            if (!PyFloat_CheckExact(args[k]) && !PyLong_CheckExact(args[k])) return false;
        }
        return true;
    }

    // The fields written straight from the converted numbers.
    static void store_numbers(Obj* t, const double (&d)[F]) {
        PELVOR_UNROLL
        for (int k = 0; k < F; ++k) M::field(t, k) = d[k];
    }

    // The overload choice and the stores; the keywords were refused and the
    // count tested by the caller. Adds no traceback entry.
    static bool init_args(Obj* t, PyObject* const* args, Py_ssize_t nargs) {
        // Numbers that are read in place (exact floats, small exact ints),
        // then the two shapes that one look decides, before the general choice.
        if (nargs == F) {
            double d[F];
            if (exact_values<F>(args, d)) {
                store_numbers(t, d);
                return true;
            }
        }
        if (nargs == 0) {
            init_0(t);
            return true;
        }
        if (nargs == 1 && TC::check(args[0])) {
            init_3(t, B::self(args[0]));
            return true;
        }
        const Branch branch = nargs == F && all_exact_numbers(args)
                                  ? numbers
                                  : Branch(choose_overload(args, nargs, shapes.at, D::init_texts));
        switch (branch) {
            case numbers: {
                double d[F];
                for (int k = 0; k < F; ++k) {
                    if (!as_double(args[k], d[k])) return false;
                }
                store_numbers(t, d);
                return true;
            }
            case vectors: {
                const VecObj* columns[N + 1];
                for (int col = 0; col <= N; ++col) columns[col] = B::vec(args[col]);
                init_2(t, columns);
                return true;
            }
            case transform: init_3(t, B::self(args[0])); return true;
            case nothing: init_0(t); return true;
            default: return false;
        }
    }

    static bool check_count(Py_ssize_t nargs) {
        if (nargs <= F) return true;
        raise_argcount("__init__", Bound::at_most, F, nargs);
        return false;
    }

    // tp_init: `t.__init__(...)` and calls that do not go through vectorcall.
    static int init(PyObject* o, PyObject* args, PyObject* kwds) {
        if (!refuse_keywords_dict("__init__", kwds)) return TC::fail_int("__init__", __LINE__);
        const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
        if (!check_count(nargs)) return TC::fail_int("__init__", __LINE__);
        if (!init_args(B::self(o), &PyTuple_GET_ITEM(args, 0), nargs)) return TC::fail_int("__init__", __LINE__);
        return 0;
    }

    // Calling the class: allocation, then __init__.
    static PyObject* vectorcall(PyObject*, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
        // The class is final: what is called here is always the class itself.
        // Every way through init_args() writes all fields; on failure the
        // object is dropped unseen.
        Ref o(B::obj(TC::alloc_unset()));
        if (!o) return nullptr;
        const Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
        if (!refuse_keywords("__init__", kwnames) || !check_count(nargs) || !init_args(B::self(o.get()), args, nargs))
            return TC::fail("__init__", __LINE__);
        return o.release();
    }

    static void fill(PyTypeObject& t) {
        t.tp_init = init;
        t.tp_vectorcall = vectorcall;
    }
};

}  // namespace pelvor
