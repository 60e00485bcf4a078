// Iteration over vectors: __iter__ and the iterator classes.
#pragma once

#include "vector.hpp"

namespace pelvor {

template <class T, int N>
struct VecIterator {
    // Sets the vector class's __iter__.
    static void fill(PyTypeObject&) {}
    // Fills the iterator class's own slots, methods and properties.
    static void fill_iterator(PyTypeObject&, std::vector<PyMethodDef>&, std::vector<PyGetSetDef>&) {}
};

}  // namespace pelvor
