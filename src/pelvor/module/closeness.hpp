// The closeness rule shared by every is_close method.
#pragma once

#include <cmath>

#include "common.hpp"

namespace pelvor {

// Default tolerances: the double values widened.
inline constexpr py_float default_rel_tol = static_cast<py_float>(1e-09);
inline constexpr py_float default_abs_tol = static_cast<py_float>(1e-15);

inline bool is_close(py_float a, py_float b, py_float rel_tol, py_float abs_tol) noexcept {
    if (a == b) return true;
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    py_float d = std::fabs(a - b);
    if (std::fabs(rel_tol * a) >= d) return true;
    if (std::fabs(rel_tol * b) >= d) return true;
    return std::fabs(abs_tol) >= d;
}

}  // namespace pelvor
