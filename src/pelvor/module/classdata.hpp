// Static data, allocation and release shared by the module's classes.
#pragma once

#include <vector>

#include "freelist.hpp"
#include "runtime.hpp"

namespace pelvor {

// Common settings of every class of the module: final, no dict, no weak
// references, no cyclic GC; the interpreter's allocator as the fallback.
inline void init_type_object(PyTypeObject& t, const char* full_name, Py_ssize_t basicsize, const char* doc) {
    Py_SET_REFCNT(&t, 1);
    Py_SET_TYPE(&t, &PyType_Type);
    t.tp_name = full_name;
    t.tp_basicsize = basicsize;
    t.tp_itemsize = 0;
    t.tp_flags = Py_TPFLAGS_DEFAULT;
    t.tp_doc = doc;
    t.tp_alloc = PyType_GenericAlloc;
    t.tp_free = PyObject_Free;
}

// The type object, its tables, free list and internal method table of one
// class. `Derived` makes the statics distinct per class and names it
// (`Derived::name`, the short class name); objects of classes with an internal
// method table (VtableSize > 0) start with a `vtab` pointer after the header.
// The internal method tables are part of the objects' binary interface: every
// instance points at its class's table, but nothing in the module calls
// through it (the Python-visible operations call the same code directly).
template <class Derived, class Object, int Capacity, int VtableSize = 0>
struct ClassData {
    using Obj = Object;

    static inline PyTypeObject type{};
    static inline PyNumberMethods as_number{};
    static inline PySequenceMethods as_sequence{};
    static inline PyMappingMethods as_mapping{};
    static inline std::vector<PyMethodDef> methods;
    static inline std::vector<PyGetSetDef> getsets;
    static inline FreeList<Obj, Capacity> freelist;
    static inline void* vtable[VtableSize > 0 ? VtableSize : 1] = {};

    static bool check(PyObject* o) { return Py_IS_TYPE(o, &type); }
    static Obj* cast(PyObject* o) { return reinterpret_cast<Obj*>(o); }

    // A new object of the class with every field zero (free list first);
    // null with MemoryError.
    static Obj* alloc() { return with_vtable(freelist.alloc(&type)); }
    // The same for a caller that writes every field before the object is
    // seen: a reused object is not cleared first.
    static Obj* alloc_unset() { return with_vtable(freelist.alloc_unset(&type)); }

    // __new__: arguments after the class are ignored.
    static PyObject* tp_new(PyTypeObject* subtype, PyObject*, PyObject*) {
        Obj* o = subtype == &type ? freelist.alloc(subtype) : reinterpret_cast<Obj*>(subtype->tp_alloc(subtype, 0));
        return reinterpret_cast<PyObject*>(with_vtable(o));
    }

    static void dealloc(PyObject* o) { freelist.release(o); }

    // A failure of one of the class's members: adds the traceback entry
    // "pelvor._pelvor.<Class>.<member>" to the pending error and returns the
    // failure value, null (fail) or -1 (fail_int). Kept out of line, like the
    // call it wraps, so that failure paths cost the inliner nothing.
    [[gnu::cold, gnu::noinline]] static std::nullptr_t fail(const char* member, int line) {
        add_member_traceback(Derived::name, member, line);
        return nullptr;
    }
    [[gnu::cold, gnu::noinline]] static int fail_int(const char* member, int line) {
        add_member_traceback(Derived::name, member, line);
        return -1;
    }

private:
    static Obj* with_vtable(Obj* o) {
        if constexpr (VtableSize > 0) {
            if (o) o->vtab = vtable;
        }
        return o;
    }
};

// Names of ClassData for the member functions of a class that derives from it
// (members of a dependent base are not found otherwise).
#define PELVOR_CLASS_DATA_NAMES(Base)                                                                     \
    using typename Base::Obj;                                                                            \
    using Base::type, Base::as_number, Base::as_sequence, Base::as_mapping, Base::methods, Base::getsets, \
        Base::freelist, Base::vtable, Base::check, Base::cast, Base::alloc, Base::tp_new, Base::dealloc,   \
        Base::fail, Base::fail_int

}  // namespace pelvor
