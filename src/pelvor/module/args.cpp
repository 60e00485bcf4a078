/*
 * Checks call arguments against a Signature and raises the module's TypeError texts for wrong
 * counts, keywords and types. parse_args (vectorcall) and parse_args_tuple (tuple plus dict)
 * follow the same order. First the positional count is checked, then the positional arguments are
 * copied into out. With keywords present, the required parameters are checked for a supplier and
 * then each keyword is stored. A final pass reports any required slot still null. The out slots
 * hold borrowed references.
 */
#include "args.hpp"

#include <cstring>

namespace pelvor {

void raise_argcount(const char* fname, Bound bound, Py_ssize_t expected, Py_ssize_t given) {
    // The plural suffix uses %.1s with "" or "s", so an expected count of 1 gives "argument" and
    // any other count gives "arguments".
    const char* word = bound == Bound::exactly ? "exactly" : bound == Bound::at_least ? "at least" : "at most";
    PyErr_Format(PyExc_TypeError, "%.200s() takes %.8s %zd positional argument%.1s (%zd given)", fname, word,
                 expected, expected == 1 ? "" : "s", given);
}

void raise_unexpected_keyword(const char* fname, PyObject* name) {
    if (!PyUnicode_Check(name)) {
        PyErr_Format(PyExc_TypeError, "%.200s() keywords must be strings", fname);
    } else {
        PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", fname, name);
    }
}

bool refuse_keywords(const char* fname, PyObject* kwnames) {
    if (kwnames && PyTuple_GET_SIZE(kwnames) > 0) {
        raise_unexpected_keyword(fname, PyTuple_GET_ITEM(kwnames, 0));
        return false;
    }
    return true;
}

bool refuse_keywords_dict(const char* fname, PyObject* kwds) {
    if (kwds && PyDict_GET_SIZE(kwds) > 0) {
        Py_ssize_t pos = 0;
        PyObject *key, *value;
        // Only the first key in dict iteration order is reported.
        PyDict_Next(kwds, &pos, &key, &value);
        raise_unexpected_keyword(fname, key);
        return false;
    }
    return true;
}

bool arg_type_test(PyObject* obj, PyTypeObject* type, const char* name, bool none_ok) {
    // The type must match exactly, so an instance of a subclass is refused.
    if (Py_IS_TYPE(obj, type) || (none_ok && obj == Py_None)) return true;
    PyErr_Format(PyExc_TypeError, "Argument '%.200s' has incorrect type (expected %.200s, got %.200s)", name,
                 type->tp_name, Py_TYPE(obj)->tp_name);
    return false;
}

namespace {

Bound bound_of(const Signature& sig, bool too_many) {
    // When every parameter is required, the text says "exactly" whether too many or too few were
    // given.
    if (sig.nrequired == sig.ntotal) return Bound::exactly;
    return too_many ? Bound::at_most : Bound::at_least;
}

// Index of the keyword-capable parameter called `name`, or -1.
int find_keyword(const Signature& sig, PyObject* name) {
    // The search starts at npos_only, so a positional-only name passed as a keyword is reported as
    // unexpected.
    for (int i = sig.npos_only; i < sig.ntotal; ++i) {
        if (PyUnicode_CompareWithASCIIString(name, sig.names[i]) == 0) return i;
    }
    return -1;
}

bool store_keyword(const Signature& sig, Py_ssize_t nargs, PyObject* name, PyObject* value, PyObject** out) {
    if (!PyUnicode_Check(name)) {
        PyErr_Format(PyExc_TypeError, "%.200s() keywords must be strings", sig.fname);
        return false;
    }
    int i = find_keyword(sig, name);
    if (i < 0) {
        raise_unexpected_keyword(sig.fname, name);
        return false;
    }
    // An index below nargs means a positional argument already filled the slot. A non-null slot
    // means an earlier keyword filled it.
    if (i < nargs || out[i]) {
        PyErr_Format(PyExc_TypeError, "%s() got multiple values for keyword argument '%U'", sig.fname, name);
        return false;
    }
    out[i] = value;
    return true;
}

bool check_counts_before_keywords(const Signature& sig, Py_ssize_t nargs) {
    if (nargs > sig.ntotal) {
        raise_argcount(sig.fname, bound_of(sig, true), sig.ntotal, nargs);
        return false;
    }
    // Only min(nrequired, npos_only) parameters must come positionally; later required ones may
    // come by keyword. Example: nrequired 3, npos_only 1, nargs 0 reports "at least 3 ... (0
    // given)".
    int pos_required = sig.nrequired < sig.npos_only ? sig.nrequired : sig.npos_only;
    if (nargs < pos_required) {
        raise_argcount(sig.fname, bound_of(sig, false), sig.nrequired, nargs);
        return false;
    }
    return true;
}

// Whether a keyword called `name` is among the call's keywords.
bool kwnames_hold(PyObject* kwnames, const char* name) {
    for (Py_ssize_t k = 0; k < PyTuple_GET_SIZE(kwnames); ++k) {
        PyObject* key = PyTuple_GET_ITEM(kwnames, k);
        if (PyUnicode_Check(key) && PyUnicode_CompareWithASCIIString(key, name) == 0) return true;
    }
    return false;
}

bool kwds_hold(PyObject* kwds, const char* name) {
    Py_ssize_t pos = 0;
    PyObject *key, *value;
    while (PyDict_Next(kwds, &pos, &key, &value)) {
        if (PyUnicode_Check(key) && PyUnicode_CompareWithASCIIString(key, name) == 0) return true;
    }
    return false;
}

// With keywords given, a required parameter that neither a positional argument
// nor a keyword supplies is reported before any keyword is looked at: the
// count error, its given count being the index of the first missing one.
template <class Holds>
bool check_required_keywords(const Signature& sig, Py_ssize_t nargs, Holds holds) {
    // Example: nargs 1, nrequired 3, and only names[2] given by keyword; names[1] is missing, so
    // the error reads "(1 given)".
    for (Py_ssize_t i = nargs; i < sig.nrequired; ++i) {
        if (!holds(sig.names[i])) {
            raise_argcount(sig.fname, bound_of(sig, false), sig.nrequired, i);
            return false;
        }
    }
    return true;
}

bool check_required(const Signature& sig, PyObject** out) {
    for (int i = 0; i < sig.nrequired; ++i) {
        if (!out[i]) {
            raise_argcount(sig.fname, bound_of(sig, false), sig.nrequired, i);
            return false;
        }
    }
    return true;
}

}  // namespace

bool parse_args(const Signature& sig, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject** out) {
    if (!check_counts_before_keywords(sig, nargs)) return false;
    // Slots past nargs start null, which store_keyword and check_required use to tell filled slots
    // from empty ones.
    for (int i = 0; i < sig.ntotal; ++i) out[i] = i < nargs ? args[i] : nullptr;
    if (kwnames && PyTuple_GET_SIZE(kwnames) > 0) {
        if (!check_required_keywords(sig, nargs, [kwnames](const char* n) { return kwnames_hold(kwnames, n); }))
            return false;
        Py_ssize_t nkw = PyTuple_GET_SIZE(kwnames);
        for (Py_ssize_t k = 0; k < nkw; ++k) {
            // A vectorcall places the keyword values right after the positional ones, so
            // args[nargs + k] is the value for kwnames[k].
            if (!store_keyword(sig, nargs, PyTuple_GET_ITEM(kwnames, k), args[nargs + k], out)) return false;
        }
    }
    // This runs even without keywords, catching required keyword-capable parameters that were not
    // supplied. The given count is the first empty index.
    return check_required(sig, out);
}

bool parse_args_tuple(const Signature& sig, PyObject* args, PyObject* kwds, PyObject** out) {
    Py_ssize_t nargs = PyTuple_GET_SIZE(args);
    if (!check_counts_before_keywords(sig, nargs)) return false;
    for (int i = 0; i < sig.ntotal; ++i) out[i] = i < nargs ? PyTuple_GET_ITEM(args, i) : nullptr;
    if (kwds && PyDict_GET_SIZE(kwds) > 0) {
        if (!check_required_keywords(sig, nargs, [kwds](const char* n) { return kwds_hold(kwds, n); })) return false;
        Py_ssize_t pos = 0;
        PyObject *key, *value;
        while (PyDict_Next(kwds, &pos, &key, &value)) {
            if (!store_keyword(sig, nargs, key, value, out)) return false;
        }
    }
    return check_required(sig, out);
}

bool no_args(const char* fname, Py_ssize_t nargs, PyObject* kwnames) {
    if (nargs > 0) {
        raise_argcount(fname, Bound::exactly, 0, nargs);
        return false;
    }
    // The count error is checked before any keyword error, so it takes precedence.
    return refuse_keywords(fname, kwnames);
}

}  // namespace pelvor
