// Conversions of Python objects to the module's scalar types.
#pragma once

#include "common.hpp"

namespace pelvor {

// The value of an exact int of at most one digit (|v| < 2**30), read in place.
inline bool small_int_value(PyObject* o, long& out) {
    if (!PyLong_CheckExact(o)) return false;
    const Py_ssize_t size = Py_SIZE(o);
    if (size == 0) {
        out = 0;
        return true;
    }
    if (size != 1 && size != -1) return false;
    const long digit = static_cast<long>(reinterpret_cast<PyLongObject*>(o)->ob_digit[0]);
    out = size < 0 ? -digit : digit;
    return true;
}

// Numbers read in place, with no call and no possible failure: an exact float
// (for a float target) or an exact int of at most one digit. False, with no
// exception set, for any other object. The general conversions below read
// these objects the same way before anything else (always inlined: it is
// the whole of the common case of every conversion).
[[gnu::always_inline]] inline bool exact_value(PyObject* o, double& out) {
    if (PyFloat_CheckExact(o)) {
        out = PyFloat_AS_DOUBLE(o);
        return true;
    }
    long small;
    if (!small_int_value(o, small)) return false;
    out = static_cast<double>(small);  // exact: fewer than 31 bits
    return true;
}
inline bool exact_value(PyObject* o, std::int64_t& out) {
    long small;
    if (!small_int_value(o, small)) return false;
    out = small;
    return true;
}

// The first Count arguments read with exact_value into out; false as soon as
// one needs the general conversion (out is then partly written).
template <int Count, class V>
inline bool exact_values(PyObject* const* args, V* out) {
    _Pragma("GCC unroll 16")
    for (int i = 0; i < Count; ++i) {
        if (!exact_value(args[i], out[i])) return false;
    }
    return true;
}

// Float conversion: an exact float is read directly; an exact int (or bool) is
// rounded to the nearest double as the interpreter's int-to-float conversion
// does; anything else goes through PyFloat_AsDouble (__float__, else
// __index__). Returns false with an exception set on failure.
inline bool as_double(PyObject* o, double& out) {
    if (exact_value(o, out)) return true;
    double d;
    if (PyLong_CheckExact(o) || PyBool_Check(o)) {
        d = PyLong_AsDouble(o);
    } else {
        d = PyFloat_AsDouble(o);
    }
    if (d == -1.0 && PyErr_Occurred()) return false;
    out = d;
    return true;
}

// Float conversion widened to the extended format. Always inlined: the
// extended result then stays in a register instead of being stored and read
// back at once (an x87 reload of a value just stored waits for the store).
[[gnu::always_inline]] inline bool as_py_float(PyObject* o, py_float& out) {
    double d;
    if (!as_double(o, d)) return false;
    out = d;
    return true;
}

// Integer conversion through __int__ (never __index__): targets of 64, 32 and
// 16 bits. Out-of-range values raise OverflowError.
bool as_int64_general(PyObject* o, std::int64_t& out);
inline bool as_int64(PyObject* o, std::int64_t& out) {
    if (exact_value(o, out)) return true;
    return as_int64_general(o, out);
}
bool as_int32(PyObject* o, std::int32_t& out);
bool as_int16(PyObject* o, std::int16_t& out);

// A component leaving as a Python float: rounded to double.
inline PyObject* float_to_py(py_float v) { return PyFloat_FromDouble(static_cast<double>(v)); }
inline PyObject* int_to_py(py_int v) { return PyLong_FromLongLong(v); }

}  // namespace pelvor
