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

    // Scalar operands: int only (subclasses and bool included); a float is not one.
    static bool is_exact_number(PyObject* o) { return PyLong_CheckExact(o); }
    static bool is_number(PyObject* o) { return PyLong_Check(o); }

    // The component type of the vectors of the other kind, and its conversion:
    // the extended value truncated toward zero; NaN, infinities and values whose
    // truncation falls outside the int64 range give the lowest int64.
    using Other = py_float;
    static py_int from_other(py_float v) {
        constexpr py_float limit = 9223372036854775808.0L;  // 2**63
        if (!(v >= -limit && v < limit)) return INT64_MIN;
        return static_cast<py_int>(v);
    }

    // Wrap-around arithmetic, computed on unsigned values.
    static py_int add(py_int a, py_int b) { return static_cast<py_int>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b)); }
    static py_int sub(py_int a, py_int b) { return static_cast<py_int>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)); }
    static py_int mul(py_int a, py_int b) { return static_cast<py_int>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b)); }
    static py_int neg(py_int a) { return static_cast<py_int>(0u - static_cast<std::uint64_t>(a)); }
    // Quotient truncated toward zero; the one quotient that does not fit,
    // INT64_MIN / -1, wraps to INT64_MIN. The divisor is never zero here.
    static py_int div(py_int a, py_int b) { return b == -1 ? neg(a) : a / b; }
    // A zero divisor is refused before anything is allocated or written.
    static bool check_divisor(py_int b) {
        if (b != 0) return true;
        PyErr_SetString(PyExc_ZeroDivisionError, "integer division by zero");
        return false;
    }

    static constexpr const char* init_texts[5][4] = {
        {},
        {},
        {"The 2th parameter expected int | Vec2 | Vec2i | None, got ", "The 3th parameter expected int | None, got "},
        {"The 2th parameter expected int | Vec3 | Vec3i | Vec2i | None, got ",
         "The 3th parameter expected Vec2i | int | None, got ", "The 4th parameter expected int | None, got "},
        {"The 2th parameter expected int | Vec4 | Vec4i | Vec2i | Vec3i | None, got ",
         "The 3th parameter expected Vec3i | Vec2i | int | None, got ",
         "The 4th parameter expected Vec2i | int | None, got ", "The 5th parameter expected int | None, got "},
    };
    static constexpr const char* op_texts[5] = {nullptr, nullptr, "The 2th parameter expected Vec2i | int, got ",
                                                "The 2th parameter expected Vec3i | int, got ",
                                                "The 2th parameter expected Vec4i | int, got "};
    static constexpr const char* mul_texts[5] = {nullptr, nullptr,
                                                 "The 2th parameter expected Vec2i | int | Transform2D, got ",
                                                 "The 2th parameter expected Vec3i | int | Transform3D, got ",
                                                 "The 2th parameter expected Vec4i | int, got "};
};

}  // namespace pelvor
