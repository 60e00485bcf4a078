/*
 * Builds the overload-choice error: the offending value becomes text, which is appended to the
 * position's message, and the held builtin TypeError is raised with it.
 */
#include "overload.hpp"

#include "runtime.hpp"

namespace pelvor {

namespace {

// The offending value as text, as the error shows it.
PyObject* format_value(PyObject* value) {
    if (PyUnicode_CheckExact(value)) return Py_NewRef(value);
    if (PyLong_CheckExact(value)) return PyLong_Type.tp_repr(value);
    if (PyFloat_CheckExact(value)) return PyFloat_Type.tp_repr(value);
    return PyObject_Format(value, runtime.empty_str);
}

}  // namespace

void raise_overload_error(const Text& text, PyObject* value) {
    Ref formatted(format_value(value));
    // A failed format or concatenation leaves its own error set and raises nothing more.
    if (!formatted) return;
    Ref joined(PyUnicode_Concat(text.get(), formatted.get()));
    if (!joined) return;
    raise_builtin(runtime.type_error, joined.get());
}

}  // namespace pelvor
