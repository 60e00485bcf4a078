// The transform classes Transform2D and Transform3D.
#include "../pickling/reduce.hpp"
#include "transform.hpp"

namespace pelvor {

template <int N>
void TransformClass<N>::define() {
    // Rebuilds the type object each time it runs. The method and getset tables are cleared first
    // so a second call does not duplicate rows. tp_methods and tp_getset take data() only after
    // the sentinel row is pushed, since a later push could move the storage.
    init_type_object(type, full_name, sizeof(Obj), L::doc);
    type.tp_new = tp_new;
    type.tp_dealloc = dealloc;
    type.tp_as_number = &as_number;
    type.tp_as_sequence = &as_sequence;
    type.tp_as_mapping = &as_mapping;
    methods.clear();
    pickling::Methods<TransformClass>::add_methods(methods);
    methods.push_back({nullptr, nullptr, 0, nullptr});
    type.tp_methods = methods.data();
    getsets.clear();
    getsets.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
    type.tp_getset = getsets.data();
}

template <int N>
void TransformClass<N>::fill_vtable() {}

// Registry entries that pair each type object with its define and fill_vtable; the remaining
// fields are empty.
const ClassEntry transform2d_class{&TransformClass<2>::type, &TransformClass<2>::define, &TransformClass<2>::fill_vtable,
                                   nullptr, 0, nullptr};
const ClassEntry transform3d_class{&TransformClass<3>::type, &TransformClass<3>::define, &TransformClass<3>::fill_vtable,
                                   nullptr, 0, nullptr};

}  // namespace pelvor
