// Conversions of Python objects to the module's scalar types.
#pragma once

#include "common.hpp"

namespace pelvor {

// Float conversion: an exact float is read directly; an exact int (or bool) is
// rounded to the nearest double as the interpreter's int-to-float conversion
// does; anything else goes through PyFloat_AsDouble (__float__, else
// __index__). Returns false with an exception set on failure.
inline bool as_double(PyObject* o, double& out) {
    if (PyFloat_CheckExact(o)) {
        out = PyFloat_AS_DOUBLE(o);
        return true;
    }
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

// Float conversion widened to the extended format.
inline bool as_py_float(PyObject* o, py_float& out) {
    double d;
    if (!as_double(o, d)) return false;
    out = d;
    return true;
}

// Integer conversion through __int__ (never __index__): targets of 64, 32 and
// 16 bits. Out-of-range values raise OverflowError.
bool as_int64(PyObject* o, std::int64_t& out);
bool as_int32(PyObject* o, std::int32_t& out);
bool as_int16(PyObject* o, std::int16_t& out);

// A component leaving as a Python float: rounded to double.
inline PyObject* float_to_py(py_float v) { return PyFloat_FromDouble(static_cast<double>(v)); }
inline PyObject* int_to_py(py_int v) { return PyLong_FromLongLong(v); }

}  // namespace pelvor
