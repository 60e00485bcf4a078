// Pickle support shared by all classes: constants made at start-up, the
// per-class set-up, and the module-level reconstructors.
#pragma once

#include "../module/common.hpp"

namespace pelvor::pickling {

// Makes the layout checksum ints (start-up, with the other constants).
bool make_checksums();
// Makes the tuples of accepted checksums, one per field set.
bool make_checksum_tuples();
// Publishes __reduce__ and __setstate__ of one class under their own names.
bool setup_class(PyTypeObject* type);
// Definitions of the reconstructors, in class registration order.
extern PyMethodDef reconstructors[14];

}  // namespace pelvor::pickling
