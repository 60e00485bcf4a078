// Products and metrics of vectors: @, |, ^, lengths, distances, normalized, is_close.
#pragma once

#include "vector.hpp"

namespace pelvor {

template <class T, int N>
struct VecMetrics {
    static void fill(PyNumberMethods&) {}
    static void add_methods(std::vector<PyMethodDef>&) {}
    static void add_getsets(std::vector<PyGetSetDef>&) {}
};

}  // namespace pelvor
