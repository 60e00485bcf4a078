// Entry point, module creation and execution: start-up of pelvor._pelvor.
#include <cstdio>
#include <cstring>
#include <deque>

#include "registry.hpp"
#include "runtime.hpp"

namespace pelvor {

const ClassEntry* const class_table[class_count] = {
    &vec2_class,  &vec2_iterator_class,  &vec3_class,  &vec3_iterator_class,  &vec4_class,  &vec4_iterator_class,
    &vec2i_class, &vec2i_iterator_class, &vec3i_class, &vec3i_iterator_class, &vec4i_class, &vec4i_iterator_class,
    &transform2d_class, &transform3d_class,
};

const char* short_name(const PyTypeObject* type) {
    const char* dot = std::strrchr(type->tp_name, '.');
    return dot ? dot + 1 : type->tp_name;
}

namespace {

// Identity of the interpreter that created the module; -1 until recorded.
std::int64_t main_interpreter_id = -1;

constexpr const char* module_full_name = "pelvor._pelvor";
constexpr int built_major = 3;
constexpr int built_minor = 11;

// Copies one attribute of the import spec into the module dict.
// Returns 0 on success (also when the spec lacks it), -1 on failure.
int copy_spec_attr(PyObject* spec, PyObject* dict, const char* from, const char* to, bool copy_none) {
    PyObject* value = PyObject_GetAttrString(spec, from);
    if (!value) {
        if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
            PyErr_Clear();
            return 0;
        }
        return -1;
    }
    int result = 0;
    if (copy_none || value != Py_None) result = PyDict_SetItemString(dict, to, value);
    Py_DECREF(value);
    return result;
}

PyObject* module_create(PyObject* spec, PyModuleDef*) {
    std::int64_t current = PyInterpreterState_GetID(PyInterpreterState_Get());
    if (main_interpreter_id == -1) {
        main_interpreter_id = current;
        if (current == -1) return nullptr;
    } else if (current != main_interpreter_id) {
        PyErr_SetString(PyExc_ImportError,
                        "Interpreter change detected - this module can only be loaded into one interpreter per process.");
        return nullptr;
    }
    if (runtime.module) return Py_NewRef(runtime.module);

    Ref name(PyObject_GetAttrString(spec, "name"));
    if (!name) return nullptr;
    Ref module(PyModule_NewObject(name.get()));
    if (!module) return nullptr;
    PyObject* dict = PyModule_GetDict(module.get());
    if (!dict) return nullptr;
    if (copy_spec_attr(spec, dict, "loader", "__loader__", true) < 0) return nullptr;
    if (copy_spec_attr(spec, dict, "origin", "__file__", true) < 0) return nullptr;
    if (copy_spec_attr(spec, dict, "parent", "__package__", true) < 0) return nullptr;
    if (copy_spec_attr(spec, dict, "submodule_search_locations", "__path__", false) < 0) return nullptr;
    return module.release();
}

// Warns when the running interpreter is not the one the module was built for.
// Returns -1 when the warning was raised as an error.
int check_version() {
    const char* running = Py_GetVersion();
    int major = 0, minor = 0;
    if (std::sscanf(running, "%d.%d", &major, &minor) < 2) return 0;
    if (major == built_major && minor == built_minor) return 0;
    char message[200];
    PyOS_snprintf(message, sizeof message, "compile time Python version %d.%d of module '%.100s' %s runtime version %d.%d",
                  built_major, built_minor, module_full_name, "does not match", major, minor);
    return PyErr_WarnEx(PyExc_RuntimeWarning, message, 1);
}

bool make_constants() {
    runtime.empty_tuple = PyTuple_New(0);
    if (!runtime.empty_tuple) return false;
    runtime.empty_bytes = PyBytes_FromStringAndSize("", 0);
    if (!runtime.empty_bytes) return false;
    runtime.empty_str = PyUnicode_FromStringAndSize("", 0);
    if (!runtime.empty_str) return false;
    // Every constant text, then the numbers.
    for (const ClassEntry* entry : class_table) {
        if (entry->make_texts && !entry->make_texts()) return false;
    }
    if (!pickling::make_texts()) return false;
    for (int i = 2; i <= 4; ++i) {
        if (!runtime.small_ints[i]) runtime.small_ints[i] = PyLong_FromLong(i);
        if (!runtime.small_ints[i]) return false;
    }
    return pickling::make_checksums();
}

bool register_in_sys_modules(PyObject* module) {
    PyObject* modules = PyImport_GetModuleDict();
    if (!modules) return false;
    Ref key(PyUnicode_FromString(module_full_name));
    if (!key) return false;
    int has = PyDict_Contains(modules, key.get());
    if (has < 0) return false;
    if (has) return true;
    return PyDict_SetItem(modules, key.get(), module) == 0;
}

// Looks a builtin up by name; a missing one raises NameError.
PyObject* lookup_builtin(const char* name) {
    PyObject* value = PyObject_GetAttrString(runtime.builtins, name);
    if (!value && PyErr_ExceptionMatches(PyExc_AttributeError)) {
        PyErr_Clear();
        Ref text(PyUnicode_FromString(name));
        if (text) PyErr_Format(PyExc_NameError, "name '%U' is not defined", text.get());
    }
    return value;
}

bool lookup_builtins() {
    PyObject* found[5];
    const char* names[5] = {"staticmethod", "TypeError", "KeyError", "StopIteration", "IndexError"};
    for (int i = 0; i < 5; ++i) {
        found[i] = lookup_builtin(names[i]);
        if (!found[i]) {
            for (int j = 0; j < i; ++j) Py_DECREF(found[j]);
            return false;
        }
    }
    Py_XSETREF(runtime.staticmethod, found[0]);
    Py_XSETREF(runtime.type_error, found[1]);
    Py_XSETREF(runtime.key_error, found[2]);
    Py_DECREF(found[3]);  // StopIteration only has to exist
    Py_XSETREF(runtime.index_error, found[4]);
    return true;
}

// Marks the class immutable and readies it with the cyclic collector paused.
bool ready_class(PyTypeObject* type) {
    type->tp_flags |= Py_TPFLAGS_IMMUTABLETYPE;
    int was_enabled = PyGC_Disable();
    int result = PyType_Ready(type);
    if (was_enabled) PyGC_Enable();
    return result == 0;
}

// Gives the class's own slot wrapper a private copy of its slot record with
// the class's docstring, leaving the wrappers of other classes untouched.
// A wrapper that already shows the class's docstring is left as it is.
bool install_slot_doc(PyTypeObject* type, const SlotDoc& entry) {
    static std::deque<wrapperbase> copies;  // live for the process, like the classes
    Ref attr(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), entry.name));
    if (!attr) return false;
    if (Py_IS_TYPE(attr.get(), &PyWrapperDescr_Type)) {
        auto* descr = reinterpret_cast<PyWrapperDescrObject*>(attr.get());
        if (descr->d_base->doc == entry.doc) return true;
        copies.push_back(*descr->d_base);
        copies.back().doc = entry.doc;
        descr->d_base = &copies.back();
    }
    return true;
}

bool publish(PyObject* module, PyTypeObject* type) {
    return PyModule_AddObjectRef(module, short_name(type), reinterpret_cast<PyObject*>(type)) == 0;
}

bool register_class(PyObject* module, const ClassEntry& entry) {
    // A start-up that failed earlier may have left the class defined, readied
    // or partly documented: the type object is filled only once (it may hold
    // references by now), and each later step runs where it did not finish.
    if (!entry.type->tp_name) {
        entry.define();
        if (entry.fill_vtable) entry.fill_vtable();
    }
    if (!(entry.type->tp_flags & Py_TPFLAGS_READY) && !ready_class(entry.type)) return false;
    for (int i = 0; i < entry.n_slot_docs; ++i) {
        if (!install_slot_doc(entry.type, entry.slot_docs[i])) return false;
    }
    if (!publish(module, entry.type)) return false;
    return pickling::setup_class(entry.type);
}

const PyMethodDef* find_method(PyTypeObject* type, const char* name) {
    for (const PyMethodDef* m = type->tp_methods; m && m->ml_name; ++m) {
        if (std::strcmp(m->ml_name, name) == 0) return m;
    }
    return nullptr;
}

// Replaces a method of the class by a staticmethod wrapping a plain builtin function.
bool make_static(PyTypeObject* type, const char* name) {
    const PyMethodDef* def = find_method(type, name);
    if (!def) {
        PyErr_Format(PyExc_AttributeError, "type object '%.200s' has no method '%s'", type->tp_name, name);
        return false;
    }
    Ref key(PyUnicode_InternFromString(name));
    if (!key) return false;
    Ref module_name(PyUnicode_FromString(module_full_name));
    if (!module_name) return false;
    Ref function(PyCFunction_NewEx(const_cast<PyMethodDef*>(def), nullptr, module_name.get()));
    if (!function) return false;
    PyObject* dict = type->tp_dict;
    if (PyDict_SetItem(dict, key.get(), function.get()) < 0) return false;
    PyType_Modified(type);
    PyObject* stored = PyDict_GetItemWithError(dict, key.get());
    if (!stored) {
        if (!PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, key.get());
        return false;
    }
    Ref held = Ref::borrow(stored);
    Ref wrapped(PyObject_CallOneArg(runtime.staticmethod, held.get()));
    if (!wrapped) return false;
    if (PyDict_SetItem(dict, key.get(), wrapped.get()) < 0) return false;
    PyType_Modified(type);
    return true;
}

bool add_reconstructors() {
    Ref module_name(PyUnicode_FromString(module_full_name));
    if (!module_name) return false;
    for (PyMethodDef& def : pickling::reconstructors) {
        Ref function(PyCFunction_NewEx(&def, nullptr, module_name.get()));
        if (!function) return false;
        if (PyDict_SetItemString(runtime.namespace_dict, def.ml_name, function.get()) < 0) return false;
    }
    return true;
}

// The exec steps from the registration in sys.modules on; failures here get
// the module's start-up traceback entry.
bool exec_registration(PyObject* module) {
    if (!register_in_sys_modules(module)) return false;
    if (!lookup_builtins()) return false;
    if (!pickling::make_checksum_tuples()) return false;
    for (const ClassEntry* entry : class_table) {
        if (!register_class(module, *entry)) return false;
    }
    for (const ClassEntry* entry : class_table) {
        if (!entry->static_methods) continue;
        for (const char* const* name = entry->static_methods; *name; ++name) {
            if (!make_static(entry->type, *name)) return false;
        }
    }
    if (!add_reconstructors()) return false;
    Ref test(PyDict_New());
    if (!test) return false;
    return PyDict_SetItemString(runtime.namespace_dict, "__test__", test.get()) == 0;
}

// The exec steps before the registration in sys.modules: no traceback entry.
bool exec_setup(PyObject* module) {
    runtime.module = Py_NewRef(module);
    runtime.namespace_dict = PyModule_GetDict(module);
    if (!runtime.namespace_dict) return false;
    PyObject* builtins = PyImport_AddModule("builtins");  // borrowed
    if (!builtins) return false;
    Py_XSETREF(runtime.builtins, Py_NewRef(builtins));
    if (PyModule_AddObjectRef(module, "__builtins__", runtime.builtins) < 0) return false;
    if (check_version() < 0) return false;
    return make_constants();
}

int module_exec(PyObject* module) {
    if (runtime.module) {
        if (runtime.module == module) return 0;
        PyErr_SetString(PyExc_RuntimeError,
                        "Module '_pelvor' has already been imported. Re-initialisation is not supported.");
        return -1;
    }
    if (exec_setup(module)) {
        if (exec_registration(module)) return 0;
        if (!PyErr_Occurred()) PyErr_SetString(PyExc_ImportError, "init pelvor._pelvor");
        add_traceback("init pelvor._pelvor", __LINE__);
    }
    runtime.namespace_dict = nullptr;
    Py_CLEAR(runtime.module);
    return -1;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_create, reinterpret_cast<void*>(module_create)},
    {Py_mod_exec, reinterpret_cast<void*>(module_exec)},
    {0, nullptr},
};

PyMethodDef no_functions[] = {{nullptr, nullptr, 0, nullptr}};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_pelvor",     // m_name
    nullptr,       // m_doc
    0,             // m_size
    no_functions,  // m_methods
    module_slots,  // m_slots
    nullptr,       // m_traverse
    nullptr,       // m_clear
    nullptr,       // m_free
};

}  // namespace

}  // namespace pelvor

PyMODINIT_FUNC PyInit__pelvor(void) { return PyModuleDef_Init(&pelvor::module_def); }
