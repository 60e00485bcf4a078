// Transform objects: layout, class data and allocation of Transform2D and
// Transform3D.
#pragma once

#include <vector>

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
struct TransformClass
    : ClassData<TransformClass<N>, typename TransformLayout<N>::Obj, transform_freelist_capacity,
                TransformLayout<N>::vtable_size> {
    PELVOR_CLASS_DATA_NAMES(TransformClass::ClassData);
    using L = TransformLayout<N>;
    using Vec = VecClass<py_float, N>;
    static constexpr const char* full_name = L::full_name;
    static constexpr const char* name = L::name;

    static void define();
    static void fill_vtable();
};

}  // namespace pelvor
