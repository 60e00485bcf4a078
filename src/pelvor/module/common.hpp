// Basic types and small reference helpers shared by every part of the extension.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cfloat>
#include <cstdint>
#include <utility>

namespace pelvor {

// Components of the float types: x87 extended precision.
using py_float = long double;
// Components of the integer types: signed 64-bit, wrapping arithmetic.
using py_int = std::int64_t;

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit format (64-bit significand)");
static_assert(LDBL_MAX_EXP == 16384, "long double must be the x87 80-bit format (15-bit exponent)");
static_assert(sizeof(py_float) >= 10, "long double storage too small for the x87 format");
static_assert(sizeof(void*) == 8, "a 64-bit target is expected");

// Owning reference: releases its object when it goes out of scope.
class Ref {
public:
    Ref() noexcept = default;
    explicit Ref(PyObject* o) noexcept : p_(o) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Py_XDECREF(p_);
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }
    ~Ref() { Py_XDECREF(p_); }

    // A new reference to a borrowed object.
    static Ref borrow(PyObject* o) noexcept {
        Py_XINCREF(o);
        return Ref(o);
    }

    PyObject* get() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // Hands the reference to the caller.
    PyObject* release() noexcept { return std::exchange(p_, nullptr); }
    void reset(PyObject* o = nullptr) noexcept {
        PyObject* old = p_;
        p_ = o;
        Py_XDECREF(old);
    }

private:
    PyObject* p_ = nullptr;
};

// Rounds an extended value to the nearest double (ties to even); out-of-range
// magnitudes become infinities of their sign.
inline double to_double(py_float v) noexcept { return static_cast<double>(v); }

}  // namespace pelvor
