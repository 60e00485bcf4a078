// __reduce__ and __setstate__ of every class.
#pragma once

#include <vector>

#include "../module/common.hpp"

namespace pelvor::pickling {

template <class Class>
struct Methods {
    static void add_methods(std::vector<PyMethodDef>&) {}
};

}  // namespace pelvor::pickling
