// The swizzle properties of Vec4.
#include "table.hpp"

namespace pelvor {

template struct Swizzles<py_float, 4>;

}  // namespace pelvor
