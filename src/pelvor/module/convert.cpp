#include "convert.hpp"

#include <climits>

namespace pelvor {

namespace {

// Calls __int__ of a non-int object and checks that the result is an int.
// Returns a new reference or null.
PyObject* int_of(PyObject* o) {
    PyNumberMethods* nb = Py_TYPE(o)->tp_as_number;
    if (!nb || !nb->nb_int) {
        PyErr_SetString(PyExc_TypeError, "an integer is required");
        return nullptr;
    }
    PyObject* result = nb->nb_int(o);
    if (!result || PyLong_CheckExact(result)) return result;
    if (PyLong_Check(result)) {
        if (PyErr_WarnFormat(PyExc_DeprecationWarning, 1,
                             "__int__ returned non-int (type %.200s).  "
                             "The ability to return an instance of a strict subclass of int is deprecated, "
                             "and may be removed in a future version of Python.",
                             Py_TYPE(result)->tp_name) < 0) {
            Py_DECREF(result);
            return nullptr;
        }
        return result;
    }
    PyErr_Format(PyExc_TypeError, "__%.4s__ returned non-%.4s (type %.200s)", "int", "int", Py_TYPE(result)->tp_name);
    Py_DECREF(result);
    return nullptr;
}

// Reads an int object (no method of it is called) as a C long.
bool long_of_int(PyObject* o, long& out) {
    long v = PyLong_AsLong(o);
    if (v == -1 && PyErr_Occurred()) return false;
    out = v;
    return true;
}

bool as_long(PyObject* o, long& out) {
    if (PyLong_Check(o)) return long_of_int(o, out);
    Ref i(int_of(o));
    if (!i) return false;
    return long_of_int(i.get(), out);
}

}  // namespace

static_assert(sizeof(long) == sizeof(std::int64_t), "long is expected to be 64 bits");

bool as_int64_general(PyObject* o, std::int64_t& out) {
    long v;
    if (!as_long(o, v)) return false;
    out = v;
    return true;
}

bool as_int32(PyObject* o, std::int32_t& out) {
    long v;
    if (!as_long(o, v)) return false;
    if (v < INT_MIN || v > INT_MAX) {
        // The interpreter's own refusal of an int that a 32-bit long cannot hold.
        PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C long");
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

bool as_int16(PyObject* o, std::int16_t& out) {
    std::int32_t v;
    if (!as_int32(o, v)) return false;
    if (v < SHRT_MIN || v > SHRT_MAX) {
        PyErr_SetString(PyExc_OverflowError, "value too large to convert to short");
        return false;
    }
    out = static_cast<std::int16_t>(v);
    return true;
}

}  // namespace pelvor
