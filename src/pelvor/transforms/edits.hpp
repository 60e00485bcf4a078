// Static constructors (translating, rotating, scaling), in-place edits
// (translate_ip, rotate_ip, scale_ip) and copying edits (translated, rotated,
// scaled).
#pragma once

#include "support.hpp"

namespace pelvor {

// Class-level constructors and edit methods of a transform; add_methods and add_edit_methods
// append their PyMethodDef entries.
template <int N>
struct TransformEdits : TransformBase<N> {
    PELVOR_TRANSFORM_BASE_NAMES(N);

    // The positional count of a method that takes no keyword at all: the
    // keywords are refused first, then the count is tested.
    static bool exact_args(const char* fname, Py_ssize_t nargs, Py_ssize_t expected, PyObject* kwnames) {
        // Keywords are checked first, so a call with keywords fails on them even when the
        // positional count is also wrong.
        if (!refuse_keywords(fname, kwnames)) return false;
        if (nargs == expected) return true;
        raise_argcount(fname, Bound::exactly, expected, nargs);
        return false;
    }

    // ---- static constructors (called with no instance) ----

    // Type-tests the optional origin (None when omitted), then allocates the
    // result; null with the error set (the type test adds no entry).
    static Obj* start_with_origin(const char* fname, PyObject*& origin) {
        // An omitted origin becomes None, which the optional type test accepts and
        // finish_with_origin treats as keeping the origin.
        if (!origin) origin = Py_None;
        if (!arg_type_test(origin, B::vec_type(), "origin", true)) return nullptr;
        Obj* r = TC::alloc();
        // On allocation failure the fail entry is added here and null is returned; callers only
        // pass it on.
        if (!r) TC::fail(fname, __LINE__);
        return r;
    }

    // Places the origin, when one was given, and hands the result out.
    static PyObject* finish_with_origin(Obj* r, PyObject* origin) {
        // Only the origin column changes; with None the origin keeps whatever value the result
        // already has.
        if (origin != Py_None) M::set_column(r, M::origin, B::vec(origin));
        return B::obj(r);
    }

    static PyObject* translating(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        // The first parameter is unused, because the constructor works without an instance.
        if (!exact_args("translating", nargs, 1, kwnames)) return TC::fail("translating", __LINE__);
        PyObject* translation = args[0];
        // A failed type test returns null without a fail entry, as every arg_type_test failure in
        // this struct does.
        if (!arg_type_test(translation, B::vec_type(), "translation")) return nullptr;
        Obj* r = TC::alloc();
        if (!r) return TC::fail("translating", __LINE__);
        // Identity comes first, so the basis is the unit vectors and the origin starts at zero.
        M::set_identity(r);
        const VecObj* v = B::vec(translation);
        // The origin column becomes the translation: in 2D by assignment, in 3D by adding to the
        // zero origin, which gives the same value; for example (3,4,5) yields origin (3,4,5).
        for (int j = 0; j < N; ++j) {
            if constexpr (N == 2) {
                M::at(r, M::origin, j) = v->c[j];
            } else {
                M::at(r, M::origin, j) = M::at(r, M::origin, j) + v->c[j];
            }
        }
        return B::obj(r);
    }

    static PyObject* rotating(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        if constexpr (N == 2) {
            static const char* const names[] = {"rotation", "origin"};
            // a[1] is null when origin is omitted, and start_with_origin turns that into None.
            static const Signature sig{"rotating", names, 2, 1, 1};
            PyObject* a[2];
            if (!parse_args(sig, args, nargs, kwnames, a)) return TC::fail("rotating", __LINE__);
            py_float angle;
            // The angle is converted before the result is allocated, so a bad angle leaves nothing
            // to release.
            if (!as_py_float(a[0], angle)) return TC::fail("rotating", __LINE__);
            PyObject* origin = a[1];
            Obj* r = start_with_origin("rotating", origin);
            if (!r) return nullptr;
            // Algebra supplies the basis, and finish_with_origin then handles the origin column.
            A::set_rotation_basis(r, angle);
            return finish_with_origin(r, origin);
        } else {
            static const char* const names[] = {"axis", "angle", "origin"};
            static const Signature sig{"rotating", names, 3, 2, 2};
            PyObject* a[3];
            if (!parse_args(sig, args, nargs, kwnames, a)) return TC::fail("rotating", __LINE__);
            py_float angle;
            // The angle is converted before the axis is type-tested, so when both are wrong the
            // angle error is the one raised.
            if (!as_py_float(a[1], angle)) return TC::fail("rotating", __LINE__);
            if (!arg_type_test(a[0], B::vec_type(), "axis")) return nullptr;
            PyObject* origin = a[2];
            Obj* r = start_with_origin("rotating", origin);
            if (!r) return nullptr;
            const VecObj* axis = B::vec(a[0]);
            // The axis goes to Algebra as three plain components; nothing here normalises it.
            A::set_rotation_basis(r, axis->c[0], axis->c[1], axis->c[2], angle);
            return finish_with_origin(r, origin);
        }
    }

    static PyObject* scaling(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        static const char* const names[] = {"scale", "origin"};
        static const Signature sig{"scaling", names, 2, 1, 1};
        PyObject* a[2];
        if (!parse_args(sig, args, nargs, kwnames, a)) return TC::fail("scaling", __LINE__);
        if (!arg_type_test(a[0], B::vec_type(), "scale")) return nullptr;
        PyObject* origin = a[1];
        Obj* r = start_with_origin("scaling", origin);
        if (!r) return nullptr;
        const VecObj* s = B::vec(a[0]);
        // Only the diagonal is written, one scale component per basis vector: scale (2,3) sets
        // X_0=2 and Y_1=3.
        for (int j = 0; j < N; ++j) M::at(r, j, j) = s->c[j];
        return finish_with_origin(r, origin);
    }

    // ---- in-place edits ----

    // The origin moves by the translation, in both classes.
    static PyObject* translate_ip(PyObject* o, PyObject* translation) {
        // Each origin component gains the matching translation component, so origin (1,1) moved by
        // (2,3) becomes (3,4); the basis stays as it was.
        if (!arg_type_test(translation, B::vec_type(), "translation")) return nullptr;
        Obj* t = B::self(o);
        const VecObj* v = B::vec(translation);
        for (int j = 0; j < N; ++j) M::at(t, M::origin, j) = M::at(t, M::origin, j) + v->c[j];
        return Py_NewRef(o);
    }

    // 2D scales the basis and the origin; 3D the basis only.
    static PyObject* scale_ip(PyObject* o, PyObject* scale) {
        if (!arg_type_test(scale, B::vec_type(), "scale")) return nullptr;
        Obj* t = B::self(o);
        const VecObj* s = B::vec(scale);
        // columns is 3 in 2D (two basis vectors and the origin) and 2 in 3D; component j of each
        // column is multiplied by s_j, so X=(1,2) scaled by (3,4) becomes (3,8).
        constexpr int columns = N == 2 ? N + 1 : N;
        for (int col = 0; col < columns; ++col) {
            for (int j = 0; j < N; ++j) M::at(t, col, j) = M::at(t, col, j) * s->c[j];
        }
        return Py_NewRef(o);
    }

    // t := rotating(axis, angle) ∘ t, through the class's own `rotating` and
    // the transform's `__imatmul__`. `axis` is null in 2D.
    static bool rotate_by(PyObject* o, PyObject* axis, double angle) {
        // Both callables are looked up by attribute name, on the instance and on its type; any
        // failed lookup or call returns false with the error already set.
        Ref imatmul(PyObject_GetAttr(o, TransformNames::imatmul.get()));
        if (!imatmul) return false;
        Ref rotating_fn(PyObject_GetAttr(reinterpret_cast<PyObject*>(Py_TYPE(o)), TransformNames::rotating.get()));
        if (!rotating_fn) return false;
        Ref angle_obj(PyFloat_FromDouble(angle));
        if (!angle_obj) return false;
        // In 2D axis is null and the call starts at call_args + 1, so only the angle is passed; in
        // 3D both arguments are passed.
        PyObject* call_args[2] = {axis, angle_obj.get()};
        Ref rotation(axis ? PyObject_Vectorcall(rotating_fn.get(), call_args, 2, nullptr)
                          : PyObject_Vectorcall(rotating_fn.get(), call_args + 1, 1, nullptr));
        if (!rotation) return false;
        // The value returned by `__imatmul__` is discarded, because that method edits o in place;
        // only its success counts.
        Ref result(PyObject_CallOneArg(imatmul.get(), rotation.get()));
        return static_cast<bool>(result);
    }

    // 2D: rotate_ip(rotation).
    static PyObject* rotate_ip_2d(PyObject* o, PyObject* rotation) {
        double angle;
        // The angle becomes a C double here, and rotate_by turns it back into a float object.
        if (!as_double(rotation, angle)) return TC::fail("rotate_ip", __LINE__);
        if (!rotate_by(o, nullptr, angle)) return TC::fail("rotate_ip", __LINE__);
        return Py_NewRef(o);
    }

    // 3D: rotate_ip(axis, angle, /).
    static PyObject* rotate_ip_3d(PyObject* o, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        // Positional only: keywords are refused and exactly two arguments are required.
        if (!exact_args("rotate_ip", nargs, 2, kwnames)) return TC::fail("rotate_ip", __LINE__);
        double angle;
        // The angle is converted before the axis type test, the same order as in rotating.
        if (!as_double(args[1], angle)) return TC::fail("rotate_ip", __LINE__);
        if (!arg_type_test(args[0], B::vec_type(), "axis")) return nullptr;
        if (!rotate_by(o, args[0], angle)) return TC::fail("rotate_ip", __LINE__);
        return Py_NewRef(o);
    }

    // ---- copying edits: a copy, then the in-place edit looked up on it ----

    static PyObject* edit_copy(PyObject* o, const char* member, const Text& method, PyObject* const* args,
                               size_t nargs) {
        // The copy is owned by a Ref and released only on success, so a failed edit drops it.
        Ref copy(B::obj(B::copy(B::self(o))));
        if (!copy) return TC::fail(member, __LINE__);
        // call_args[0] is the copy, acting as self; the count passed is nargs + 1, so the trailing
        // null slots are never read when fewer arguments are given.
        PyObject* call_args[3] = {copy.get(), nargs > 0 ? args[0] : nullptr, nargs > 1 ? args[1] : nullptr};
        Ref result(
            PyObject_VectorcallMethod(method.get(), call_args, (nargs + 1) | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr));
        if (!result) return TC::fail(member, __LINE__);
        return copy.release();
    }

    static PyObject* translated(PyObject* o, PyObject* translation) {
        if (!arg_type_test(translation, B::vec_type(), "translation")) return nullptr;
        // The type is tested before copying, so a bad argument costs no allocation.
        return edit_copy(o, "translated", TransformNames::translate_ip, &translation, 1);
    }

    static PyObject* scaled(PyObject* o, PyObject* scale) {
        if (!arg_type_test(scale, B::vec_type(), "scale")) return nullptr;
        return edit_copy(o, "scaled", TransformNames::scale_ip, &scale, 1);
    }

    static PyObject* rotated_2d(PyObject* o, PyObject* rotation) {
        double angle;
        if (!as_double(rotation, angle)) return TC::fail("rotated", __LINE__);
        // The copy's rotate_ip receives a float object even when an int was passed.
        Ref angle_obj(PyFloat_FromDouble(angle));
        if (!angle_obj) return TC::fail("rotated", __LINE__);
        PyObject* edit_args[1] = {angle_obj.get()};
        return edit_copy(o, "rotated", TransformNames::rotate_ip, edit_args, 1);
    }

    static PyObject* rotated_3d(PyObject* o, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        if (!exact_args("rotated", nargs, 2, kwnames)) return TC::fail("rotated", __LINE__);
        double angle;
        if (!as_double(args[1], angle)) return TC::fail("rotated", __LINE__);
        if (!arg_type_test(args[0], B::vec_type(), "axis")) return nullptr;
        Ref angle_obj(PyFloat_FromDouble(angle));
        if (!angle_obj) return TC::fail("rotated", __LINE__);
        PyObject* edit_args[2] = {args[0], angle_obj.get()};
        // The axis is passed on as the original object, and the angle as the newly built float.
        return edit_copy(o, "rotated", TransformNames::rotate_ip, edit_args, 2);
    }

    static void add_methods(std::vector<PyMethodDef>& m) {
        using D = typename B::D;
        constexpr int fast_kw = METH_FASTCALL | METH_KEYWORDS;
        // The fastcall-with-keywords signature differs from PyCFunction, so the pointer is cast
        // through a generic function pointer; the METH_FASTCALL | METH_KEYWORDS flags tell Python
        // the real signature.
        m.push_back({"translating", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(translating)), fast_kw,
                     D::translating});
        m.push_back({"rotating", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(rotating)), fast_kw,
                     D::rotating});
        m.push_back({"scaling", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(scaling)), fast_kw,
                     D::scaling});
    }

    static void add_edit_methods(std::vector<PyMethodDef>& m) {
        using D = typename B::D;
        constexpr int fast_kw = METH_FASTCALL | METH_KEYWORDS;
        // METH_O methods receive their single argument directly, and Python enforces the count.
        m.push_back({"translate_ip", translate_ip, METH_O, D::translate_ip});
        m.push_back({"translated", translated, METH_O, D::translated});
        if constexpr (N == 2) {
            m.push_back({"rotate_ip", rotate_ip_2d, METH_O, D::rotate_ip});
            m.push_back({"rotated", rotated_2d, METH_O, D::rotated});
        } else {
            // In 3D, rotate_ip and rotated take two arguments, so they use the fastcall form and
            // check the count themselves through exact_args.
            m.push_back({"rotate_ip", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(rotate_ip_3d)),
                         fast_kw, D::rotate_ip});
            m.push_back({"rotated", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(rotated_3d)), fast_kw,
                         D::rotated});
        }
        m.push_back({"scale_ip", scale_ip, METH_O, D::scale_ip});
        m.push_back({"scaled", scaled, METH_O, D::scaled});
    }
};

}  // namespace pelvor
