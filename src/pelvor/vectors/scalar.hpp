// What the vector template needs to know of the float scalar.
#pragma once

#include "../module/convert.hpp"
#include "../module/overload.hpp"

namespace pelvor {

template <class T>
struct Scalar;

template <>
struct Scalar<py_float> {
    static constexpr bool is_float = true;
    // Kind of a scalar operand in overload choice, and its name in error texts.
    static constexpr Kind kind = k_number;
    static constexpr const char* kind_text = "float | int";
    // Class names by size (index 2 to 4).
    static constexpr const char* names[5] = {nullptr, nullptr, "Vec2", "Vec3", "Vec4"};
    static constexpr const char* full_names[5] = {nullptr, nullptr, "pelvor._pelvor.Vec2", "pelvor._pelvor.Vec3",
                                                  "pelvor._pelvor.Vec4"};
    static constexpr const char* docs[5] = {nullptr, nullptr, "2D vector.", "3D vector.", "4D vector."};
    static constexpr const char* iterator_full_names[5] = {nullptr, nullptr, "pelvor._pelvor._Vec2iterator",
                                                           "pelvor._pelvor._Vec3iterator",
                                                           "pelvor._pelvor._Vec4iterator"};
    static constexpr const char* iterator_docs[5] = {nullptr, nullptr, "Internal iterator class for Vec2.",
                                                     "Internal iterator class for Vec3.",
                                                     "Internal iterator class for Vec4."};

    // A number chosen by kind, or a value given to a setter: float conversion.
    static bool from_py(PyObject* o, py_float& out) { return as_py_float(o, out); }
    // A component leaving as a Python float, rounded to double.
    static PyObject* to_py(py_float v) { return float_to_py(v); }
};

}  // namespace pelvor
