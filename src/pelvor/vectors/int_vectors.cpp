// The integer vector classes Vec2i, Vec3i, Vec4i and their iterators.
#include "classes.hpp"

namespace pelvor {

const ClassEntry vec2i_class = vector_entry<py_int, 2>();
const ClassEntry vec3i_class = vector_entry<py_int, 3>();
const ClassEntry vec4i_class = vector_entry<py_int, 4>();
const ClassEntry vec2i_iterator_class = iterator_entry<py_int, 2>();
const ClassEntry vec3i_iterator_class = iterator_entry<py_int, 3>();
const ClassEntry vec4i_iterator_class = iterator_entry<py_int, 4>();

}  // namespace pelvor
