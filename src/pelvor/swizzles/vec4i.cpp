// The swizzle properties of Vec4i.
#include "table.hpp"

namespace pelvor {

template struct Swizzles<py_int, 4>;

}  // namespace pelvor
