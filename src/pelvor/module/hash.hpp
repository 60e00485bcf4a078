// The hash rule shared by vectors and transforms.
#pragma once

#include <cstring>

#include "common.hpp"

namespace pelvor {

// The first 8 bytes of an extended value's storage as a signed 64-bit integer:
// the 64-bit significand with its explicit integer bit.
inline py_int bitcast_float(py_float f) noexcept {
    py_int i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// (num << shift) | (num >> (64 - shift)) with shift = i * (64 / total), the
// right shift being arithmetic; shift 0 gives num.
inline py_int rotl_ratio(py_int num, int i, int total) noexcept {
    const int shift = i * (64 / total);
    if (shift == 0) return num;
    const std::uint64_t left = static_cast<std::uint64_t>(num) << shift;
    const py_int right = num >> (64 - shift);  // arithmetic shift of a signed value
    return static_cast<py_int>(left | static_cast<std::uint64_t>(right));
}

// XOR of rotl_ratio(w_k, k, n) over the n words, used at full width; -1 becomes -2.
inline Py_hash_t hash_words(const py_int* words, int n) noexcept {
    std::uint64_t h = 0;
    for (int k = 0; k < n; ++k) h ^= static_cast<std::uint64_t>(rotl_ratio(words[k], k, n));
    Py_hash_t result = static_cast<Py_hash_t>(h);
    return result == -1 ? -2 : result;
}

}  // namespace pelvor
