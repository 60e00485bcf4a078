// The swizzle properties of Vec3i.
#include "table.hpp"

namespace pelvor {

template struct Swizzles<py_int, 3>;

}  // namespace pelvor
