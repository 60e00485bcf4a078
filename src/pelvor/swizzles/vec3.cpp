// The swizzle properties of Vec3.
#include "table.hpp"

namespace pelvor {

template struct Swizzles<py_float, 3>;

}  // namespace pelvor
