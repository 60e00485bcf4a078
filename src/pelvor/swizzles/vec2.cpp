// The swizzle properties of Vec2.
#include "table.hpp"

namespace pelvor {

template struct Swizzles<py_float, 2>;

}  // namespace pelvor
