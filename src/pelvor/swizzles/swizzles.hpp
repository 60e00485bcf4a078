// Swizzle properties of the vector classes: their place in each class's
// attribute table, between the metrics properties and the components.
#pragma once

#include <vector>

#include "../module/common.hpp"

namespace pelvor {

template <class T, int N>
struct Swizzles {
    // Appends the class's swizzle properties: every word of 2, 3 and 4 letters
    // over its components and the constants o (0) and l (1), by length and then
    // in dictionary order, the words made only of o and l left out.
    static void add_getsets(std::vector<PyGetSetDef>& out);
};

// The tables are built once, in the swizzle sources of each class.
extern template struct Swizzles<py_float, 2>;
extern template struct Swizzles<py_float, 3>;
extern template struct Swizzles<py_float, 4>;
extern template struct Swizzles<py_int, 2>;
extern template struct Swizzles<py_int, 3>;
extern template struct Swizzles<py_int, 4>;

}  // namespace pelvor
