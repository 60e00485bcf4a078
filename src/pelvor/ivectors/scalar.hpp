// What the vector template needs to know of the integer scalar.
#pragma once

#include "../vectors/scalar.hpp"

namespace pelvor {

template <>
struct Scalar<py_int> {
    static constexpr bool is_float = false;
    static constexpr Kind kind = k_integer;
    static constexpr const char* kind_text = "int";
    static constexpr const char* names[5] = {nullptr, nullptr, "Vec2i", "Vec3i", "Vec4i"};
    static constexpr const char* full_names[5] = {nullptr, nullptr, "pelvor._pelvor.Vec2i", "pelvor._pelvor.Vec3i",
                                                  "pelvor._pelvor.Vec4i"};
    static constexpr const char* docs[5] = {nullptr, nullptr, "2D integer vector.", "3D integer vector.",
                                            "4D integer vector."};
    static constexpr const char* iterator_full_names[5] = {nullptr, nullptr, "pelvor._pelvor._Vec2iiterator",
                                                           "pelvor._pelvor._Vec3iiterator",
                                                           "pelvor._pelvor._Vec4iiterator"};
    static constexpr const char* iterator_docs[5] = {nullptr, nullptr, "Internal iterator class for Vec2i.",
                                                     "Internal iterator class for Vec3i.",
                                                     "Internal iterator class for Vec4i."};

    // Integer conversion through __int__, to 64 bits.
    static bool from_py(PyObject* o, py_int& out) { return as_int64(o, out); }
    static PyObject* to_py(py_int v) { return int_to_py(v); }

    // Wrap-around arithmetic, computed on unsigned values.
    static py_int add(py_int a, py_int b) { return static_cast<py_int>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b)); }
    static py_int sub(py_int a, py_int b) { return static_cast<py_int>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)); }
    static py_int mul(py_int a, py_int b) { return static_cast<py_int>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b)); }
    static py_int neg(py_int a) { return static_cast<py_int>(0u - static_cast<std::uint64_t>(a)); }
};

}  // namespace pelvor
