// Assembles the vector and iterator classes: fills each type object from the
// behaviours of the family, the swizzles and the pickle methods.
#pragma once

#include "../pickling/reduce.hpp"
#include "../swizzles/swizzles.hpp"
#include "access.hpp"
#include "arith.hpp"
#include "compare.hpp"
#include "construct.hpp"
#include "iterator.hpp"
#include "metrics.hpp"

namespace pelvor {

// Fills the static type object of one vector class in place and builds its method and property
// tables. The slot tables it points to are filled afterwards through the same pointers.
template <class T, int N>
void VecClass<T, N>::define() {
    init_type_object(type, full_name, sizeof(Obj), VecTexts<T, N>::doc);
    type.tp_new = tp_new;
    type.tp_dealloc = dealloc;
    type.tp_as_number = &as_number;
    type.tp_as_sequence = &as_sequence;
    type.tp_as_mapping = &as_mapping;
    VecConstruct<T, N>::fill(type);
    VecArith<T, N>::fill(as_number);
    VecMetrics<T, N>::fill(as_number);
    VecCompare<T, N>::fill(type, as_number);
    VecAccess<T, N>::fill(type, as_sequence, as_mapping);
    VecIterator<T, N>::fill(type);

    // Cleared first so a repeated define() rebuilds the table instead of appending duplicates.
    methods.clear();
    VecCompare<T, N>::add_methods(methods);
    VecMetrics<T, N>::add_methods(methods);
    pickling::Methods<VecClass>::add_methods(methods);
    // The all-null entry ends the table for the interpreter. It is pushed before data() is taken,
    // because a later push could reallocate and leave tp_methods dangling.
    methods.push_back({nullptr, nullptr, 0, nullptr});
    type.tp_methods = methods.data();

    getsets.clear();
    VecMetrics<T, N>::add_getsets(getsets);
    Swizzles<T, N>::add_getsets(getsets);
    VecAccess<T, N>::add_getsets(getsets);
    // Same terminator for the property table; the swizzle and component properties sit between the
    // metric properties and this entry.
    getsets.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
    type.tp_getset = getsets.data();
}

// Builds the iterator class the same way. fill_iterator adds __next__, __length_hint__ and the
// component properties before the pickle methods and both terminators.
template <class T, int N>
void IterClass<T, N>::define() {
    init_type_object(type, full_name, sizeof(Obj), VecTexts<T, N>::iterator_doc);
    type.tp_new = tp_new;
    type.tp_dealloc = dealloc;
    methods.clear();
    getsets.clear();
    VecIterator<T, N>::fill_iterator(type, methods, getsets);
    pickling::Methods<IterClass>::add_methods(methods);
    methods.push_back({nullptr, nullptr, 0, nullptr});
    type.tp_methods = methods.data();
    getsets.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
    type.tp_getset = getsets.data();
}

// Bundles one vector class for registration: its type object, define, the vtable filler, its slot
// docstrings with their count, and its text maker.
template <class T, int N>
constexpr ClassEntry vector_entry() {
    return ClassEntry{&VecClass<T, N>::type,          &VecClass<T, N>::define,          &VecConstruct<T, N>::fill_vtable,
                      VecTexts<T, N>::slot_docs,      VecTexts<T, N>::slot_doc_count, nullptr,
                      &VecTexts<T, N>::make_texts};
}

template <class T, int N>
constexpr ClassEntry iterator_entry() {
    // Iterator classes carry only a type object and define; they have no vtable, slot docstrings
    // or texts.
    return ClassEntry{&IterClass<T, N>::type, &IterClass<T, N>::define, nullptr, nullptr, 0, nullptr, nullptr};
}

}  // namespace pelvor
