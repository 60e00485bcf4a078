// Binary, in-place and unary arithmetic of vectors.
//
// Every operator takes a vector of its own class on the left. The right
// operand is a scalar of the class's kind, a vector of the same class, or (for
// * in 2D and 3D) a transform of the same dimension; anything else raises the
// overload-choice error, so with a vector on the left the answer is never
// NotImplemented. Scalars are converted before anything is allocated or
// written, so a failure leaves both operands unchanged.
#pragma once

#include <cstdio>

#include "vector.hpp"

namespace pelvor {

enum class Op { add, sub, mul, div };

template <class T, int N>
struct VecArith {
    using C = VecClass<T, N>;
    using Obj = typename C::Obj;
    using S = Scalar<T>;
    static constexpr bool has_transform = N <= 3;

    // Names of the operators in traceback entries: the slot, then the stem of
    // the typed overloads (binary forms first, in-place forms second).
    static constexpr const char* slot_names[2][4] = {{"__add__", "__sub__", "__mul__", "__truediv__"},
                                                     {"__iadd__", "__isub__", "__imul__", "__itruediv__"}};
    static constexpr const char* stems[2][4] = {{"add", "sub", "mul", "truediv"},
                                                {"iadd", "isub", "imul", "itruediv"}};

    template <Op op>
    static T apply(T a, T b) {
        if constexpr (op == Op::add) return S::add(a, b);
        else if constexpr (op == Op::sub) return S::sub(a, b);
        else if constexpr (op == Op::mul) return S::mul(a, b);
        else return S::div(a, b);
    }

    // Failure of a typed overload: its entry is
    // "pelvor._pelvor.<Class>._<Class>___<stem>___<index>".
    static std::nullptr_t overload_fail(bool inplace, Op op, int index, int line) {
        char member[64];
        std::snprintf(member, sizeof member, "_%s___%s___%d", C::name, stems[inplace][static_cast<int>(op)], index);
        return C::fail(member, line);
    }

    // ---- Typed overloads. Each returns a new reference, or null with the
    // error set and its own traceback entry added. A division gets only
    // divisors that its slot has let through.

    // Overload 0: componentwise with a vector of the same class.
    template <Op op>
    static PyObject* binary_vec(Obj* self, Obj* other) {
        Obj* r = C::alloc();
        if (!r) return overload_fail(false, op, 0, __LINE__);
        for (int i = 0; i < N; ++i) r->c[i] = apply<op>(self->c[i], other->c[i]);
        return reinterpret_cast<PyObject*>(r);
    }

    // Overload 1: one scalar applied to every component.
    template <Op op>
    static PyObject* binary_scalar(Obj* self, T other) {
        Obj* r = C::alloc();
        if (!r) return overload_fail(false, op, 1, __LINE__);
        for (int i = 0; i < N; ++i) r->c[i] = apply<op>(self->c[i], other);
        return reinterpret_cast<PyObject*>(r);
    }

    template <Op op>
    static PyObject* inplace_vec(Obj* self, Obj* other) {
        for (int i = 0; i < N; ++i) self->c[i] = apply<op>(self->c[i], other->c[i]);
        return Py_NewRef(reinterpret_cast<PyObject*>(self));
    }

    template <Op op>
    static PyObject* inplace_scalar(Obj* self, T other) {
        for (int i = 0; i < N; ++i) self->c[i] = apply<op>(self->c[i], other);
        return Py_NewRef(reinterpret_cast<PyObject*>(self));
    }

    // Overload 2 of *: v * t, the transposed linear part applied to v - O, as a
    // float vector (integer components enter exactly). Sums run left to right.
    template <int M = N>
    static PyObject* mul_transform(Obj* self, typename TransformClass<M>::Obj* t) {
        static_assert(M == N && M <= 3);
        using R = VecClass<py_float, N>;
        auto* r = R::alloc();
        if (!r) return overload_fail(false, Op::mul, 2, __LINE__);
        const py_float x = static_cast<py_float>(self->c[0]);
        const py_float y = static_cast<py_float>(self->c[1]);
        if constexpr (N == 2) {
            const py_float dx = x - t->ox;
            const py_float dy = y - t->oy;
            r->c[0] = t->xx * dx + t->xy * dy;
            r->c[1] = t->yx * dx + t->yy * dy;
        } else {
            const py_float z = static_cast<py_float>(self->c[2]);
            const py_float dx = x - t->ox;
            const py_float dy = y - t->oy;
            const py_float dz = z - t->oz;
            r->c[0] = (t->xx * dx + t->xy * dy) + t->xz * dz;
            r->c[1] = (t->yx * dx + t->yy * dy) + t->yz * dz;
            r->c[2] = (t->zx * dx + t->zy * dy) + t->zz * dz;
        }
        return reinterpret_cast<PyObject*>(r);
    }

    // ---- Slots.

    // Failure of an operator slot: its entry names the slot.
    static std::nullptr_t slot_fail(bool inplace, Op op, int line) {
        return C::fail(slot_names[inplace][static_cast<int>(op)], line);
    }

    // A division refuses a zero divisor (integer vectors) before anything is
    // allocated or written; the refusal is the operator's own failure.
    template <Op op>
    static bool divisors_ok(const T* c, int n) {
        if constexpr (op == Op::div) {
            for (int i = 0; i < n; ++i) {
                if (!S::check_divisor(c[i])) return false;
            }
        }
        return true;
    }

    template <Op op>
    static PyObject* binary_slot(PyObject* a, PyObject* b) {
        if (!C::check(a)) Py_RETURN_NOTIMPLEMENTED;
        Obj* self = C::cast(a);
        PyObject* r;
        if (C::check(b)) {
            if (!divisors_ok<op>(C::cast(b)->c, N)) return slot_fail(false, op, __LINE__);
            r = binary_vec<op>(self, C::cast(b));
        } else if (S::is_number(b)) {
            T s;
            if (!S::from_py(b, s) || !divisors_ok<op>(&s, 1)) return slot_fail(false, op, __LINE__);
            r = binary_scalar<op>(self, s);
        } else {
            if constexpr (op == Op::mul && has_transform) {
                if (TransformClass<N>::check(b)) {
                    r = mul_transform(self, TransformClass<N>::cast(b));
                    return r ? r : slot_fail(false, op, __LINE__);
                }
                raise_overload_error(VecTexts<T, N>::mul_text, b);
            } else {
                raise_overload_error(VecTexts<T, N>::op_text, b);
            }
            return slot_fail(false, op, __LINE__);
        }
        return r ? r : slot_fail(false, op, __LINE__);
    }

    template <Op op>
    static PyObject* inplace_slot(PyObject* a, PyObject* b) {
        // The interpreter calls an in-place slot only with its own class on the left.
        if (!C::check(a)) Py_RETURN_NOTIMPLEMENTED;
        Obj* self = C::cast(a);
        PyObject* r;
        if (C::check(b)) {
            if (!divisors_ok<op>(C::cast(b)->c, N)) return slot_fail(true, op, __LINE__);
            r = inplace_vec<op>(self, C::cast(b));
        } else if (S::is_number(b)) {
            T s;
            if (!S::from_py(b, s) || !divisors_ok<op>(&s, 1)) return slot_fail(true, op, __LINE__);
            r = inplace_scalar<op>(self, s);
        } else {
            raise_overload_error(VecTexts<T, N>::op_text, b);
            return slot_fail(true, op, __LINE__);
        }
        return r ? r : slot_fail(true, op, __LINE__);
    }

    // -v: a new vector with every component negated (float: the sign bit
    // flipped; int: two's complement, wrapping).
    static PyObject* negative(PyObject* a) {
        Obj* r = C::alloc();
        if (!r) return C::fail("__neg__", __LINE__);
        const Obj* self = C::cast(a);
        for (int i = 0; i < N; ++i) r->c[i] = S::neg(self->c[i]);
        return reinterpret_cast<PyObject*>(r);
    }

    // +v: a new vector with the components copied exactly.
    static PyObject* positive(PyObject* a) {
        Obj* r = C::alloc();
        if (!r) return C::fail("__pos__", __LINE__);
        const Obj* self = C::cast(a);
        for (int i = 0; i < N; ++i) r->c[i] = self->c[i];
        return reinterpret_cast<PyObject*>(r);
    }

    static void fill(PyNumberMethods& nb) {
        nb.nb_add = binary_slot<Op::add>;
        nb.nb_subtract = binary_slot<Op::sub>;
        nb.nb_multiply = binary_slot<Op::mul>;
        nb.nb_true_divide = binary_slot<Op::div>;
        nb.nb_inplace_add = inplace_slot<Op::add>;
        nb.nb_inplace_subtract = inplace_slot<Op::sub>;
        nb.nb_inplace_multiply = inplace_slot<Op::mul>;
        nb.nb_inplace_true_divide = inplace_slot<Op::div>;
        nb.nb_negative = negative;
        nb.nb_positive = positive;
    }

    // The operator entries of the internal method table, in table order;
    // returns the position after the last one written.
    static constexpr int vtable_entries = has_transform ? 17 : 16;
    static int fill_vtable(void** vt, int at) {
        auto put = [&](auto fn) { vt[at++] = reinterpret_cast<void*>(fn); };
        put(&binary_vec<Op::add>);
        put(&binary_scalar<Op::add>);
        put(&inplace_vec<Op::add>);
        put(&inplace_scalar<Op::add>);
        put(&binary_vec<Op::sub>);
        put(&binary_scalar<Op::sub>);
        put(&inplace_vec<Op::sub>);
        put(&inplace_scalar<Op::sub>);
        put(&binary_vec<Op::mul>);
        put(&binary_scalar<Op::mul>);
        put(&inplace_vec<Op::mul>);
        put(&inplace_scalar<Op::mul>);
        if constexpr (has_transform) put(&mul_transform<N>);
        put(&binary_vec<Op::div>);
        put(&binary_scalar<Op::div>);
        put(&inplace_vec<Op::div>);
        put(&inplace_scalar<Op::div>);
        return at;
    }
};

}  // namespace pelvor
