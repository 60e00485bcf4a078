// The vector family: one object layout and one class template for the six
// vector classes (float and integer, 2 to 4 components) and their iterators.
#pragma once

#include <vector>

#include "../module/freelist.hpp"
#include "../module/registry.hpp"
#include "../module/runtime.hpp"
#include "../ivectors/scalar.hpp"

namespace pelvor {

// A vector instance: header, internal method table, components x, y[, z[, w]].
template <class T, int N>
struct VecObject {
    PyObject_HEAD
    void* const* vtab;
    T c[N];
};

// An iterator instance: the copied components and the next position.
template <class T, int N>
struct IterObject {
    PyObject_HEAD
    T c[N];
    std::int16_t index;
};

// Number of entries of the internal method table: the typed initialisers, then
// add, iadd, sub, isub (2 each), mul, imul (2 each), mul by a transform (2D and
// 3D only), truediv, itruediv (2 each).
constexpr int init_overload_count(int n) { return n == 2 ? 5 : n == 3 ? 7 : 11; }
constexpr int vtable_size(int n) { return init_overload_count(n) + (n == 4 ? 16 : 17); }

// Static data and allocation of one vector class.
template <class T, int N>
struct VecClass {
    using Obj = VecObject<T, N>;
    using S = Scalar<T>;
    static constexpr int size = N;
    static constexpr const char* name = S::names[N];
    static constexpr const char* full_name = S::full_names[N];

    static inline PyTypeObject type{};
    static inline PyNumberMethods as_number{};
    static inline PySequenceMethods as_sequence{};
    static inline PyMappingMethods as_mapping{};
    static inline std::vector<PyMethodDef> methods;
    static inline std::vector<PyGetSetDef> getsets;
    static inline FreeList<Obj, vector_freelist_capacity> freelist;
    static inline void* vtable[vtable_size(N)] = {};

    static bool check(PyObject* o) { return Py_IS_TYPE(o, &type); }
    static Obj* cast(PyObject* o) { return reinterpret_cast<Obj*>(o); }

    // A new zero vector of this class (free list first); null with MemoryError.
    static Obj* alloc() {
        Obj* o = freelist.alloc(&type);
        if (o) o->vtab = vtable;
        return o;
    }

    static PyObject* tp_new(PyTypeObject* subtype, PyObject*, PyObject*) {
        Obj* o = subtype == &type ? freelist.alloc(subtype) : reinterpret_cast<Obj*>(subtype->tp_alloc(subtype, 0));
        if (o) o->vtab = vtable;
        return reinterpret_cast<PyObject*>(o);
    }

    static void dealloc(PyObject* o) { freelist.release(o); }

    // Fills the type object from the pieces each part of the family supplies.
    static void define();
};

// Static data and allocation of one iterator class.
template <class T, int N>
struct IterClass {
    using Obj = IterObject<T, N>;
    using S = Scalar<T>;
    static constexpr const char* full_name = S::iterator_full_names[N];

    static inline PyTypeObject type{};
    static inline std::vector<PyMethodDef> methods;
    static inline std::vector<PyGetSetDef> getsets;
    static inline FreeList<Obj, iterator_freelist_capacity> freelist;

    static bool check(PyObject* o) { return Py_IS_TYPE(o, &type); }
    static Obj* cast(PyObject* o) { return reinterpret_cast<Obj*>(o); }
    static Obj* alloc() { return freelist.alloc(&type); }
    static PyObject* tp_new(PyTypeObject* subtype, PyObject*, PyObject*) {
        return reinterpret_cast<PyObject*>(subtype == &type ? freelist.alloc(subtype)
                                                            : reinterpret_cast<Obj*>(subtype->tp_alloc(subtype, 0)));
    }
    static void dealloc(PyObject* o) { freelist.release(o); }

    static void define();
};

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

}  // namespace pelvor
