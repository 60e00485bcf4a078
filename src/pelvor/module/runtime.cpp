/*
 * Holds the module's start-up state and adds traceback entries to the pending error. add_traceback
 * sets the exception aside, builds an empty code object and a frame, and restores the exception
 * before recording the frame, so a failure on the way keeps the original error without the entry.
 */
#include "runtime.hpp"

#include <frameobject.h>

namespace pelvor {

Runtime runtime;

void add_traceback(const char* funcname, int line, const char* filename) {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PyCodeObject* code = PyCode_NewEmpty(filename, funcname, line);
    if (!code) {
        // Keep the original error; the entry is simply not added.
        PyErr_Clear();
        PyErr_Restore(type, value, tb);
        return;
    }
    PyObject* globals = runtime.namespace_dict;
    Ref own_globals;
    if (!globals) {
        own_globals.reset(PyDict_New());
        globals = own_globals.get();
    }
    // With no module dict a fresh dict stands in; if that fails too, globals is null and no frame
    // is made.
    PyFrameObject* frame = globals ? PyFrame_New(PyThreadState_Get(), code, globals, nullptr) : nullptr;
    Py_DECREF(code);
    if (!frame) {
        PyErr_Clear();
        PyErr_Restore(type, value, tb);
        return;
    }
    PyErr_Restore(type, value, tb);
    PyTraceBack_Here(frame);
    Py_DECREF(frame);
}

void add_member_traceback(const char* class_name, const char* member, int line, const char* filename) {
    char name[256];
    PyOS_snprintf(name, sizeof name, "pelvor._pelvor.%s.%s", class_name, member);
    add_traceback(name, line, filename);
}

void raise_builtin(PyObject* builtin, PyObject* text) {
    PyObject* exc = PyObject_CallOneArg(builtin, text);
    if (!exc) return;
    // An instance is raised with its own type, a returned class with no value, and anything else
    // gives a TypeError instead.
    if (PyExceptionInstance_Check(exc)) {
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exc)), exc);
    } else if (PyExceptionClass_Check(exc)) {
        PyErr_SetNone(exc);
    } else {
        PyErr_SetString(PyExc_TypeError, "exceptions must derive from BaseException");
    }
    Py_DECREF(exc);
}

}  // namespace pelvor
