// The pickle format of all classes: start-up constants, the per-class set-up,
// __reduce__, __setstate__ and the module-level reconstructors.
//
// Everything is driven by two tables: the field sets (layout checksums and the
// refusal text) and the classes (their fields in state order, each with its
// name, kind and offset in the object, taken from the object layouts).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "../module/args.hpp"
#include "../module/convert.hpp"
#include "../module/registry.hpp"
#include "../module/runtime.hpp"
#include "reduce.hpp"

namespace pelvor::pickling {

namespace {

// ---------------------------------------------------------------------------
// Tables

enum class FieldKind : std::uint8_t {
    real,     // py_float, leaves rounded to double
    integer,  // py_int
    index,    // the iterators' signed 16-bit position
};

// Storage size of a field of each kind, which is also its alignment.
constexpr std::size_t field_size(FieldKind kind) {
    return kind == FieldKind::real ? sizeof(py_float) : kind == FieldKind::integer ? sizeof(py_int) : sizeof(std::int16_t);
}

struct Field {
    const char* name;
    FieldKind kind;
    std::uint16_t offset;  // byte offset in the object
};

constexpr int max_fields = 12;
constexpr int field_set_count = 8;
constexpr int digest_count = 3;

// A list of field names, in state order, and the layout checksums that name
// it. `names` is the list as the checksum refusal shows it, joined by ", ";
// each checksum is the first seven hexadecimal digits of the SHA-256, SHA-1
// or MD5 digest of the same names joined by single spaces ("x y" for
// "x, y"). The first one is written; all three are accepted.
struct FieldSet {
    const char* names;
    long checksums[digest_count];
};

constexpr FieldSet field_sets[field_set_count] = {
    {"x, y", {0x887fcea, 0x73dec59, 0xc8d1ae9}},
    {"index, x, y", {0x11cef95, 0x53b5c68, 0x51bd4fb}},
    {"x, y, z", {0x00d9bf1, 0xa8641f1, 0xa0971f3}},
    {"index, x, y, z", {0xe15dab8, 0x8f7327b, 0x6bb2e17}},
    {"w, x, y, z", {0x5da3de2, 0x5ddb5ce, 0x49feeee}},
    {"index, w, x, y, z", {0x8e54669, 0xef871af, 0x9739772}},
    {"ox, oy, xx, xy, yx, yy", {0x7bd0beb, 0x47a24fb, 0x11833a1}},
    {"ox, oy, oz, xx, xy, xz, yx, yy, yz, zx, zy, zz", {0x85e46da, 0x250495e, 0x1f20a20}},
};

// A class's state: every field of its objects, in the alphabetical order of
// the field names.
struct Layout {
    PyTypeObject* type;
    const char* full_name;
    int field_set;
    int count = 0;
    Field fields[max_fields] = {};

    const char* name() const { return short_class_name(full_name); }

    constexpr void add(const char* field_name, FieldKind kind, std::size_t offset) {
        fields[count++] = {field_name, kind, static_cast<std::uint16_t>(offset)};
    }
    constexpr Layout& in_state_order() {
        std::sort(fields, fields + count,
                  [](const Field& a, const Field& b) { return std::string_view(a.name) < std::string_view(b.name); });
        return *this;
    }
};

template <class T>
constexpr FieldKind component_field = std::is_same_v<T, py_float> ? FieldKind::real : FieldKind::integer;

template <class T, int N>
constexpr Layout vector_layout() {
    using C = VecClass<T, N>;
    Layout l{&C::type, C::full_name, 2 * (N - 2)};
    for (int i = 0; i < N; ++i) l.add(component_names[i], component_field<T>, offsetof(typename C::Obj, c) + i * sizeof(T));
    return l.in_state_order();
}

template <class T, int N>
constexpr Layout iterator_layout() {
    using C = IterClass<T, N>;
    using Obj = typename C::Obj;
    Layout l{&C::type, C::full_name, 2 * (N - 2) + 1};
    l.add("index", FieldKind::index, offsetof(Obj, index));
    for (int i = 0; i < N; ++i) l.add(component_names[i], component_field<T>, offsetof(Obj, c) + i * sizeof(T));
    return l.in_state_order();
}

template <int N>
constexpr Layout transform_layout() {
    using C = TransformClass<N>;
    Layout l{&C::type, C::full_name, 4 + N};
    for (const NamedField& f : C::L::fields) l.add(f.name, FieldKind::real, f.offset);
    return l.in_state_order();
}

// In class registration order.
constexpr Layout layouts[class_count] = {
    vector_layout<py_float, 2>(), iterator_layout<py_float, 2>(), vector_layout<py_float, 3>(),
    iterator_layout<py_float, 3>(), vector_layout<py_float, 4>(), iterator_layout<py_float, 4>(),
    vector_layout<py_int, 2>(),   iterator_layout<py_int, 2>(),   vector_layout<py_int, 3>(),
    iterator_layout<py_int, 3>(),   vector_layout<py_int, 4>(),   iterator_layout<py_int, 4>(),
    transform_layout<2>(),        transform_layout<3>(),
};

// ---- Checks of the tables against the objects.

// Where an object's data begins: after the header and, where there is one,
// the internal method table pointer.
template <class Obj>
constexpr std::size_t data_start() {
    if constexpr (requires { &Obj::vtab; }) {
        return offsetof(Obj, vtab) + sizeof(void*);
    } else {
        return sizeof(PyObject);
    }
}

constexpr std::size_t align_up(std::size_t n, std::size_t alignment) { return (n + alignment - 1) / alignment * alignment; }

// The state covers the object: its fields, taken by offset, lie one after the
// other from the start of the data to the end of the object, with nothing
// between them but alignment padding.
template <class Obj>
constexpr bool covers_object(const Layout& l) {
    Field by_offset[max_fields] = {};
    std::copy(l.fields, l.fields + l.count, by_offset);
    std::sort(by_offset, by_offset + l.count, [](const Field& a, const Field& b) { return a.offset < b.offset; });
    std::size_t end = data_start<Obj>();
    for (int k = 0; k < l.count; ++k) {
        const std::size_t size = field_size(by_offset[k].kind);
        if (by_offset[k].offset != align_up(end, size)) return false;
        end = by_offset[k].offset + size;
    }
    return align_up(end, alignof(Obj)) == sizeof(Obj);
}

// The checksummed field set names the state's fields in state order.
constexpr bool names_field_set(const Layout& l) {
    std::string_view names = field_sets[l.field_set].names;
    for (int k = 0; k < l.count; ++k) {
        const std::string_view name = l.fields[k].name;
        if (names.substr(0, name.size()) != name) return false;
        names.remove_prefix(name.size());
        if (k + 1 < l.count) {
            if (names.substr(0, 2) != ", ") return false;
            names.remove_prefix(2);
        }
    }
    return names.empty();
}

// The methods of each class find its row by the class's registration position.
template <class Class>
constexpr bool row_fits() {
    const Layout& l = layouts[class_index(static_cast<Class*>(nullptr))];
    return l.type == &Class::type && covers_object<typename Class::Obj>(l) && names_field_set(l);
}
static_assert(row_fits<VecClass<py_float, 2>>(), "the state of Vec2 does not match its object");
static_assert(row_fits<IterClass<py_float, 2>>(), "the state of _Vec2iterator does not match its object");
static_assert(row_fits<VecClass<py_float, 3>>(), "the state of Vec3 does not match its object");
static_assert(row_fits<IterClass<py_float, 3>>(), "the state of _Vec3iterator does not match its object");
static_assert(row_fits<VecClass<py_float, 4>>(), "the state of Vec4 does not match its object");
static_assert(row_fits<IterClass<py_float, 4>>(), "the state of _Vec4iterator does not match its object");
static_assert(row_fits<VecClass<py_int, 2>>(), "the state of Vec2i does not match its object");
static_assert(row_fits<IterClass<py_int, 2>>(), "the state of _Vec2iiterator does not match its object");
static_assert(row_fits<VecClass<py_int, 3>>(), "the state of Vec3i does not match its object");
static_assert(row_fits<IterClass<py_int, 3>>(), "the state of _Vec3iiterator does not match its object");
static_assert(row_fits<VecClass<py_int, 4>>(), "the state of Vec4i does not match its object");
static_assert(row_fits<IterClass<py_int, 4>>(), "the state of _Vec4iiterator does not match its object");
static_assert(row_fits<TransformClass<2>>(), "the state of Transform2D does not match its object");
static_assert(row_fits<TransformClass<3>>(), "the state of Transform3D does not match its object");

// ---------------------------------------------------------------------------
// Start-up constants

struct Constants {
    PyObject* checksums[field_set_count][digest_count] = {};  // the 24 checksum ints
    PyObject* accepted[field_set_count] = {};                 // (SHA-256, SHA-1, MD5) per field set
    PyObject* refusal_texts[field_set_count] = {};
    PyObject* reconstructor_names[class_count] = {};
    // Names looked up when a state is restored or a checksum refused.
    Text new_name{"__new__", true};
    Text pickle_name{"pickle", true};
    Text pickle_error_name{"PickleError", true};
};

Constants constants;

// ---------------------------------------------------------------------------
// Field access

union Value {
    py_float real;
    py_int integer;
    std::int16_t index;
};

char* field_address(PyObject* obj, const Field& f) { return reinterpret_cast<char*>(obj) + f.offset; }

PyObject* field_to_py(PyObject* obj, const Field& f) {
    char* p = field_address(obj, f);
    switch (f.kind) {
        case FieldKind::real:
            return float_to_py(*reinterpret_cast<py_float*>(p));
        case FieldKind::integer:
            return int_to_py(*reinterpret_cast<py_int*>(p));
        case FieldKind::index:
            return PyLong_FromLong(*reinterpret_cast<std::int16_t*>(p));
    }
    return nullptr;
}

bool convert_item(PyObject* item, FieldKind kind, Value& out) {
    switch (kind) {
        case FieldKind::real:
            return as_py_float(item, out.real);
        case FieldKind::integer:
            return as_int64(item, out.integer);
        case FieldKind::index:
            return as_int16(item, out.index);
    }
    return false;
}

void store_field(PyObject* obj, const Field& f, const Value& v) {
    char* p = field_address(obj, f);
    switch (f.kind) {
        case FieldKind::real:
            *reinterpret_cast<py_float*>(p) = v.real;
            break;
        case FieldKind::integer:
            *reinterpret_cast<py_int*>(p) = v.integer;
            break;
        case FieldKind::index:
            *reinterpret_cast<std::int16_t*>(p) = v.index;
            break;
    }
}

// ---------------------------------------------------------------------------
// State restore

void add_pickle_traceback(const char* format, const char* class_name, int line) {
    char name[128];
    PyOS_snprintf(name, sizeof name, format, class_name);
    add_traceback(name, line, pickle_source);
}

// Writes a state (an exact tuple, or None which is refused) into `obj`. Every
// item is converted before any field is written, so a failure leaves the
// object as it was. Items beyond the field count are ignored.
bool write_fields(const Layout& l, PyObject* obj, PyObject* state) {
    if (state == Py_None) {
        PyErr_SetString(PyExc_TypeError, "'NoneType' object is not subscriptable");
        return false;
    }
    Value values[max_fields];
    const Py_ssize_t size = PyTuple_GET_SIZE(state);
    for (int k = 0; k < l.count; ++k) {
        if (k >= size) {
            PyErr_SetString(PyExc_IndexError, "tuple index out of range");
            return false;
        }
        if (!convert_item(PyTuple_GET_ITEM(state, k), l.fields[k].kind, values[k])) return false;
    }
    for (int k = 0; k < l.count; ++k) store_field(obj, l.fields[k], values[k]);
    return true;
}

bool restore(const Layout& l, PyObject* obj, PyObject* state) {
    if (write_fields(l, obj, state)) return true;
    add_pickle_traceback("pelvor._pelvor.__pyx_unpickle_%s__set_state", l.name(), __LINE__);
    return false;
}

void raise_expected_tuple(PyObject* state) {
    PyErr_Format(PyExc_TypeError, "Expected %s, got %.200s", "tuple", Py_TYPE(state)->tp_name);
}

// ---------------------------------------------------------------------------
// Reconstructors

bool is_accepted(const Layout& l, std::int32_t checksum) {
    PyObject* accepted = constants.accepted[l.field_set];
    for (Py_ssize_t k = 0; k < PyTuple_GET_SIZE(accepted); ++k) {
        if (PyLong_AsLong(PyTuple_GET_ITEM(accepted, k)) == checksum) return true;
    }
    return false;
}

// Raises pickle.PickleError with the field set's refusal text.
void refuse_checksum(const Layout& l, std::int32_t checksum) {
    PyObject* error_name = constants.pickle_error_name.get();
    Ref fromlist(PyTuple_Pack(1, error_name));
    if (!fromlist) return;
    Ref pickle(PyImport_ImportModuleLevelObject(constants.pickle_name.get(), runtime.namespace_dict, nullptr,
                                                fromlist.get(), 0));
    if (!pickle) return;
    Ref error(PyObject_GetAttr(pickle.get(), error_name));
    if (!error) {
        if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
            PyErr_Clear();
            PyErr_Format(PyExc_ImportError, "cannot import name %S", error_name);
        }
        return;
    }
    Ref value(PyLong_FromLong(checksum));
    if (!value) return;
    Ref text(PyUnicode_Format(constants.refusal_texts[l.field_set], value.get()));
    if (!text) return;
    raise_builtin(error.get(), text.get());
}

// <Class>.__new__(type_arg): a zero object, __init__ not run. The class's own
// type goes straight to its allocation; anything else through the class's
// __new__, which gives the interpreter's refusal.
PyObject* new_object(const Layout& l, PyObject* type_arg) {
    if (type_arg == reinterpret_cast<PyObject*>(l.type)) return l.type->tp_new(l.type, runtime.empty_tuple, nullptr);
    Ref new_method(PyObject_GetAttr(reinterpret_cast<PyObject*>(l.type), constants.new_name.get()));
    if (!new_method) return nullptr;
    return PyObject_CallOneArg(new_method.get(), type_arg);
}

constexpr const char* reconstructor_params[3] = {"__pyx_type", "__pyx_checksum", "__pyx_state"};

PyObject* rebuild(int cls, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    const Layout& l = layouts[cls];
    const Signature sig{reconstructors[cls].ml_name, reconstructor_params, 3, 0, 3};
    PyObject* a[3];
    if (!parse_args(sig, args, nargs, kwnames, a)) return nullptr;
    std::int32_t checksum;
    if (!as_int32(a[1], checksum)) return nullptr;
    if (!is_accepted(l, checksum)) {
        refuse_checksum(l, checksum);
        return nullptr;
    }
    Ref obj(new_object(l, a[0]));
    if (!obj) return nullptr;
    PyObject* state = a[2];
    if (state == Py_None) return obj.release();
    if (!PyTuple_CheckExact(state)) {
        raise_expected_tuple(state);
        return nullptr;
    }
    if (!restore(l, obj.get(), state)) return nullptr;
    return obj.release();
}

PyObject* reconstruct(int cls, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* result = rebuild(cls, args, nargs, kwnames);
    if (!result) add_pickle_traceback("pelvor._pelvor.__pyx_unpickle_%s", layouts[cls].name(), __LINE__);
    return result;
}

template <int I>
PyObject* reconstructor(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    return reconstruct(I, args, nargs, kwnames);
}

// Moves a method of the class dict from one key to another. A method found
// under the new key already (a class set up by an earlier start-up attempt)
// counts as moved.
bool move_entry(PyObject* dict, const char* from, const char* to) {
    Ref key(PyUnicode_InternFromString(from));
    if (!key) return false;
    Ref new_key(PyUnicode_InternFromString(to));
    if (!new_key) return false;
    PyObject* method = PyDict_GetItemWithError(dict, key.get());
    if (!method) {
        if (PyErr_Occurred()) return false;
        PyObject* moved = PyDict_GetItemWithError(dict, new_key.get());
        return moved && Py_IS_TYPE(moved, &PyMethodDescr_Type) &&
               std::strcmp(reinterpret_cast<PyMethodDescrObject*>(moved)->d_method->ml_name, from) == 0;
    }
    Ref held = Ref::borrow(method);
    if (PyDict_SetItem(dict, new_key.get(), held.get()) < 0) return false;
    return PyDict_DelItem(dict, key.get()) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public entry points

bool make_texts() {
    for (int s = 0; s < field_set_count; ++s) {
        const FieldSet& set = field_sets[s];
        char text[200];
        std::snprintf(text, sizeof text, "Incompatible checksums (0x%%x vs (0x%07lx, 0x%07lx, 0x%07lx) = (%s))",
                      set.checksums[0], set.checksums[1], set.checksums[2], set.names);
        if (!make_name(constants.refusal_texts[s], text)) return false;
    }
    for (int i = 0; i < class_count; ++i) {
        if (!make_name(constants.reconstructor_names[i], reconstructors[i].ml_name)) return false;
    }
    return constants.new_name.make() && constants.pickle_name.make() && constants.pickle_error_name.make();
}

bool make_checksums() {
    // The 24 ints, made in ascending order of value.
    struct Entry {
        long value;
        int set, digest;
    };
    Entry order[field_set_count * digest_count];
    int n = 0;
    for (int s = 0; s < field_set_count; ++s) {
        for (int d = 0; d < digest_count; ++d) order[n++] = {field_sets[s].checksums[d], s, d};
    }
    std::sort(order, order + n, [](const Entry& a, const Entry& b) { return a.value < b.value; });
    for (const Entry& e : order) {
        PyObject*& slot = constants.checksums[e.set][e.digest];
        if (!slot) slot = PyLong_FromLong(e.value);
        if (!slot) return false;
    }
    return true;
}

bool make_checksum_tuples() {
    for (int s = 0; s < field_set_count; ++s) {
        if (constants.accepted[s]) continue;
        constants.accepted[s] =
            PyTuple_Pack(3, constants.checksums[s][0], constants.checksums[s][1], constants.checksums[s][2]);
        if (!constants.accepted[s]) return false;
    }
    return true;
}

bool setup_class(PyTypeObject* type) {
    PyObject* dict = type->tp_dict;
    bool ok = dict && move_entry(dict, reduce_internal_name, "__reduce__") &&
              move_entry(dict, setstate_internal_name, "__setstate__");
    if (!ok) {
        if (!PyErr_Occurred()) PyErr_Format(PyExc_RuntimeError, "Unable to initialize pickling for %.200s", type->tp_name);
        return false;
    }
    PyType_Modified(type);
    return true;
}

namespace {

// The reduction value (reconstructor, (type, checksum, state)).
PyObject* reduction_value(const Layout& l, int cls, PyObject* self) {
    Ref state(PyTuple_New(l.count));
    if (!state) return nullptr;
    for (int k = 0; k < l.count; ++k) {
        PyObject* item = field_to_py(self, l.fields[k]);
        if (!item) return nullptr;
        PyTuple_SET_ITEM(state.get(), k, item);
    }
    // Looked up at every call: the module namespace first, then the builtins.
    PyObject* name = constants.reconstructor_names[cls];
    Ref function;
    PyObject* found = runtime.namespace_dict ? PyDict_GetItemWithError(runtime.namespace_dict, name) : nullptr;
    if (found) {
        function = Ref::borrow(found);
    } else {
        if (PyErr_Occurred()) return nullptr;
        function.reset(PyObject_GetAttr(runtime.builtins, name));
        if (!function) {
            if (PyErr_ExceptionMatches(PyExc_AttributeError)) {
                PyErr_Clear();
                PyErr_Format(PyExc_NameError, "name '%U' is not defined", name);
            }
            return nullptr;
        }
    }
    Ref arguments(PyTuple_Pack(3, reinterpret_cast<PyObject*>(Py_TYPE(self)), constants.checksums[l.field_set][0],
                               state.get()));
    if (!arguments) return nullptr;
    return PyTuple_Pack(2, function.get(), arguments.get());
}

PyObject* write_state(const Layout& l, PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    static constexpr const char* params[1] = {"__pyx_state"};
    static constexpr Signature sig{"__setstate__", params, 1, 0, 1};
    PyObject* state;
    if (!parse_args(sig, args, nargs, kwnames, &state)) return nullptr;
    if (state != Py_None && !PyTuple_CheckExact(state)) {
        raise_expected_tuple(state);
        return nullptr;
    }
    if (!restore(l, self, state)) return nullptr;
    Py_RETURN_NONE;
}

}  // namespace

PyObject* reduce(int cls, PyObject* self, PyObject* const*, Py_ssize_t nargs, PyObject* kwnames) {
    if (!no_args("__reduce__", nargs, kwnames)) return nullptr;
    const Layout& l = layouts[cls];
    PyObject* result = reduction_value(l, cls, self);
    if (!result) add_member_traceback(l.name(), "__reduce__", __LINE__, pickle_source);
    return result;
}

PyObject* set_state(int cls, PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    const Layout& l = layouts[cls];
    PyObject* result = write_state(l, self, args, nargs, kwnames);
    if (!result) add_member_traceback(l.name(), "__setstate__", __LINE__, pickle_source);
    return result;
}

#define PELVOR_RECONSTRUCTOR(cls, i) \
    {"__pyx_unpickle_" cls, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(reconstructor<i>)), \
     METH_FASTCALL | METH_KEYWORDS, nullptr}

PyMethodDef reconstructors[class_count] = {
    PELVOR_RECONSTRUCTOR("Vec2", 0),         PELVOR_RECONSTRUCTOR("_Vec2iterator", 1),
    PELVOR_RECONSTRUCTOR("Vec3", 2),         PELVOR_RECONSTRUCTOR("_Vec3iterator", 3),
    PELVOR_RECONSTRUCTOR("Vec4", 4),         PELVOR_RECONSTRUCTOR("_Vec4iterator", 5),
    PELVOR_RECONSTRUCTOR("Vec2i", 6),        PELVOR_RECONSTRUCTOR("_Vec2iiterator", 7),
    PELVOR_RECONSTRUCTOR("Vec3i", 8),        PELVOR_RECONSTRUCTOR("_Vec3iiterator", 9),
    PELVOR_RECONSTRUCTOR("Vec4i", 10),       PELVOR_RECONSTRUCTOR("_Vec4iiterator", 11),
    PELVOR_RECONSTRUCTOR("Transform2D", 12), PELVOR_RECONSTRUCTOR("Transform3D", 13),
};

#undef PELVOR_RECONSTRUCTOR

}  // namespace pelvor::pickling
