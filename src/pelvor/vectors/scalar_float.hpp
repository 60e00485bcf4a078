// What the vector behaviours need to know of the float component type.
#pragma once

#include "../module/convert.hpp"
#include "../module/overload.hpp"

namespace pelvor {

// Specialised for each component type (scalar_float.hpp, scalar_int.hpp).
template <class T>
struct Scalar;

template <>
struct Scalar<py_float> {
    static constexpr bool is_float = true;
    // Kind of a scalar operand in overload choice.
    static constexpr Kind kind = k_number;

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
};

}  // namespace pelvor
