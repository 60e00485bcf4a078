// The float vector classes Vec2, Vec3, Vec4 and their iterators.
#include "classes.hpp"

namespace pelvor {

const ClassEntry vec2_class = vector_entry<py_float, 2>();
const ClassEntry vec3_class = vector_entry<py_float, 3>();
const ClassEntry vec4_class = vector_entry<py_float, 4>();
const ClassEntry vec2_iterator_class = iterator_entry<py_float, 2>();
const ClassEntry vec3_iterator_class = iterator_entry<py_float, 3>();
const ClassEntry vec4_iterator_class = iterator_entry<py_float, 4>();

}  // namespace pelvor
