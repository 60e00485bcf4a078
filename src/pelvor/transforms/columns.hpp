// Column properties (x, y[, z], origin) of both classes, and the rotation and
// scale properties of Transform2D.
#pragma once

#include "support.hpp"

namespace pelvor {

// Getters and setters for the transform properties; add_getsets and add_2d_getsets append their
// PyGetSetDef entries.
template <int N>
struct TransformColumns : TransformBase<N> {
    PELVOR_TRANSFORM_BASE_NAMES(N);

    // Indexed by column, so in 2D entry 2 names origin and the fourth entry is unused; in 3D
    // columns 0 to 3 are x, y, z and origin.
    static constexpr const char* getter_names[4] = {"x.__get__", "y.__get__", N == 2 ? "origin.__get__" : "z.__get__",
                                                    "origin.__get__"};

    // The getset closure carries the column index as an integer held in the pointer, as stored by
    // add_getsets.
    static int column_of(void* closure) { return static_cast<int>(reinterpret_cast<std::intptr_t>(closure)); }

    static PyObject* get_column(PyObject* o, void* closure) {
        const int col = column_of(closure);
        VecObj* v = VC::alloc();
        // The error entry is named through the same column index.
        if (!v) return TC::fail(getter_names[col], __LINE__);
        M::get_column(B::self(o), col, v);
        return B::obj(v);
    }

    static int set_column(PyObject* o, PyObject* value, void* closure) {
        // A null value means `del t.x`, and properties cannot be deleted.
        if (!value) return refuse_delete();
        if (!arg_type_test(value, B::vec_type(), "value")) return -1;
        // Copies the vector's N components into the column; the transform keeps no link to the
        // vector object.
        M::set_column(B::self(o), column_of(closure), B::vec(value));
        return 0;
    }

    // ---- Transform2D: rotation and scale ----

    static PyObject* get_rotation(PyObject* o, void*) {
        PyObject* r = float_to_py(A::get_rotation(B::self(o)));
        return r ? r : TC::fail("rotation.__get__", __LINE__);
    }

    static int set_rotation(PyObject* o, PyObject* value, void*) {
        if (!value) return refuse_delete();
        py_float angle;
        // A non-numeric value fails here and leaves the rotation unchanged.
        if (!as_py_float(value, angle)) return TC::fail_int("rotation.__set__", __LINE__);
        A::set_rotation(B::self(o), angle);
        return 0;
    }

    static PyObject* get_scale(PyObject* o, void*) {
        VecObj* v = VC::alloc();
        if (!v) return TC::fail("scale.__get__", __LINE__);
        // The scale is read as two separate components from Algebra and returned in a new 2D
        // vector.
        v->c[0] = A::get_scale_x(B::self(o));
        v->c[1] = A::get_scale_y(B::self(o));
        return B::obj(v);
    }

    static int set_scale(PyObject* o, PyObject* value, void*) {
        if (!value) return refuse_delete();
        if (!arg_type_test(value, B::vec_type(), "value")) return -1;
        const VecObj* v = B::vec(value);
        A::set_scale_x(B::self(o), v->c[0]);
        A::set_scale_y(B::self(o), v->c[1]);
        return 0;
    }

    static void add_getsets(std::vector<PyGetSetDef>& g) {
        static const char* const names[4] = {"x", "y", N == 2 ? "origin" : "z", "origin"};
        static const char* const docs[4] = {D::x, D::y, N == 2 ? D::origin : D::z, D::origin};
        // col runs up to N inclusive, giving N basis columns plus the origin: three properties in
        // 2D and four in 3D.
        for (int col = 0; col <= N; ++col) {
            g.push_back({names[col], get_column, set_column, docs[col],
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(col))});
        }
    }

    static void add_2d_getsets(std::vector<PyGetSetDef>& g) {
        if constexpr (N == 2) {
            g.push_back({"rotation", get_rotation, set_rotation, D::rotation, nullptr});
            g.push_back({"scale", get_scale, set_scale, D::scale, nullptr});
        }
    }
};

}  // namespace pelvor
