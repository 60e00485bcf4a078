// Start-up state of the module and the traceback entries of its functions.
#pragma once

#include <cstddef>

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

// Makes the interned string `text` into `slot`, where it stays for the life of
// the process; false with the error set when it cannot be made. A slot that
// holds its string already (from a start-up that failed later on) is kept.
inline bool make_name(PyObject*& slot, const char* text) {
    if (!slot) slot = PyUnicode_InternFromString(text);
    return slot != nullptr;
}

// A text that the module hands to the interpreter as a string object (a
// message, or a name it looks up, interned). The string is made at start-up
// with the other constants, so using it can neither allocate nor fail.
struct Text {
    const char* chars;
    bool is_name = false;
    PyObject* object = nullptr;

    PyObject* get() const { return object; }

    // Start-up: false with the error set when the string cannot be made.
    bool make() {
        if (is_name) return make_name(object, chars);
        if (!object) object = PyUnicode_FromString(chars);
        return object != nullptr;
    }
};

// Start-up: makes every text of a table in order; false at the first failure.
template <class Table>
bool make_texts(Table& texts) {
    for (Text& t : texts) {
        if (!t.make()) return false;
    }
    return true;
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
