// The swizzle properties of Vec2i.
#include "table.hpp"

namespace pelvor {

template struct Swizzles<py_int, 2>;

}  // namespace pelvor
