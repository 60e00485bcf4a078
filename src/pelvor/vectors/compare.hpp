// Comparison, hash, truth value and text form of vectors.
#pragma once

#include "vector.hpp"

namespace pelvor {

template <class T, int N>
struct VecCompare {
    static void fill(PyTypeObject&, PyNumberMethods&) {}
    static void add_methods(std::vector<PyMethodDef>&) {}
};

}  // namespace pelvor
