// Field access shared by both transform classes: the fields in declaration
// order, columns by index, and the linear algebra that works the same way in
// 2D and 3D (mapping, composition). What differs between the classes
// (determinant, inverse) is specialised in algebra.hpp.
#pragma once

#include <array>
#include <cstring>
#include <iterator>

#include "../module/objects.hpp"

// Every loop over fields runs a fixed, small number of times: unrolled, the
// member accesses become constant offsets.
#define PELVOR_UNROLL _Pragma("GCC unroll 16")

namespace pelvor {

// The matrix of one transform class: N base vectors and the origin, N
// components each. Column N is the origin.
template <int N>
struct Mat {
    using Obj = typename TransformLayout<N>::Obj;
    using VecObj = VecObject<py_float, N>;
    static constexpr int F = N * (N + 1);  // field count
    static constexpr int origin = N;       // column index of the origin

    static_assert(std::size(TransformLayout<N>::fields) == F);

    // Byte offsets of the fields in declaration order: field k is component
    // k % N of column k / N.
    static constexpr std::array<std::size_t, F> offsets = [] {
        std::array<std::size_t, F> o{};
        for (int k = 0; k < F; ++k) o[k] = TransformLayout<N>::fields[k].offset;
        return o;
    }();

    static_assert(offsets[F - 1] + sizeof(py_float) == sizeof(Obj), "the last field ends the object");

    static py_float& field(Obj* o, int k) { return *reinterpret_cast<py_float*>(reinterpret_cast<char*>(o) + offsets[k]); }
    static py_float field(const Obj* o, int k) {
        return *reinterpret_cast<const py_float*>(reinterpret_cast<const char*>(o) + offsets[k]);
    }
    static py_float& at(Obj* o, int col, int j) { return field(o, col * N + j); }
    static py_float at(const Obj* o, int col, int j) { return field(o, col * N + j); }

    static void store(Obj* o, const py_float (&in)[F]) {
        PELVOR_UNROLL
        for (int k = 0; k < F; ++k) field(o, k) = in[k];
    }

    static void set_identity(Obj* o) {
        // The fields fill the object from the first one to its end, and all
        // bits zero is +0.0: byte stores instead of a chain of x87 stores.
        std::memset(reinterpret_cast<char*>(o) + offsets[0], 0, sizeof(Obj) - offsets[0]);
        PELVOR_UNROLL
        for (int j = 0; j < N; ++j) at(o, j, j) = 1.0L;
    }

    static void set_column(Obj* o, int col, const VecObj* v) {
        PELVOR_UNROLL
        for (int j = 0; j < N; ++j) at(o, col, j) = v->c[j];
    }
    static void get_column(const Obj* o, int col, VecObj* v) {
        PELVOR_UNROLL
        for (int j = 0; j < N; ++j) v->c[j] = at(o, col, j);
    }

    // Component j of the direction d mapped by the base vectors of t:
    // d0*X_j + d1*Y_j (+ d2*Z_j), summed left to right.
    static py_float tdot(const Obj* t, const py_float* d, int j) {
        py_float r = d[0] * at(t, 0, j);
        PELVOR_UNROLL
        for (int i = 1; i < N; ++i) r = r + d[i] * at(t, i, j);
        return r;
    }
    // Component j of the point p mapped by t: the direction, then the origin.
    static py_float mul(const Obj* t, const py_float* p, int j) { return tdot(t, p, j) + at(t, origin, j); }

    // The point p mapped by t, into out.
    static void apply(const Obj* t, const py_float* p, py_float* out) {
        PELVOR_UNROLL
        for (int j = 0; j < N; ++j) out[j] = mul(t, p, j);
    }

    // The fields of t∘u (u applied first): u's base vectors mapped as
    // directions by t, u's origin as a point.
    static void compose(const Obj* t, const Obj* u, py_float (&out)[F]) {
        PELVOR_UNROLL
        for (int col = 0; col <= N; ++col) {
            py_float d[N];
            PELVOR_UNROLL
            for (int i = 0; i < N; ++i) d[i] = at(u, col, i);
            PELVOR_UNROLL
            for (int j = 0; j < N; ++j) out[col * N + j] = col == origin ? mul(t, d, j) : tdot(t, d, j);
        }
    }
};

}  // namespace pelvor
