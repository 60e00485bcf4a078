// Docstrings of the vectors' special methods, installed at start-up.
#pragma once

#include <array>

#include "vector.hpp"

namespace pelvor {

namespace vector_docs {

// Equality and inequality, per class: [is integer][size].
inline constexpr const char* compare[2][5] = {
    {nullptr, nullptr, "Perform exact comparison.\n\n        See Also: `Vec2.is_close()`\n        ",
     "Perform exact comparison.\n\n        See Also: `Vec3.is_close()`\n        ",
     "Perform exact comparison.\n\n        See Also: `Vec4.is_close()`\n        "},
    {nullptr, nullptr, "Perform exact comparison.\n\n        See Also: `Vec2i.is_close()`\n        ",
     "Perform exact comparison.\n\n        See Also: `Vec3i.is_close()`\n        ",
     "Perform exact comparison.\n\n        See Also: `Vec4i.is_close()`\n        "},
};

inline constexpr const char* pos = "Return a copy of this vector.";
inline constexpr const char* neg = "Return the inverse vector.";
inline constexpr const char* dot = "Dot product.";
inline constexpr const char* cross = "Cross product.";
inline constexpr const char* distance = "The (Euclidean) distance between two vectors.";
inline constexpr const char* len = "The number of dimensions (elements) of this vector.";
inline constexpr const char* getitem = "Get the n-th element of this vector.";
inline constexpr const char* setitem = "Set the n-th element of this vector.";
// Kept with the same indented, space-padded layout as the comparison docstrings.
inline constexpr const char* iter =
    "Create an iterator that yields all the elements of the vector in sequence.\n\n"
    "        This creates a copy of all the elements of this vector,\n"
    "        so modifying the vector won't affect already created iterators.\n"
    "        ";

}  // namespace vector_docs

// Pairs each special method of VecClass<T, N> with its docstring, computed at compile time.
template <class T, int N>
struct VecDocs {
    // Row 0 holds the float classes and row 1 the integer ones. N from 2 to 4 picks the column, so
    // columns 0 and 1 (null) are never read.
    static constexpr const char* compare = vector_docs::compare[Scalar<T>::is_float ? 0 : 1][N];

    // In installation order; the cross product only in the 3D classes.
    static constexpr std::array<SlotDoc, 11> make_table() {
        // Zero-initialised, so an entry not written by the steps below stays empty.
        std::array<SlotDoc, 11> d{};
        int k = 0;
        d[k++] = {"__eq__", compare};
        d[k++] = {"__ne__", compare};
        d[k++] = {"__pos__", vector_docs::pos};
        d[k++] = {"__neg__", vector_docs::neg};
        d[k++] = {"__matmul__", vector_docs::dot};
        // Only N == 3 adds the cross product; it moves every later entry up by one.
        if (N == 3) d[k++] = {"__xor__", vector_docs::cross};
        d[k++] = {"__len__", vector_docs::len};
        d[k++] = {"__getitem__", vector_docs::getitem};
        d[k++] = {"__setitem__", vector_docs::setitem};
        d[k++] = {"__iter__", vector_docs::iter};
        // The `|` operator is the distance, so __or__ takes its docstring.
        d[k++] = {"__or__", vector_docs::distance};
        return d;
    }

    static constexpr std::array<SlotDoc, 11> table = make_table();
    static constexpr const SlotDoc* slot_docs = table.data();
    // Must equal the number of k++ steps in make_table: 11 for N = 3, and 10 for N = 2 or 4. With
    // N = 2, table[10] stays empty.
    static constexpr int count = N == 3 ? 11 : 10;
};

}  // namespace pelvor
