// What differs between the two transform classes: determinant, inverse, the
// rotation matrices, and the rotation and scale of a 2D basis.
#pragma once

#include <cmath>
#include <limits>

#include "fields.hpp"

namespace pelvor {

template <int N>
struct Algebra;

template <>
struct Algebra<2> {
    using Obj = Transform2DObject;

    static py_float determinant(const Obj* t) { return t->xx * t->yy - t->xy * t->yx; }

    // The affine inverse; a singular basis gives infinities and NaN.
    static void inverse(const Obj* t, Obj* r) {
        const py_float i_det = 1.0L / (t->xx * t->yy - t->xy * t->yx);
        r->xx = t->yy * i_det;
        r->xy = t->xy * (-i_det);
        r->yx = (-i_det) * t->yx;
        r->yy = i_det * t->xx;
        r->ox = -(r->xx * t->ox + r->yx * t->oy);
        r->oy = -(r->xy * t->ox + r->yy * t->oy);
    }

    // The rotation by `angle` about (0, 0) into the basis of r.
    static void set_rotation_basis(Obj* r, py_float angle) {
        py_float s, c;
        sincosl(angle, &s, &c);
        r->xx = c;
        r->xy = s;
        r->yx = -s;
        r->yy = c;
    }

    // Sign of the determinant: 1, -1, 0 (either zero), NaN for NaN.
    static py_float det_sign(const Obj* t) {
        const py_float det = determinant(t);
        if (det > 0) return 1.0L;
        if (det < 0) return -1.0L;
        if (det == 0) return 0.0L;
        return std::numeric_limits<py_float>::quiet_NaN();
    }

    static py_float get_rotation(const Obj* t) { return atan2l(t->xy, t->xx); }
    static py_float get_scale_x(const Obj* t) { return sqrtl(t->xx * t->xx + t->xy * t->xy); }
    static py_float get_scale_y(const Obj* t) { return det_sign(t) * sqrtl(t->yx * t->yx + t->yy * t->yy); }

    static void set_scale_x(Obj* t, py_float value) {
        const py_float m = value / sqrtl(t->xx * t->xx + t->xy * t->xy);
        t->xx = t->xx * m;
        t->xy = t->xy * m;
    }
    // Unsigned: the sign of `value` is applied as it is, whatever the orientation.
    static void set_scale_y(Obj* t, py_float value) {
        const py_float m = value / sqrtl(t->yx * t->yx + t->yy * t->yy);
        t->yx = t->yx * m;
        t->yy = t->yy * m;
    }

    // New angle of X; both lengths and the orientation of the basis are kept
    // (a degenerate basis loses Y).
    static void set_rotation(Obj* t, py_float rotation) {
        const py_float scale_x = get_scale_x(t);
        const py_float scale_y = get_scale_y(t);
        set_rotation_basis(t, rotation);
        set_scale_x(t, scale_x);
        set_scale_y(t, scale_y);
    }
};

template <>
struct Algebra<3> {
    using Obj = Transform3DObject;

    static py_float determinant(const Obj* t) {
        return ((t->yy * t->zz - t->yz * t->zy) * t->xx - (t->zz * t->xy - t->zy * t->xz) * t->yx) +
               (t->yz * t->xy - t->yy * t->xz) * t->zx;
    }

    static void inverse(const Obj* t, Obj* r) {
        const py_float cox = t->yy * t->zz - t->yz * t->zy;
        const py_float coy = t->zy * t->xz - t->zz * t->xy;
        const py_float coz = t->xy * t->yz - t->xz * t->yy;
        const py_float det = (t->xx * cox + t->yx * coy) + t->zx * coz;
        const py_float i_det = 1.0L / det;
        r->xx = cox * i_det;
        r->xy = coy * i_det;
        r->xz = coz * i_det;
        r->yx = (t->zx * t->yz - t->yx * t->zz) * i_det;
        r->yy = (t->zz * t->xx - t->zx * t->xz) * i_det;
        r->yz = (t->xz * t->yx - t->yz * t->xx) * i_det;
        r->zx = (t->yx * t->zy - t->zx * t->yy) * i_det;
        r->zy = (t->zx * t->xy - t->zy * t->xx) * i_det;
        r->zz = (t->yy * t->xx - t->xy * t->yx) * i_det;
        r->ox = -((r->xx * t->ox + r->yx * t->oy) + r->zx * t->oz);
        r->oy = -((r->xy * t->ox + r->yy * t->oy) + r->zy * t->oz);
        r->oz = -((r->xz * t->ox + r->yz * t->oy) + r->zz * t->oz);
    }

    // The rotation by `angle` about the axis (x, y, z), which is used as it
    // is. The diagonal keeps extended precision; the six other fields are
    // computed in double precision.
    static void set_rotation_basis(Obj* r, py_float x, py_float y, py_float z, py_float angle) {
        py_float s, c;
        sincosl(angle, &s, &c);
        const py_float axis_x_sq = x * x;
        const py_float axis_y_sq = y * y;
        const py_float axis_z_sq = z * z;
        r->xx = axis_x_sq + (1.0L - axis_x_sq) * c;
        r->yy = axis_y_sq + (1.0L - axis_y_sq) * c;
        r->zz = axis_z_sq + (1.0L - axis_z_sq) * c;

        const double t = to_double(1.0L - c);
        double xyzt = to_double(x * y) * t;
        double zyxs = to_double(s * z);
        r->yx = static_cast<double>(xyzt - zyxs);
        r->xy = static_cast<double>(xyzt + zyxs);
        xyzt = to_double(x * z) * t;
        zyxs = to_double(s * y);
        r->zx = static_cast<double>(xyzt + zyxs);
        r->xz = static_cast<double>(xyzt - zyxs);
        xyzt = to_double(y * z) * t;
        zyxs = to_double(x * s);
        r->zy = static_cast<double>(xyzt - zyxs);
        r->yz = static_cast<double>(xyzt + zyxs);
    }
};

}  // namespace pelvor
