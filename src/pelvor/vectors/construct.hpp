// Construction of vectors: __init__, the vectorcall constructor and the
// internal method table.
//
// A constructor call is matched against the class's accepted shapes by the
// kinds of its positional arguments (overload choice); then the numbers of
// the chosen shape are converted, p0 first; only then are the components
// written, so a failure leaves the object unchanged.
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

#include "../module/args.hpp"
#include "arith.hpp"
#include "vector.hpp"

namespace pelvor {

namespace shape {
// A scalar of the class's kind.
struct Num {};
// A vector of the class's own kind with K components (K = N: the class itself).
template <int K>
struct Part {};
// The vector of the other kind and the same size, converted component by component.
struct Cast {};
// The parameters of one typed initialiser, p0 first.
template <class... P>
struct Sig {};
}  // namespace shape

// Accepted shapes by size, in the order of the typed initialisers.
template <int N>
struct InitShapes;
template <>
struct InitShapes<2> {
    using list = std::tuple<shape::Sig<>, shape::Sig<shape::Num>, shape::Sig<shape::Cast>, shape::Sig<shape::Part<2>>,
                            shape::Sig<shape::Num, shape::Num>>;
};
template <>
struct InitShapes<3> {
    using list = std::tuple<shape::Sig<>, shape::Sig<shape::Num>, shape::Sig<shape::Cast>, shape::Sig<shape::Part<3>>,
                            shape::Sig<shape::Num, shape::Part<2>>, shape::Sig<shape::Part<2>, shape::Num>,
                            shape::Sig<shape::Num, shape::Num, shape::Num>>;
};
template <>
struct InitShapes<4> {
    using list =
        std::tuple<shape::Sig<>, shape::Sig<shape::Num>, shape::Sig<shape::Cast>, shape::Sig<shape::Part<4>>,
                   shape::Sig<shape::Num, shape::Part<3>>, shape::Sig<shape::Part<2>, shape::Part<2>>,
                   shape::Sig<shape::Part<3>, shape::Num>, shape::Sig<shape::Num, shape::Num, shape::Part<2>>,
                   shape::Sig<shape::Num, shape::Part<2>, shape::Num>, shape::Sig<shape::Part<2>, shape::Num, shape::Num>,
                   shape::Sig<shape::Num, shape::Num, shape::Num, shape::Num>>;
};

// What one parameter of a typed initialiser of VecClass<T, N> is: its C++
// type, its kind in overload choice, its conversion from the argument (which
// cannot fail for vectors) and how it writes components.
template <class T, int N, class P>
struct InitParam;

template <class T, int N>
struct InitParam<T, N, shape::Num> {
    static constexpr int width = 1;
    using type = T;
    // Held as the conversion's own result until the stores: a float is a
    // double (widened exactly when stored).
    using staged = std::conditional_t<Scalar<T>::is_float, double, T>;
    static constexpr Kind kind() { return Scalar<T>::kind; }
    static bool convert(PyObject* o, staged& out) {
        if constexpr (Scalar<T>::is_float) {
            return as_double(o, out);
        } else {
            return Scalar<T>::from_py(o, out);
        }
    }
    static void put(T*& d, T v) { *d++ = v; }
};

template <class T, int N, int K>
struct InitParam<T, N, shape::Part<K>> {
    static constexpr int width = K;
    using type = const VecObject<T, K>*;
    using staged = type;
    static constexpr Kind kind() { return k_type(VecClass<T, K>::type); }
    static bool convert(PyObject* o, type& out) {
        out = VecClass<T, K>::cast(o);
        return true;
    }
    static void put(T*& d, type v) {
        for (int i = 0; i < K; ++i) *d++ = v->c[i];
    }
};

template <class T, int N>
struct InitParam<T, N, shape::Cast> {
    using Other = typename Scalar<T>::Other;
    static constexpr int width = N;
    using type = const VecObject<Other, N>*;
    using staged = type;
    static constexpr Kind kind() { return k_type(VecClass<Other, N>::type); }
    static bool convert(PyObject* o, type& out) {
        out = VecClass<Other, N>::cast(o);
        return true;
    }
    static void put(T*& d, type v) {
        for (int i = 0; i < N; ++i) *d++ = Scalar<T>::from_other(v->c[i]);
    }
};

template <class T, int N>
struct VecConstruct {
    using C = VecClass<T, N>;
    using Obj = typename C::Obj;
    using S = Scalar<T>;
    using Shapes = typename InitShapes<N>::list;
    static constexpr int shape_count = static_cast<int>(std::tuple_size_v<Shapes>);
    static_assert(shape_count == init_overload_count(N));
    static_assert(shape_count + VecArith<T, N>::vtable_entries == vtable_size(N));

    template <class P>
    using Param = InitParam<T, N, P>;
    // The shape that copies a vector of the class itself.
    static constexpr std::size_t copy_shape = 3;
    static_assert(std::is_same_v<std::tuple_element_t<copy_shape, Shapes>, shape::Sig<shape::Part<N>>>);

    // ---- Typed initialisers: write every component, cannot fail.
    template <class... P>
    static void typed_init(Obj* self, typename Param<P>::type... args) {
        constexpr int total = (0 + ... + Param<P>::width);
        T* d = self->c;
        if constexpr (sizeof...(P) == 0) {
            // All bits zero: 0.0 and 0 (byte stores, no chain of x87 stores
            // and reloads of one constant).
            std::memset(static_cast<void*>(d), 0, sizeof(T) * N);
        } else if constexpr (total == 1) {
            // One scalar: every component gets it.
            const T value = (args, ...);
            for (int i = 0; i < N; ++i) d[i] = value;
        } else {
            static_assert(total == N);
            (Param<P>::put(d, args), ...);
        }
    }

    // ---- Overload choice.
    template <class... P>
    static constexpr Shape<N> shape_of(shape::Sig<P...>) {
        const Kind kinds[] = {Param<P>::kind()..., k_none};
        Shape<N> s{};
        for (int i = 0; i < N; ++i) s.at[i] = i < static_cast<int>(sizeof...(P)) ? kinds[i] : k_none;
        return s;
    }
    struct ShapeTable {
        Shape<N> at[shape_count];
    };
    template <std::size_t... I>
    static constexpr ShapeTable make_shapes(std::index_sequence<I...>) {
        return ShapeTable{{shape_of(std::tuple_element_t<I, Shapes>{})...}};
    }
    static constexpr ShapeTable shapes = make_shapes(std::make_index_sequence<shape_count>{});

    // Converts the arguments of one shape (p0 first), then writes the components.
    template <class... P, std::size_t... I>
    static bool run(Obj* self, PyObject* const* args, std::index_sequence<I...>) {
        std::tuple<typename Param<P>::staged...> values{};
        if (!(Param<P>::convert(args[I], std::get<I>(values)) && ...)) return false;
        typed_init<P...>(self, std::get<I>(values)...);
        return true;
    }
    template <class... P>
    static bool run(Obj* self, PyObject* const* args, shape::Sig<P...>) {
        return run<P...>(self, args, std::index_sequence_for<P...>{});
    }
    template <std::size_t... I>
    static bool run_chosen(int chosen, Obj* self, PyObject* const* args, std::index_sequence<I...>) {
        bool ok = false;
        ((chosen == static_cast<int>(I) ? (ok = run(self, args, std::tuple_element_t<I, Shapes>{}), true) : false) ||
         ...);
        return ok;
    }

    // The components given as numbers that are read in place (exact floats
    // for the float classes, small exact ints): one for every component, or
    // one for all. False, with nothing written and no exception set, when an
    // argument needs the general conversion.
    template <int Count>
    static bool assign_exact(Obj* self, PyObject* const* args) {
        static_assert(Count == N || Count == 1);
        typename Param<shape::Num>::staged v[Count];
        if (!exact_values<Count>(args, v)) return false;
        _Pragma("GCC unroll 4")
        for (int i = 0; i < N; ++i) self->c[i] = v[Count == 1 ? 0 : i];
        return true;
    }

    // The positional arguments of one call (at most N): overload choice,
    // conversions, stores. False with an exception set on failure.
    static bool assign(Obj* self, PyObject* const* args, Py_ssize_t nargs) {
        // Calls that one look decides, straight to their shape: N numbers of
        // the exact builtin types, no argument, one number, or a vector of
        // the class itself.
        if (nargs == N) {
            if (assign_exact<N>(self, args)) return true;
            bool exact = true;
            for (int i = 0; i < N; ++i) exact = exact && S::is_exact_number(args[i]);
            if (exact) return run(self, args, std::tuple_element_t<shape_count - 1, Shapes>{});
        } else if (nargs == 0) {
            return run(self, args, std::tuple_element_t<0, Shapes>{});
        } else if (nargs == 1) {
            if (C::check(args[0])) return run(self, args, std::tuple_element_t<copy_shape, Shapes>{});
            if (assign_exact<1>(self, args)) return true;
        }
        int chosen = choose_overload(args, nargs, shapes.at, VecTexts<T, N>::init_texts.data());
        if (chosen < 0) return false;
        return run_chosen(chosen, self, args, std::make_index_sequence<shape_count>{});
    }

    // __init__(self, p0=None, ...): positional-only, no keyword at all.
    static int init(PyObject* self, PyObject* args, PyObject* kwds) {
        if (!refuse_keywords_dict("__init__", kwds)) return C::fail_int("__init__", __LINE__);
        const Py_ssize_t nargs = PyTuple_GET_SIZE(args);
        if (nargs > N) {
            raise_argcount("__init__", Bound::at_most, N, nargs);
            return C::fail_int("__init__", __LINE__);
        }
        if (!assign(C::cast(self), reinterpret_cast<PyTupleObject*>(args)->ob_item, nargs)) {
            return C::fail_int("__init__", __LINE__);
        }
        return 0;
    }

    // Calling the class: the allocation of __new__, then __init__, without
    // building an argument tuple.
    static PyObject* vectorcall(PyObject*, PyObject* const* args, std::size_t nargsf, PyObject* kwnames) {
        // Every way through assign() writes all components; on failure the
        // object is dropped unseen.
        Obj* self = C::alloc_unset();
        if (!self) return nullptr;
        const Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
        if (!refuse_keywords("__init__", kwnames)) return discard(self, __LINE__);
        if (nargs > N) {
            raise_argcount("__init__", Bound::at_most, N, nargs);
            return discard(self, __LINE__);
        }
        if (!assign(self, args, nargs)) return discard(self, __LINE__);
        return reinterpret_cast<PyObject*>(self);
    }

    // A constructor call that failed after the allocation.
    static std::nullptr_t discard(Obj* self, int line) {
        Py_DECREF(self);
        return C::fail("__init__", line);
    }

    static void fill(PyTypeObject& t) {
        t.tp_init = init;
        t.tp_vectorcall = vectorcall;
    }

    template <std::size_t... I>
    static int fill_init_entries(void** vt, std::index_sequence<I...>) {
        ((vt[I] = init_entry(std::tuple_element_t<I, Shapes>{})), ...);
        return static_cast<int>(sizeof...(I));
    }
    template <class... P>
    static void* init_entry(shape::Sig<P...>) {
        return reinterpret_cast<void*>(&typed_init<P...>);
    }

    // The internal method table: the typed initialisers, then the operators.
    static void fill_vtable() {
        void** vt = C::vtable;
        VecArith<T, N>::fill_vtable(vt, fill_init_entries(vt, std::make_index_sequence<shape_count>{}));
    }
};

}  // namespace pelvor
