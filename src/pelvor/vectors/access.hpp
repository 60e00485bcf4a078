// Components and item access of vectors.
#pragma once

#include "vector.hpp"

namespace pelvor {

template <class T, int N>
struct VecAccess {
    static void fill(PyTypeObject&, PySequenceMethods&, PyMappingMethods&) {}
    static void add_getsets(std::vector<PyGetSetDef>&) {}
};

}  // namespace pelvor
