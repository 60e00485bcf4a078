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

    // Scalar operands: float or int, subclasses and bool included. The exact
    // types are tested first; the subclass scan of float comes last.
    static bool is_exact_number(PyObject* o) { return PyFloat_CheckExact(o) || PyLong_CheckExact(o); }
    static bool is_number(PyObject* o) { return PyFloat_CheckExact(o) || PyLong_Check(o) || PyFloat_Check(o); }

    // The component type of the vectors of the other kind, and the exact
    // conversion of such a component (every int64 fits the 64-bit significand).
    using Other = py_int;
    static py_float from_other(py_int v) { return static_cast<py_float>(v); }

    // Arithmetic, each operation rounded once to the extended format.
    static py_float add(py_float a, py_float b) { return a + b; }
    static py_float sub(py_float a, py_float b) { return a - b; }
    static py_float mul(py_float a, py_float b) { return a * b; }
    static py_float div(py_float a, py_float b) { return a / b; }
    // Flips the sign bit only: -0.0 for 0.0, NaN keeps its payload.
    static py_float neg(py_float a) { return -a; }
    // Division by zero gives infinities and NaN: every divisor is valid.
    static constexpr bool check_divisor(py_float) { return true; }

    // Overload-choice texts of the constructors, by size and position (p0 first).
    static constexpr const char* init_texts[5][4] = {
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
    };
    // Overload-choice texts of the operators: + - / and every in-place form,
    // then binary * (which also takes a transform in 2D and 3D).
    static constexpr const char* op_texts[5] = {nullptr, nullptr, "The 2th parameter expected Vec2 | float | int, got ",
                                                "The 2th parameter expected Vec3 | float | int, got ",
                                                "The 2th parameter expected Vec4 | float | int, got "};
    static constexpr const char* mul_texts[5] = {
        nullptr, nullptr, "The 2th parameter expected Vec2 | float | int | Transform2D, got ",
        "The 2th parameter expected Vec3 | float | int | Transform3D, got ",
        "The 2th parameter expected Vec4 | float | int, got "};
};

}  // namespace pelvor
