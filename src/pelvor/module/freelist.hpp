// Per-class stacks of released objects kept for reuse.
#pragma once

#include <cstring>

#include "common.hpp"

namespace pelvor {

// Obj is a plain struct that starts with PyObject_HEAD and holds no references.
template <class Obj, int Capacity>
class FreeList {
public:
    // A new object of `type` with every byte after the header zero: the most
    // recently released one when there is one, otherwise from the allocator.
    Obj* alloc(PyTypeObject* type) noexcept {
        if (Obj* o = reuse(type)) {
            std::memset(reinterpret_cast<char*>(o) + sizeof(PyObject), 0, sizeof(Obj) - sizeof(PyObject));
            return o;
        }
        return reinterpret_cast<Obj*>(type->tp_alloc(type, 0));
    }

    // A new object of `type` whose fields after the header hold whatever they
    // held before (zero when it comes from the allocator): for callers that
    // write every field before anyone else sees the object.
    Obj* alloc_unset(PyTypeObject* type) noexcept {
        if (Obj* o = reuse(type)) return o;
        return reinterpret_cast<Obj*>(type->tp_alloc(type, 0));
    }

    // Keeps a released object while there is room, frees it otherwise.
    void release(PyObject* o) noexcept {
        PyTypeObject* type = Py_TYPE(o);
        if (count_ < Capacity && type->tp_basicsize == static_cast<Py_ssize_t>(sizeof(Obj))) {
            items_[count_++] = reinterpret_cast<Obj*>(o);
            return;
        }
        type->tp_free(o);
    }

private:
    // The most recently released object with a fresh header: its type, one
    // reference, and what the interpreter records of a new object (reference
    // total, tracemalloc's trace); null when there is none to reuse.
    Obj* reuse(PyTypeObject* type) noexcept {
        if (count_ == 0 || type->tp_basicsize != static_cast<Py_ssize_t>(sizeof(Obj))) return nullptr;
        Obj* o = items_[--count_];
        PyObject* h = reinterpret_cast<PyObject*>(o);
        Py_SET_TYPE(h, type);
        if (type->tp_flags & Py_TPFLAGS_HEAPTYPE) Py_INCREF(type);
        _Py_NewReference(h);
        return o;
    }

    Obj* items_[Capacity] = {};
    int count_ = 0;
};

inline constexpr int vector_freelist_capacity = 4096;
inline constexpr int transform_freelist_capacity = 1024;
inline constexpr int iterator_freelist_capacity = 8;

}  // namespace pelvor
