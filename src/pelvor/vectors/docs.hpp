// Docstrings of the vectors' special methods, installed at start-up.
#pragma once

#include "vector.hpp"

namespace pelvor {

template <class T, int N>
struct VecDocs {
    static constexpr SlotDoc slot_docs[1] = {{"__eq__", nullptr}};
    static constexpr int count = 0;
};

}  // namespace pelvor
