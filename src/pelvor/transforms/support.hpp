// Small helpers used by every area of the transforms: class data, texts and
// the copy of a transform.
#pragma once

#include "../module/args.hpp"
#include "../module/convert.hpp"
#include "algebra.hpp"
#include "texts.hpp"

namespace pelvor {

template <int N>
struct TransformBase {
    using TC = TransformClass<N>;
    using M = Mat<N>;
    using A = Algebra<N>;
    using D = TransformTexts<N>;
    using Obj = typename M::Obj;
    using VC = VecClass<py_float, N>;
    using VecObj = typename M::VecObj;
    static constexpr int F = M::F;

    static Obj* self(PyObject* o) { return reinterpret_cast<Obj*>(o); }
    static const VecObj* vec(PyObject* o) { return reinterpret_cast<const VecObj*>(o); }
    static PyObject* obj(Obj* o) { return reinterpret_cast<PyObject*>(o); }
    static PyObject* obj(VecObj* o) { return reinterpret_cast<PyObject*>(o); }
    static PyTypeObject* vec_type() { return &VC::type; }
    static PyTypeObject* own_type() { return &TC::type; }

    // A new transform with the same fields; adds the entry of `copy` on failure.
    static Obj* copy(const Obj* t) {
        Obj* r = TC::alloc();
        if (!r) return TC::fail("copy", __LINE__);
        for (int k = 0; k < F; ++k) M::field(r, k) = M::field(t, k);
        return r;
    }
};

// Names of TransformBase for the areas that derive from it (members of a
// dependent base are not found otherwise).
#define PELVOR_TRANSFORM_BASE_NAMES(n)                                                            \
    using B = TransformBase<n>;                                                                   \
    using typename B::M, typename B::A, typename B::D, typename B::Obj, typename B::VecObj,       \
        typename B::VC, typename B::TC;                                                           \
    using B::F

}  // namespace pelvor
