// Overload choice: picks one accepted shape of arguments by their kinds, or
// raises the position's overload-choice error.
#pragma once

#include <cstddef>

#include "runtime.hpp"

namespace pelvor {

// The kind of one argument position in an accepted shape.
struct Kind {
    enum Tag : unsigned char { none, number, integer, type } tag;
    PyTypeObject* cls;  // for `type`: the exact class (the module's classes are final)
};

// What overload choice needs to know of one argument, each test made at most once.
class ArgKinds {
public:
    explicit ArgKinds(PyObject* o) : o_(o) {}

    bool matches(const Kind& k) {
        switch (k.tag) {
            case Kind::none: return o_ == Py_None;
            case Kind::number: return is_number();
            case Kind::integer: return PyLong_Check(o_);
            case Kind::type: return Py_IS_TYPE(o_, k.cls);
        }
        return false;
    }

private:
    // float | int, subclasses and bool included.
    bool is_number() {
        if (number_ < 0) {
            number_ = PyFloat_CheckExact(o_) || PyLong_Check(o_) || (o_ != Py_None && PyFloat_Check(o_));
        }
        return number_ > 0;
    }

    PyObject* o_;
    int number_ = -1;
};

inline constexpr Kind k_none{Kind::none, nullptr};
inline constexpr Kind k_number{Kind::number, nullptr};  // float | int (bool included)
inline constexpr Kind k_integer{Kind::integer, nullptr};  // int (bool included)
constexpr Kind k_type(PyTypeObject* cls) { return Kind{Kind::type, cls}; }
constexpr Kind k_type(PyTypeObject& cls) { return Kind{Kind::type, &cls}; }

// One accepted shape over P positions.
template <std::size_t P>
struct Shape {
    Kind at[P];
};

// Raises the overload-choice error: the builtin TypeError called with `text`
// followed by the formatted `value` (a str unchanged, an exact int or float by
// its repr, anything else through format(value, "")).
void raise_overload_error(const Text& text, PyObject* value);

// Chooses among `shapes` by the kinds of args[0..nargs) (missing positions are
// None). Returns the index of the one shape left, or -1 with the error of the
// first position, left to right, that begins no accepted shape (`texts` holds
// one error text per position). No conversion happens here and no Python code
// runs unless an error is formatted.
template <std::size_t S, std::size_t P>
int choose_overload(PyObject* const* args, Py_ssize_t nargs, const Shape<P> (&shapes)[S], const Text* texts) {
    static_assert(S <= 32, "too many shapes");
    unsigned live = S == 32 ? ~0u : ((1u << S) - 1u);
    for (std::size_t p = 0; p < P; ++p) {
        PyObject* arg = static_cast<Py_ssize_t>(p) < nargs ? args[p] : Py_None;
        ArgKinds kinds(arg);
        unsigned next = 0;
        for (std::size_t s = 0; s < S; ++s) {
            if ((live >> s & 1u) && kinds.matches(shapes[s].at[p])) next |= 1u << s;
        }
        if (!next) {
            raise_overload_error(texts[p], arg);
            return -1;
        }
        live = next;
    }
    return __builtin_ctz(live);
}

}  // namespace pelvor
