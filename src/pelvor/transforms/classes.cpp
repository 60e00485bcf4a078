// Assembles the transform classes Transform2D and Transform3D: fills each
// type object from the behaviours of the family and the pickle methods.
#include "../pickling/reduce.hpp"
#include "apply.hpp"
#include "columns.hpp"
#include "construct.hpp"
#include "edits.hpp"
#include "sequence.hpp"

namespace pelvor {

namespace {

// Entries of the internal method tables (which nothing calls through, see
// ClassData).
template <int N>
struct TransformEntries {
    using M = Mat<N>;
    using A = Algebra<N>;
    using C = TransformConstruct<N>;
    using P = TransformApply<N>;
    using Obj = typename M::Obj;

    // Exposes the copying helper with a PyObject* result, which is the type this table entry
    // holds.
    static PyObject* copy(Obj* t) { return reinterpret_cast<PyObject*>(TransformBase<N>::copy(t)); }

    // The direction comes in as separate arguments and J fixes which component is returned, so
    // tdot2<1>(t, x, y) is x*X_1 + y*Y_1, with no origin term.
    template <int J>
    static py_float tdot2(Obj* t, py_float x, py_float y) {
        const py_float d[2] = {x, y};
        return M::tdot(t, d, J);
    }
    template <int J>
    static py_float mul2(Obj* t, py_float x, py_float y) {
        const py_float d[2] = {x, y};
        return M::mul(t, d, J);
    }
    template <int J>
    static py_float tdot3(Obj* t, py_float x, py_float y, py_float z) {
        const py_float d[3] = {x, y, z};
        return M::tdot(t, d, J);
    }
    template <int J>
    static py_float mul3(Obj* t, py_float x, py_float y, py_float z) {
        const py_float d[3] = {x, y, z};
        return M::mul(t, d, J);
    }

    // Plain function wrappers over Algebra, so that each table entry has a fixed address and
    // signature.
    static py_float determinant(Obj* t) { return A::determinant(t); }
    static py_float get_rotation(Obj* t) { return A::get_rotation(t); }
    static void set_rotation(Obj* t, py_float r) { A::set_rotation(t, r); }
    static py_float get_scale_x(Obj* t) { return A::get_scale_x(t); }
    static py_float get_scale_y(Obj* t) { return A::get_scale_y(t); }
    static void set_scale_x(Obj* t, py_float v) { A::set_scale_x(t, v); }
    static void set_scale_y(Obj* t, py_float v) { A::set_scale_y(t, v); }

    // Erases the signature; whoever reads the table must cast each slot back to the exact function
    // type stored there.
    template <class Fn>
    static void* entry(Fn* fn) {
        return reinterpret_cast<void*>(fn);
    }

    // The slot order is fixed: identity, the four initialisers, copy, one tdot/mul pair per
    // component, both call overloads, the determinant, and in 2D the six rotation and scale
    // accessors. v must hold 19 entries for 2D and 15 for 3D.
    static void fill(void** v) {
        int k = 0;
        v[k++] = entry(&C::identity);
        v[k++] = entry(&C::init_0);
        v[k++] = entry(&C::init_1);
        v[k++] = entry(&C::init_2);
        v[k++] = entry(&C::init_3);
        v[k++] = entry(&copy);
        if constexpr (N == 2) {
            v[k++] = entry(&tdot2<0>);
            v[k++] = entry(&mul2<0>);
            v[k++] = entry(&tdot2<1>);
            v[k++] = entry(&mul2<1>);
        } else {
            v[k++] = entry(&tdot3<0>);
            v[k++] = entry(&mul3<0>);
            v[k++] = entry(&tdot3<1>);
            v[k++] = entry(&mul3<1>);
            v[k++] = entry(&tdot3<2>);
            v[k++] = entry(&mul3<2>);
        }
        v[k++] = entry(&P::call_0);
        v[k++] = entry(&P::call_1);
        v[k++] = entry(&determinant);
        if constexpr (N == 2) {
            v[k++] = entry(&get_rotation);
            v[k++] = entry(&set_rotation);
            v[k++] = entry(&get_scale_x);
            v[k++] = entry(&get_scale_y);
            v[k++] = entry(&set_scale_x);
            v[k++] = entry(&set_scale_y);
        }
    }
};

// A null-terminated list handed to the ClassEntry of both classes.
constexpr const char* static_method_names[] = {"translating", "rotating", "scaling", nullptr};

}  // namespace

template <int N>
void TransformClass<N>::define() {
    // Sets up the type object with the object size and docstring before any slot below is filled.
    init_type_object(type, full_name, sizeof(Obj), TransformTexts<N>::doc);
    type.tp_new = tp_new;
    type.tp_dealloc = dealloc;
    // The three slot tables are members of the class; they are linked here and then filled by the
    // behaviour structs below.
    type.tp_as_number = &as_number;
    type.tp_as_sequence = &as_sequence;
    type.tp_as_mapping = &as_mapping;
    TransformConstruct<N>::fill(type);
    TransformApply<N>::fill(type, as_number);
    TransformSequence<N>::fill(type, as_sequence, as_mapping);

    // Cleared so that a second run of define() does not duplicate entries; tp_methods points into
    // this vector, so it must not grow afterwards.
    methods.clear();
    TransformEdits<N>::add_methods(methods);
    TransformSequence<N>::add_repr_method(methods);
    TransformSequence<N>::add_is_close_method(methods);
    TransformEdits<N>::add_edit_methods(methods);
    pickling::Methods<TransformClass>::add_methods(methods);
    // The null entry ends the method table for Python.
    methods.push_back({nullptr, nullptr, 0, nullptr});
    type.tp_methods = methods.data();

    // Properties appear in this order: the columns, determinant, then rotation and scale in 2D
    // only. The same rule about not growing the vector holds for tp_getset.
    getsets.clear();
    TransformColumns<N>::add_getsets(getsets);
    TransformApply<N>::add_getsets(getsets);
    TransformColumns<N>::add_2d_getsets(getsets);
    getsets.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
    type.tp_getset = getsets.data();
}

template <int N>
void TransformClass<N>::fill_vtable() {
    TransformEntries<N>::fill(vtable);
}

// Each entry bundles the type, its set-up functions, the slot docs, the static method names and
// the text factory for one class.
const ClassEntry transform2d_class{&TransformClass<2>::type,     &TransformClass<2>::define,
                                   &TransformClass<2>::fill_vtable, TransformSlotDocs<2>::slot_docs,
                                   TransformSlotDocs<2>::count,     static_method_names,
                                   &make_transform_texts<2>};
const ClassEntry transform3d_class{&TransformClass<3>::type,     &TransformClass<3>::define,
                                   &TransformClass<3>::fill_vtable, TransformSlotDocs<3>::slot_docs,
                                   TransformSlotDocs<3>::count,     static_method_names,
                                   &make_transform_texts<3>};

}  // namespace pelvor
