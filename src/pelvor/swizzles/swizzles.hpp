// Swizzle properties of the vector classes: their place in each class's
// attribute table, between the metrics properties and the components.
#pragma once

#include <vector>

#include "../module/common.hpp"

namespace pelvor {

template <class T, int N>
struct Swizzles {
    static void add_getsets(std::vector<PyGetSetDef>&) {}
};

}  // namespace pelvor
