// Transform objects: layout, class data and allocation of Transform2D and
// Transform3D.
#pragma once

#include <vector>

#include "../module/freelist.hpp"
#include "../module/registry.hpp"
#include "../module/runtime.hpp"
#include "../vectors/vector.hpp"

namespace pelvor {

// Columns X, Y and the origin O of a 2*3 matrix.
struct Transform2DObject {
    PyObject_HEAD
    void* const* vtab;
    py_float xx, xy;
    py_float yx, yy;
    py_float ox, oy;
};

// Columns X, Y, Z and the origin O of a 3*4 matrix.
struct Transform3DObject {
    PyObject_HEAD
    void* const* vtab;
    py_float xx, xy, xz;
    py_float yx, yy, yz;
    py_float zx, zy, zz;
    py_float ox, oy, oz;
};

template <int N>
struct TransformLayout;
template <>
struct TransformLayout<2> {
    using Obj = Transform2DObject;
    static constexpr const char* full_name = "pelvor._pelvor.Transform2D";
    static constexpr const char* name = "Transform2D";
    static constexpr const char* doc = "2D linear transformation (2*3 matrix).";
    static constexpr int vtable_size = 19;
};
template <>
struct TransformLayout<3> {
    using Obj = Transform3DObject;
    static constexpr const char* full_name = "pelvor._pelvor.Transform3D";
    static constexpr const char* name = "Transform3D";
    static constexpr const char* doc = "3D linear transformation (3*4 matrix).";
    static constexpr int vtable_size = 15;
};

// Static data and allocation of one transform class (N = 2 or 3).
template <int N>
struct TransformClass {
    using L = TransformLayout<N>;
    using Obj = typename L::Obj;
    using Vec = VecClass<py_float, N>;
    static constexpr const char* full_name = L::full_name;
    static constexpr const char* name = L::name;

    static inline PyTypeObject type{};
    static inline PyNumberMethods as_number{};
    static inline PySequenceMethods as_sequence{};
    static inline PyMappingMethods as_mapping{};
    static inline std::vector<PyMethodDef> methods;
    static inline std::vector<PyGetSetDef> getsets;
    static inline FreeList<Obj, transform_freelist_capacity> freelist;
    static inline void* vtable[L::vtable_size] = {};

    static bool check(PyObject* o) { return Py_IS_TYPE(o, &type); }
    static Obj* cast(PyObject* o) { return reinterpret_cast<Obj*>(o); }

    // A new zero transform (free list first); null with MemoryError.
    static Obj* alloc() {
        Obj* o = freelist.alloc(&type);
        if (o) o->vtab = vtable;
        return o;
    }
    static PyObject* tp_new(PyTypeObject* subtype, PyObject*, PyObject*) {
        Obj* o = subtype == &type ? freelist.alloc(subtype) : reinterpret_cast<Obj*>(subtype->tp_alloc(subtype, 0));
        if (o) o->vtab = vtable;
        return reinterpret_cast<PyObject*>(o);
    }
    static void dealloc(PyObject* o) { freelist.release(o); }

    static void define();
    static void fill_vtable();
};

}  // namespace pelvor
