// Start-up state of the module and the traceback entries of its functions.
#pragma once

#include "common.hpp"

namespace pelvor {

// Everything the exec step makes and keeps for the life of the process.
struct Runtime {
    PyObject* module = nullptr;         // the module object (one reference) or null
    PyObject* namespace_dict = nullptr; // its attribute dict (borrowed from the module)
    PyObject* builtins = nullptr;       // the builtins module
    PyObject* staticmethod = nullptr;   // builtin staticmethod
    PyObject* type_error = nullptr;     // builtin TypeError (overload-choice errors)
    PyObject* key_error = nullptr;      // builtin KeyError (vector index errors)
    PyObject* index_error = nullptr;    // builtin IndexError (transform index errors)
    PyObject* empty_tuple = nullptr;
    // Never read: it exists because the interface's start-up makes it with the
    // other constants (a failure to make it fails the import like theirs).
    PyObject* empty_bytes = nullptr;
    PyObject* empty_str = nullptr;
    PyObject* small_ints[5] = {};       // 2, 3, 4 at their own index (iterator length hints)
};

extern Runtime runtime;

// An interned string kept in `slot` for the life of the process, made on first
// use; null with the error set when it cannot be made (a later call tries again).
inline PyObject* interned_name(PyObject*& slot, const char* text) {
    if (!slot) slot = PyUnicode_InternFromString(text);
    return slot;
}

// Source names shown in traceback entries.
inline constexpr const char* source_file = "pelvor/_pelvor.cpp";
inline constexpr const char* pickle_source = "<stringsource>";

// Adds a traceback entry named `funcname` to the pending exception.
void add_traceback(const char* funcname, int line = 0, const char* filename = source_file);

// Adds the traceback entry "pelvor._pelvor.<class_name>.<member>".
void add_member_traceback(const char* class_name, const char* member, int line = 0,
                          const char* filename = source_file);

// Raises `exc_type` built from a call of the held builtin (for TypeError, KeyError,
// IndexError kept at start-up): exc = builtin(text); raise exc.
void raise_builtin(PyObject* builtin, PyObject* text);

}  // namespace pelvor
