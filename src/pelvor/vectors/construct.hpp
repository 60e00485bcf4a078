// Construction of vectors: __init__, the vectorcall constructor and the
// internal method table.
#pragma once

#include "vector.hpp"

namespace pelvor {

template <class T, int N>
struct VecConstruct {
    static int init(PyObject*, PyObject*, PyObject*) { return 0; }
    static void fill(PyTypeObject& t) { t.tp_init = init; }
    static void fill_vtable() {}
};

}  // namespace pelvor
