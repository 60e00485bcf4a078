// What start-up (module.cpp) calls in the layers above it: the record through
// which each class of the module is registered, and the pickle support. The
// class families and pickling/ define what is declared here.
#pragma once

#include "common.hpp"

namespace pelvor {

// A special method whose slot wrapper gets the class's own docstring.
struct SlotDoc {
    const char* name;
    const char* doc;
};

struct ClassEntry {
    PyTypeObject* type;
    // Fills the type object (name, size, slots, tables); runs before readiness.
    void (*define)();
    // Fills the class's internal method table; null for the iterator classes.
    void (*fill_vtable)();
    // Slot docstrings, installed in this order after readiness.
    const SlotDoc* slot_docs;
    int n_slot_docs;
    // Methods of the class turned into static methods (null-terminated), or null.
    const char* const* static_methods;
    // Makes the texts that the class's members hand to the interpreter
    // (start-up, with the other constants), or null when there are none.
    bool (*make_texts)();
};

// The 14 classes in the order in which they are readied and published.
inline constexpr int class_count = 14;
extern const ClassEntry* const class_table[class_count];

// Entries defined by the class families.
extern const ClassEntry vec2_class, vec3_class, vec4_class;
extern const ClassEntry vec2_iterator_class, vec3_iterator_class, vec4_iterator_class;
extern const ClassEntry vec2i_class, vec3i_class, vec4i_class;
extern const ClassEntry vec2i_iterator_class, vec3i_iterator_class, vec4i_iterator_class;
extern const ClassEntry transform2d_class, transform3d_class;

// Short class name: what follows the last dot of the full name.
const char* short_name(const PyTypeObject* type);

namespace pickling {

// Makes the texts of pickling (start-up, with the other constant texts).
bool make_texts();
// Makes the layout checksum ints (start-up, after the texts).
bool make_checksums();
// Makes the tuples of accepted checksums, one per field set.
bool make_checksum_tuples();
// Publishes __reduce__ and __setstate__ of one class under their own names.
bool setup_class(PyTypeObject* type);
// Definitions of the reconstructors, in class registration order.
extern PyMethodDef reconstructors[class_count];

}  // namespace pickling

}  // namespace pelvor
