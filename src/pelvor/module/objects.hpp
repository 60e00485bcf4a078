// The data of the module's 14 classes: the object layouts, the names of their
// fields, and the class data (type object, tables, allocation) of each class.
// Every family builds, reads or pickles objects of the others through what is
// declared here; the behaviours themselves live in the family folders, and
// each class's `define` is written where its type object is assembled.
#pragma once

#include <cstddef>
#include <type_traits>

#include "classdata.hpp"

namespace pelvor {

// ---- Vectors and their iterators ---------------------------------------------

// A vector instance: header, internal method table, components x, y[, z[, w]].
template <class T, int N>
struct VecObject {
    PyObject_HEAD
    void* const* vtab;
    T c[N];
};

// An iterator instance: the copied components and the next position.
template <class T, int N>
struct IterObject {
    PyObject_HEAD
    T c[N];
    std::int16_t index;
};

// Names of the components c[0], c[1], ... of vectors and iterators.
inline constexpr const char* component_names[4] = {"x", "y", "z", "w"};

// Number of entries of a vector class's internal method table: the typed
// initialisers, then add, iadd, sub, isub (2 each), mul, imul (2 each), mul by
// a transform (2D and 3D only), truediv, itruediv (2 each).
constexpr int init_overload_count(int n) { return n == 2 ? 5 : n == 3 ? 7 : 11; }
constexpr int vtable_size(int n) { return init_overload_count(n) + (n == 4 ? 16 : 17); }

// Row of the name tables below: 0 for the float classes, 1 for the integer ones.
template <class T>
inline constexpr int component_kind = std::is_same_v<T, py_int> ? 1 : 0;

inline constexpr const char* vector_full_names[2][5] = {
    {nullptr, nullptr, "pelvor._pelvor.Vec2", "pelvor._pelvor.Vec3", "pelvor._pelvor.Vec4"},
    {nullptr, nullptr, "pelvor._pelvor.Vec2i", "pelvor._pelvor.Vec3i", "pelvor._pelvor.Vec4i"},
};
inline constexpr const char* iterator_full_names[2][5] = {
    {nullptr, nullptr, "pelvor._pelvor._Vec2iterator", "pelvor._pelvor._Vec3iterator", "pelvor._pelvor._Vec4iterator"},
    {nullptr, nullptr, "pelvor._pelvor._Vec2iiterator", "pelvor._pelvor._Vec3iiterator",
     "pelvor._pelvor._Vec4iiterator"},
};

// The class name: what follows "pelvor._pelvor.".
constexpr const char* short_class_name(const char* full_name) { return full_name + sizeof "pelvor._pelvor." - 1; }

// One vector class (T is py_float or py_int, N from 2 to 4).
template <class T, int N>
struct VecClass : ClassData<VecClass<T, N>, VecObject<T, N>, vector_freelist_capacity, vtable_size(N)> {
    PELVOR_CLASS_DATA_NAMES(VecClass::ClassData);
    static constexpr int size = N;
    static constexpr const char* full_name = vector_full_names[component_kind<T>][N];
    static constexpr const char* name = short_class_name(full_name);

    // Fills the type object from the behaviours of the vector family.
    static void define();
};

// One iterator class.
template <class T, int N>
struct IterClass : ClassData<IterClass<T, N>, IterObject<T, N>, iterator_freelist_capacity> {
    PELVOR_CLASS_DATA_NAMES(IterClass::ClassData);
    static constexpr const char* full_name = iterator_full_names[component_kind<T>][N];
    static constexpr const char* name = short_class_name(full_name);

    static void define();
};

// ---- Transforms ----------------------------------------------------------------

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

// A named field of an object and its byte offset.
struct NamedField {
    const char* name;
    std::size_t offset;
};

#define PELVOR_FIELD(obj, f) NamedField{#f, offsetof(obj, f)}

template <int N>
struct TransformLayout;
template <>
struct TransformLayout<2> {
    using Obj = Transform2DObject;
    static constexpr const char* full_name = "pelvor._pelvor.Transform2D";
    static constexpr int vtable_size = 19;
    // Every field, column by column (X, Y, O), in declaration order.
    static constexpr NamedField fields[6] = {
        PELVOR_FIELD(Obj, xx), PELVOR_FIELD(Obj, xy), PELVOR_FIELD(Obj, yx),
        PELVOR_FIELD(Obj, yy), PELVOR_FIELD(Obj, ox), PELVOR_FIELD(Obj, oy),
    };
};
template <>
struct TransformLayout<3> {
    using Obj = Transform3DObject;
    static constexpr const char* full_name = "pelvor._pelvor.Transform3D";
    static constexpr int vtable_size = 15;
    // Every field, column by column (X, Y, Z, O), in declaration order.
    static constexpr NamedField fields[12] = {
        PELVOR_FIELD(Obj, xx), PELVOR_FIELD(Obj, xy), PELVOR_FIELD(Obj, xz), PELVOR_FIELD(Obj, yx),
        PELVOR_FIELD(Obj, yy), PELVOR_FIELD(Obj, yz), PELVOR_FIELD(Obj, zx), PELVOR_FIELD(Obj, zy),
        PELVOR_FIELD(Obj, zz), PELVOR_FIELD(Obj, ox), PELVOR_FIELD(Obj, oy), PELVOR_FIELD(Obj, oz),
    };
};

#undef PELVOR_FIELD

// One transform class (N = 2 or 3).
template <int N>
struct TransformClass
    : ClassData<TransformClass<N>, typename TransformLayout<N>::Obj, transform_freelist_capacity,
                TransformLayout<N>::vtable_size> {
    PELVOR_CLASS_DATA_NAMES(TransformClass::ClassData);
    using L = TransformLayout<N>;
    static constexpr const char* full_name = L::full_name;
    static constexpr const char* name = short_class_name(full_name);

    // Fills the type object from the behaviours of the transform family.
    static void define();
    static void fill_vtable();
};

}  // namespace pelvor
