// What the vector behaviours need to know of the integer component type.
#pragma once

#include "../module/convert.hpp"
#include "../module/overload.hpp"
#include "texts.hpp"

namespace pelvor {

// Specialised for each component type (scalar_float.hpp, scalar_int.hpp).
template <class T>
struct Scalar;

template <>
struct Scalar<py_int> {
    static constexpr bool is_float = false;
    static constexpr Kind kind = k_integer;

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
        PyErr_SetString(PyExc_ZeroDivisionError, vector_texts::division_by_zero);
        return false;
    }
};

}  // namespace pelvor
