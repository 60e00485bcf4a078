// Start-up constants of the pickle format, the per-class set-up and the
// module-level reconstructors.
#include "pickling.hpp"

namespace pelvor::pickling {

bool make_checksums() { return true; }
bool make_checksum_tuples() { return true; }
bool setup_class(PyTypeObject*) { return true; }

namespace {
PyObject* not_ready(PyObject*, PyObject* const*, Py_ssize_t, PyObject*) {
    PyErr_SetString(PyExc_NotImplementedError, "pickling");
    return nullptr;
}
}  // namespace

#define PELVOR_RECONSTRUCTOR(cls) \
    {"__pyx_unpickle_" cls, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(not_ready)), METH_FASTCALL | METH_KEYWORDS, nullptr}

PyMethodDef reconstructors[14] = {
    PELVOR_RECONSTRUCTOR("Vec2"),  PELVOR_RECONSTRUCTOR("_Vec2iterator"),  PELVOR_RECONSTRUCTOR("Vec3"),
    PELVOR_RECONSTRUCTOR("_Vec3iterator"), PELVOR_RECONSTRUCTOR("Vec4"),  PELVOR_RECONSTRUCTOR("_Vec4iterator"),
    PELVOR_RECONSTRUCTOR("Vec2i"), PELVOR_RECONSTRUCTOR("_Vec2iiterator"), PELVOR_RECONSTRUCTOR("Vec3i"),
    PELVOR_RECONSTRUCTOR("_Vec3iiterator"), PELVOR_RECONSTRUCTOR("Vec4i"), PELVOR_RECONSTRUCTOR("_Vec4iiterator"),
    PELVOR_RECONSTRUCTOR("Transform2D"), PELVOR_RECONSTRUCTOR("Transform3D"),
};

}  // namespace pelvor::pickling
