// Binary, in-place and unary arithmetic of vectors.
#pragma once

#include "vector.hpp"

namespace pelvor {

template <class T, int N>
struct VecArith {
    static void fill(PyNumberMethods&) {}
};

}  // namespace pelvor
