// Application to vectors (t * v, t(v)), composition (t @ u, t(u), t @= u),
// inversion (~t) and the determinant.
#pragma once

#include "../module/overload.hpp"
#include "support.hpp"

namespace pelvor {

// Python number slots, `__call__` and the determinant getter for a transform class of dimension N;
// fill() and add_getsets() hook them into the type object.
template <int N>
struct TransformApply : TransformBase<N> {
    PELVOR_TRANSFORM_BASE_NAMES(N);

    // The point v mapped by t, as a new vector; null with MemoryError.
    static PyObject* map_point(const Obj* t, const VecObj* v) {
        // The result is a fresh vector object, so r->c never aliases v->c and M::apply may write
        // it one component at a time.
        VecObj* r = VC::alloc();
        if (!r) return nullptr;
        // Each output component is the mapped direction plus the origin; for X=(2,0), Y=(0,3),
        // origin=(1,1) and v=(4,5) the result is (4*2+5*0+1, 4*0+5*3+1) = (9,16).
        M::apply(t, v->c, r->c);
        return B::obj(r);
    }

    // t∘u as a new transform; null with MemoryError.
    static PyObject* composed(const Obj* t, const Obj* u) {
        Obj* r = TC::alloc();
        if (!r) return nullptr;
        // Every field of t∘u goes into this buffer first, then M::store copies the buffer into r
        // in one pass.
        py_float f[F];
        M::compose(t, u, f);
        M::store(r, f);
        return B::obj(r);
    }

    // Typed overloads of __call__.
    static PyObject* call_0(Obj* t, const VecObj* v) {
        PyObject* r = map_point(t, v);
        // A null result already carries the error from allocation; the entry is named after the
        // overload, and call() adds its own entry on top of it.
        return r ? r : TC::fail(N == 2 ? "_Transform2D___call___0" : "_Transform3D___call___0", __LINE__);
    }
    static PyObject* call_1(Obj* t, const Obj* u) {
        PyObject* r = composed(t, u);
        return r ? r : TC::fail(N == 2 ? "_Transform2D___call___1" : "_Transform3D___call___1", __LINE__);
    }

    static PyObject* multiply(PyObject* a, PyObject* b) {
        // Only a transform on the left maps a vector; returning NotImplemented for v * t lets
        // Python try the other operand and then raise its own TypeError.
        if (!TC::check(a)) Py_RETURN_NOTIMPLEMENTED;
        // A non-vector on the right fails here with the error from arg_type_test, not with
        // NotImplemented, and gets no TC::fail entry.
        if (!arg_type_test(b, B::vec_type(), "other")) return nullptr;
        PyObject* r = map_point(B::self(a), B::vec(b));
        return r ? r : TC::fail("__mul__", __LINE__);
    }

    static PyObject* matmul(PyObject* a, PyObject* b) {
        if (!TC::check(a)) Py_RETURN_NOTIMPLEMENTED;
        // As in multiply, only another transform of this class is accepted on the right.
        if (!arg_type_test(b, B::own_type(), "other")) return nullptr;
        PyObject* r = composed(B::self(a), B::self(b));
        return r ? r : TC::fail("__matmul__", __LINE__);
    }

    // t := u∘t; every new field is computed before any is stored, so u may be t.
    static PyObject* imatmul(PyObject* a, PyObject* b) {
        // Python takes in-place slots only from the left operand's type, so a needs no type check
        // here.
        if (!arg_type_test(b, B::own_type(), "other")) return nullptr;
        py_float f[F];
        M::compose(B::self(b), B::self(a), f);
        M::store(B::self(a), f);
        // Returns a new reference to a itself, which Python binds back to the left-hand name.
        return Py_NewRef(a);
    }

    static PyObject* invert(PyObject* a) {
        Obj* r = TC::alloc();
        // Allocation is the only failure checked here.
        if (!r) return TC::fail("__invert__", __LINE__);
        A::inverse(B::self(a), r);
        return B::obj(r);
    }

    static PyObject* call(PyObject* o, PyObject* args, PyObject* kwds) {
        // Keywords are refused before the count is read, so a call with keywords fails even when
        // it also has one positional argument.
        if (!refuse_keywords_dict("__call__", kwds)) return TC::fail("__call__", __LINE__);
        const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
        if (nargs != 1) {
            raise_argcount("__call__", Bound::exactly, 1, nargs);
            return TC::fail("__call__", __LINE__);
        }
        PyObject* p0 = PyTuple_GET_ITEM(args, 0);
        PyObject* r;
        // A vector selects the point overload and a transform selects composition; anything else
        // raises the overload error built from the first call text.
        if (VC::check(p0)) {
            r = call_0(B::self(o), B::vec(p0));
        } else if (TC::check(p0)) {
            r = call_1(B::self(o), B::self(p0));
        } else {
            raise_overload_error(D::call_texts[0], p0);
            r = nullptr;
        }
        return r ? r : TC::fail("__call__", __LINE__);
    }

    static PyObject* get_determinant(PyObject* o, void*) {
        PyObject* r = float_to_py(A::determinant(B::self(o)));
        return r ? r : TC::fail("determinant.__get__", __LINE__);
    }

    // The number slots go into nb, the table that define() links as tp_as_number.
    static void fill(PyTypeObject& t, PyNumberMethods& nb) {
        t.tp_call = call;
        nb.nb_multiply = multiply;
        nb.nb_invert = invert;
        nb.nb_matrix_multiply = matmul;
        nb.nb_inplace_matrix_multiply = imatmul;
    }

    static void add_getsets(std::vector<PyGetSetDef>& g) {
        // The null setter makes the property read-only, so its value is computed from the fields
        // on every read.
        g.push_back({"determinant", get_determinant, nullptr, D::determinant, nullptr});
    }
};

}  // namespace pelvor
