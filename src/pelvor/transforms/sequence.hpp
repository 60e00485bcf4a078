// Transforms as short sequences of columns (len, t[i], t[i] = v, iteration),
// and as values: equality, hash, text form, is_close.
#pragma once

#include <cstring>

#include "../module/closeness.hpp"
#include "../module/hash.hpp"
#include "support.hpp"

namespace pelvor {

// Gives a transform its column view and its value behaviour: fill installs the slots, and the add_
// functions supply the matching method-table rows.
template <int N>
struct TransformSequence : TransformBase<N> {
    PELVOR_TRANSFORM_BASE_NAMES(N);

    // N base vectors plus the origin: 3 columns for Transform2D and 4 for Transform3D.
    static constexpr int columns = N + 1;

    static Py_ssize_t length(PyObject*) { return columns; }

    // IndexError(i) from the builtin held at start-up.
    static void raise_index_error(std::int64_t i) {
        // If the int cannot be made, its error stays set and no IndexError is raised; callers fail
        // either way.
        Ref index(PyLong_FromLongLong(i));
        if (index) raise_builtin(runtime.index_error, index.get());
    }

    // Writes the column into the new vector; Transform3D goes through the
    // vector's component properties, which leave each field rounded to double.
    static bool fill_column(const Obj* t, int col, PyObject* v) {
        // For 2D the column goes straight into the vector's storage, and this branch cannot fail.
        // For 3D a failed float or attribute write returns false with the error set, and
        // components written before it stay written.
        if constexpr (N == 2) {
            M::get_column(t, col, reinterpret_cast<VecObj*>(v));
            return true;
        } else {
            for (int j = 0; j < N; ++j) {
                Ref component(float_to_py(M::at(t, col, j)));
                if (!component || PyObject_SetAttr(v, TransformNames::components[j].get(), component.get()) < 0)
                    return false;
            }
            return true;
        }
    }

    // The key is converted before anything is allocated. The vector is made before the range test,
    // and on a bad index the Ref releases it. Negative keys are not wrapped: t[-1] raises
    // IndexError(-1), and t[3] on a Transform2D raises IndexError(3).
    static PyObject* getitem(PyObject* o, PyObject* item) {
        std::int64_t i;
        if (!as_int64(item, i)) return TC::fail("__getitem__", __LINE__);
        Ref v(B::obj(VC::alloc()));
        if (!v) return TC::fail("__getitem__", __LINE__);
        if (i < 0 || i >= columns) {
            raise_index_error(i);
            return TC::fail("__getitem__", __LINE__);
        }
        if (!fill_column(B::self(o), static_cast<int>(i), v.get())) return TC::fail("__getitem__", __LINE__);
        return v.release();
    }

    // Sequence item slot: the index as a Python int, then __getitem__.
    static PyObject* sq_item(PyObject* o, Py_ssize_t i) {
        // Iteration runs through this slot, counting up from 0 until the IndexError at i ==
        // columns ends it. A negative position reaching here already has the length added by the
        // sequence protocol.
        Ref index(PyLong_FromSsize_t(i));
        if (!index) return nullptr;
        return getitem(o, index.get());
    }

    // Checks run in this order: deletion, key conversion, value type, then range. So t[9] = 'a'
    // reports the value's type error rather than IndexError(9).
    static int setitem(PyObject* o, PyObject* key, PyObject* value) {
        if (!value) {
            PyErr_Format(PyExc_NotImplementedError, D::no_subscript_deletion, Py_TYPE(o)->tp_name);
            return -1;
        }
        std::int64_t i;
        if (!as_int64(key, i)) return TC::fail_int("__setitem__", __LINE__);
        if (!arg_type_test(value, B::vec_type(), "value")) return -1;
        if (i < 0 || i >= columns) {
            raise_index_error(i);
            return TC::fail_int("__setitem__", __LINE__);
        }
        M::set_column(B::self(o), static_cast<int>(i), B::vec(value));
        return 0;
    }

    static PyObject* richcompare(PyObject* a, PyObject* b, int op) {
        // Ordering operators get NotImplemented, so the interpreter raises TypeError for them.
        if (op != Py_EQ && op != Py_NE) Py_RETURN_NOTIMPLEMENTED;
        // A non-transform b makes equal false without its fields being read, so t == 5 is False
        // and t != 5 is True. Fields compare with float ==, so a NaN field makes t == t False.
        bool equal = TC::check(b);
        for (int k = 0; equal && k < F; ++k) equal = M::field(B::self(a), k) == M::field(B::self(b), k);
        return PyBool_FromLong(equal == (op == Py_EQ));
    }

    static Py_hash_t hash(PyObject* o) {
        py_int words[F];
        for (int k = 0; k < F; ++k) words[k] = bitcast_float(M::field(B::self(o), k));
        return hash_words(words, F);
    }

    // Text form of up to twelve fields: each float repr takes at most 24
    // characters, each piece between them at most 12 bytes.
    static constexpr std::size_t text_capacity = 1024;

    // Copies without a terminator; len carries the running length, which is why the decode step is
    // given len.
    static void append(char* buf, std::size_t& len, const char* piece) {
        const std::size_t n = std::strlen(piece);
        std::memcpy(buf + len, piece, n);
        len += n;
    }

    static PyObject* repr(PyObject* o) {
        const Obj* t = B::self(o);
        char buf[text_capacity];
        std::size_t len = 0;
        for (int col = 0; col < columns; ++col) {
            append(buf, len, D::column_open[col]);
            for (int j = 0; j < N; ++j) {
                if (j) append(buf, len, ", ");
                // Gives the shortest repr that reads back to the same double, with .0 added to
                // whole numbers. An identity Transform2D shows X: (1.0, 0.0), Y: (0.0, 1.0), O:
                // (0.0, 0.0) on three lines. The string is owned here and is freed once copied.
                char* number = PyOS_double_to_string(to_double(M::at(t, col, j)), 'r', 0, Py_DTSF_ADD_DOT_0, nullptr);
                if (!number) return TC::fail("__repr__", __LINE__);
                append(buf, len, number);
                PyMem_Free(number);
            }
        }
        append(buf, len, ")");
        // Decoded as UTF-8 because the column pieces hold non-ASCII bracket characters.
        PyObject* r = PyUnicode_DecodeUTF8(buf, static_cast<Py_ssize_t>(len), nullptr);
        return r ? r : TC::fail("__repr__", __LINE__);
    }

    static PyObject* repr_method(PyObject* o, PyObject*) { return repr(o); }

    static PyObject* is_close(PyObject* o, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
        static const char* const names[] = {"other", "rel_tol", "abs_tol"};
        static const Signature sig{"is_close", names, 3, 1, 1};
        PyObject* a[3];
        // Tolerances are converted before other is type-tested, so a bad rel_tol is reported even
        // when other is also wrong. A failed type test returns without adding the is_close
        // traceback entry.
        if (!parse_args(sig, args, nargs, kwnames, a)) return TC::fail("is_close", __LINE__);
        py_float rel_tol = default_rel_tol, abs_tol = default_abs_tol;
        if (a[1] && !as_py_float(a[1], rel_tol)) return TC::fail("is_close", __LINE__);
        if (a[2] && !as_py_float(a[2], abs_tol)) return TC::fail("is_close", __LINE__);
        if (!arg_type_test(a[0], B::own_type(), "other")) return nullptr;
        const Obj* t = B::self(o);
        const Obj* u = B::self(a[0]);
        // Every field must pass; the first field outside the tolerances answers False.
        for (int k = 0; k < F; ++k) {
            if (!pelvor::is_close(M::field(t, k), M::field(u, k), rel_tol, abs_tol)) Py_RETURN_FALSE;
        }
        Py_RETURN_TRUE;
    }

    // Subscripts reach the mapping slots with the key as given. The sequence slots serve len() and
    // position-based access such as iteration.
    static void fill(PyTypeObject& t, PySequenceMethods& sq, PyMappingMethods& mp) {
        t.tp_richcompare = richcompare;
        t.tp_hash = hash;
        t.tp_repr = repr;
        sq.sq_length = length;
        sq.sq_item = sq_item;
        mp.mp_length = length;
        mp.mp_subscript = getitem;
        mp.mp_ass_subscript = setitem;
    }

    // Stands beside the slot's wrapper in the class dict, replacing it there:
    // `T.__repr__` is this method, without a docstring.
    static void add_repr_method(std::vector<PyMethodDef>& m) {
        m.push_back({"__repr__", repr_method, METH_NOARGS | METH_COEXIST, nullptr});
    }
    static void add_is_close_method(std::vector<PyMethodDef>& m) {
        // The fastcall signature differs from PyCFunction, so the pointer is cast through a plain
        // function pointer. The flags tell the interpreter which signature to call.
        m.push_back({"is_close", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(is_close)),
                     METH_FASTCALL | METH_KEYWORDS, D::is_close});
    }
};

}  // namespace pelvor
