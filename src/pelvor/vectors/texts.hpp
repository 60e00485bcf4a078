// Every text of the vector family that users see: class and member
// docstrings, overload-choice and other error texts. Rows of the [2][5]
// tables are the float classes (0) and the integer classes (1), columns the
// size (2 to 4).
#pragma once

#include <array>

#include "../module/objects.hpp"
#include "../module/registry.hpp"

namespace pelvor {

namespace vector_texts {

// ---- Class docstrings.

inline constexpr const char* class_docs[2][5] = {
    {nullptr, nullptr, "2D vector.", "3D vector.", "4D vector."},
    {nullptr, nullptr, "2D integer vector.", "3D integer vector.", "4D integer vector."},
};
inline constexpr const char* iterator_docs[2][5] = {
    {nullptr, nullptr, "Internal iterator class for Vec2.", "Internal iterator class for Vec3.",
     "Internal iterator class for Vec4."},
    {nullptr, nullptr, "Internal iterator class for Vec2i.", "Internal iterator class for Vec3i.",
     "Internal iterator class for Vec4i."},
};

// ---- Docstrings of the special methods, installed at start-up.

// Equality and inequality, per class.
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
inline constexpr const char* iter =
    "Create an iterator that yields all the elements of the vector in sequence.\n\n"
    "        This creates a copy of all the elements of this vector,\n"
    "        so modifying the vector won't affect already created iterators.\n"
    "        ";

// ---- Docstrings of the methods and properties.

inline constexpr const char* is_close =
    "Determine if the two vectors are close enough.\n\n        See Also: `math.is_close()`\n        ";
inline constexpr const char* distance_to = "The (Euclidean) distance between two vectors.";
inline constexpr const char* distance_sqr_to = "The squared Euclidean distance between two vectors.";
inline constexpr const char* length = "The (Euclidean) length of this vector.";
inline constexpr const char* length_sqr = "The squared Euclidean length of this vector.";
inline constexpr const char* normalized = "Get a normalized copy of this vector.";

// ---- Error texts.

// KeyError of a bad index, followed by the index in decimal.
inline constexpr const char* index_errors[2][5] = {
    {nullptr, nullptr, "Vec2 index out of range: ", "Vec3 index out of range: ", "Vec4 index out of range: "},
    {nullptr, nullptr, "Vec2i index out of range: ", "Vec3i index out of range: ", "Vec4i index out of range: "},
};
// NotImplementedError of `del v[i]` (formatted with the full class name).
inline constexpr const char* no_subscript_deletion = "Subscript deletion not supported by %.200s";

// ZeroDivisionError of an integer vector division.
inline constexpr const char* division_by_zero = "integer division by zero";

// Overload-choice texts of the constructors, by size and position (p0 first).
inline constexpr const char* init_texts[2][5][4] = {
    {
        {},
        {},
        {"The 2th parameter expected float | int | Vec2i | Vec2 | None, got ",
         "The 3th parameter expected float | int | None, got "},
        {"The 2th parameter expected float | int | Vec3i | Vec3 | Vec2 | None, got ",
         "The 3th parameter expected Vec2 | float | int | None, got ",
         "The 4th parameter expected float | int | None, got "},
        {"The 2th parameter expected float | int | Vec4i | Vec4 | Vec2 | Vec3 | None, got ",
         "The 3th parameter expected Vec3 | Vec2 | float | int | None, got ",
         "The 4th parameter expected Vec2 | float | int | None, got ",
         "The 5th parameter expected float | int | None, got "},
    },
    {
        {},
        {},
        {"The 2th parameter expected int | Vec2 | Vec2i | None, got ", "The 3th parameter expected int | None, got "},
        {"The 2th parameter expected int | Vec3 | Vec3i | Vec2i | None, got ",
         "The 3th parameter expected Vec2i | int | None, got ", "The 4th parameter expected int | None, got "},
        {"The 2th parameter expected int | Vec4 | Vec4i | Vec2i | Vec3i | None, got ",
         "The 3th parameter expected Vec3i | Vec2i | int | None, got ",
         "The 4th parameter expected Vec2i | int | None, got ", "The 5th parameter expected int | None, got "},
    },
};

// Overload-choice texts of the operators: + - / and every in-place form,
// then binary * (which also takes a transform in 2D and 3D).
inline constexpr const char* op_texts[2][5] = {
    {nullptr, nullptr, "The 2th parameter expected Vec2 | float | int, got ",
     "The 2th parameter expected Vec3 | float | int, got ", "The 2th parameter expected Vec4 | float | int, got "},
    {nullptr, nullptr, "The 2th parameter expected Vec2i | int, got ", "The 2th parameter expected Vec3i | int, got ",
     "The 2th parameter expected Vec4i | int, got "},
};
inline constexpr const char* mul_texts[2][5] = {
    {nullptr, nullptr, "The 2th parameter expected Vec2 | float | int | Transform2D, got ",
     "The 2th parameter expected Vec3 | float | int | Transform3D, got ",
     "The 2th parameter expected Vec4 | float | int, got "},
    {nullptr, nullptr, "The 2th parameter expected Vec2i | int | Transform2D, got ",
     "The 2th parameter expected Vec3i | int | Transform3D, got ", "The 2th parameter expected Vec4i | int, got "},
};

}  // namespace vector_texts

// The texts of one vector class and its iterator.
template <class T, int N>
struct VecTexts {
    static constexpr int kind = component_kind<T>;
    static constexpr const char* doc = vector_texts::class_docs[kind][N];
    static constexpr const char* iterator_doc = vector_texts::iterator_docs[kind][N];
    static constexpr const char* compare = vector_texts::compare[kind][N];

    // The error texts raised as string objects, made at start-up (make_texts).
    static constexpr std::array<Text, N> texts_of(const char* const (&chars)[4]) {
        std::array<Text, N> t{};
        for (int i = 0; i < N; ++i) t[i].chars = chars[i];
        return t;
    }
    static inline constinit std::array<Text, N> init_texts = texts_of(vector_texts::init_texts[kind][N]);
    static inline constinit Text op_text{vector_texts::op_texts[kind][N]};
    static inline constinit Text mul_text{vector_texts::mul_texts[kind][N]};
    static inline constinit Text index_error{vector_texts::index_errors[kind][N]};

    static bool make_texts() {
        return pelvor::make_texts(init_texts) && op_text.make() && mul_text.make() && index_error.make();
    }

    // Slot docstrings in installation order; the cross product only in the 3D classes.
    static constexpr std::array<SlotDoc, 11> make_slot_docs() {
        namespace t = vector_texts;
        std::array<SlotDoc, 11> d{};
        int k = 0;
        d[k++] = {"__eq__", compare};
        d[k++] = {"__ne__", compare};
        d[k++] = {"__pos__", t::pos};
        d[k++] = {"__neg__", t::neg};
        d[k++] = {"__matmul__", t::dot};
        if (N == 3) d[k++] = {"__xor__", t::cross};
        d[k++] = {"__len__", t::len};
        d[k++] = {"__getitem__", t::getitem};
        d[k++] = {"__setitem__", t::setitem};
        d[k++] = {"__iter__", t::iter};
        d[k++] = {"__or__", t::distance};
        return d;
    }
    static constexpr std::array<SlotDoc, 11> slot_doc_table = make_slot_docs();
    static constexpr const SlotDoc* slot_docs = slot_doc_table.data();
    static constexpr int slot_doc_count = N == 3 ? 11 : 10;
};

}  // namespace pelvor
