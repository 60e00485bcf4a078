// The vector family: one object layout and one class template for the six
// vector classes (float and integer, 2 to 4 components) and their iterators.
#pragma once

#include <vector>

#include "../module/classdata.hpp"
#include "../module/registry.hpp"
#include "../module/runtime.hpp"
#include "../ivectors/scalar.hpp"

namespace pelvor {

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

// Number of entries of the internal method table: the typed initialisers, then
// add, iadd, sub, isub (2 each), mul, imul (2 each), mul by a transform (2D and
// 3D only), truediv, itruediv (2 each).
constexpr int init_overload_count(int n) { return n == 2 ? 5 : n == 3 ? 7 : 11; }
constexpr int vtable_size(int n) { return init_overload_count(n) + (n == 4 ? 16 : 17); }

// One vector class.
template <class T, int N>
struct VecClass : ClassData<VecClass<T, N>, VecObject<T, N>, vector_freelist_capacity, vtable_size(N)> {
    PELVOR_CLASS_DATA_NAMES(VecClass::ClassData);
    using S = Scalar<T>;
    static constexpr int size = N;
    static constexpr const char* name = S::names[N];
    static constexpr const char* full_name = S::full_names[N];

    // Fills the type object from the pieces each part of the family supplies.
    static void define();
};

// One iterator class.
template <class T, int N>
struct IterClass : ClassData<IterClass<T, N>, IterObject<T, N>, iterator_freelist_capacity> {
    PELVOR_CLASS_DATA_NAMES(IterClass::ClassData);
    using S = Scalar<T>;
    static constexpr const char* full_name = S::iterator_full_names[N];
    static constexpr const char* name = full_name + sizeof("pelvor._pelvor.") - 1;

    static void define();
};

}  // namespace pelvor
