// Argument-count and keyword errors, the argument type test, the refusal of
// property deletion and a small parser for methods that take positional-only
// and keyword parameters.
#pragma once

#include "common.hpp"

namespace pelvor {

enum class Bound { exactly, at_least, at_most };

// TypeError "%.200s() takes %.8s %zd positional argument%.1s (%zd given)".
void raise_argcount(const char* fname, Bound bound, Py_ssize_t expected, Py_ssize_t given);

// The error for the keyword `name` that the function does not accept:
// "%s() got an unexpected keyword argument '%U'" or, for a name that is not a
// string, "%.200s() keywords must be strings".
void raise_unexpected_keyword(const char* fname, PyObject* name);

// Refuses any keyword: `kwnames` is a vectorcall keyword-name tuple (or null).
// Returns false with the error for the first keyword set.
bool refuse_keywords(const char* fname, PyObject* kwnames);
// The same for a keyword dict as passed to tp_init/tp_call (or null).
bool refuse_keywords_dict(const char* fname, PyObject* kwds);

// Argument type test: `obj` must be of exactly `type` (the module's classes
// are final), or None where `none_ok`. On failure raises TypeError
// "Argument '%.200s' has incorrect type (expected %.200s, got %.200s)"
// and returns false. No traceback entry is added.
bool arg_type_test(PyObject* obj, PyTypeObject* type, const char* name, bool none_ok = false);

// What a property setter answers to a deletion (value == nullptr):
// NotImplementedError "__del__".
inline int refuse_delete() {
    PyErr_SetString(PyExc_NotImplementedError, "__del__");
    return -1;
}

// Signature of a method taking `ntotal` parameters, of which the first
// `npos_only` are positional-only and the first `nrequired` are required.
struct Signature {
    const char* fname;
    const char* const* names;  // ntotal parameter names
    int ntotal;
    int npos_only;
    int nrequired;
};

// Fills out[0..ntotal) from a vectorcall (borrowed references; missing ones
// stay null). Errors follow the module's conventions:
//  - more than ntotal positional arguments, or fewer than the positional-only
//    required ones: the count error, tested before any keyword;
//  - with keywords given, a required parameter that no argument supplies: the
//    count error, its given count being the index of the first missing one,
//    tested before the keywords themselves;
//  - a keyword that is not a string, that names no keyword-capable parameter
//    (a positional-only one included), or that repeats a positional argument.
bool parse_args(const Signature& sig, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                PyObject** out);

// The same for a call with an argument tuple and a keyword dict (tp_call style).
bool parse_args_tuple(const Signature& sig, PyObject* args, PyObject* kwds, PyObject** out);

// For methods that take no arguments at all (METH_FASTCALL | METH_KEYWORDS):
// the count error ("exactly", 0) first, then the first keyword's error.
bool no_args(const char* fname, Py_ssize_t nargs, PyObject* kwnames);

}  // namespace pelvor
