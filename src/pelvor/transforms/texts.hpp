// Every text of the transform family that users see: class and member
// docstrings, overload-choice and other error texts, and the pieces of the
// text form.
#pragma once

#include "../module/registry.hpp"

namespace pelvor {

// The texts that both classes share.
struct TransformCommonTexts {
    // These are plain C strings, unlike the Text members further down, which start-up turns into
    // string objects.
    static constexpr const char* translating = "Create a translation transform.";
    static constexpr const char* rotating = "Create a rotation transform.";
    static constexpr const char* scaling = "Create a scale transform.";
    // The trailing newline and spaces are part of the docstring, as in the other See Also texts.
    static constexpr const char* is_close =
        "Determine if the two transforms are close enough.\n\n        See Also: `math.is_close()`\n        ";
    static constexpr const char* translate_ip = "Apply translation to this transform inplace.";
    static constexpr const char* translated = "Apply translation to a copy of this transform.";
    static constexpr const char* rotate_ip = "Apply rotation to this transform inplace.";
    static constexpr const char* rotated = "Apply rotation to a copy of this transform.";
    static constexpr const char* scale_ip = "Apply scaling to this transform inplace.";
    static constexpr const char* scaled = "Apply scaling to a copy of this transform.";
    static constexpr const char* x = "Base vector X.";
    static constexpr const char* y = "Base vector Y.";
    static constexpr const char* z = "Base vector Z.";
    static constexpr const char* origin = "Origin vector.";
    static constexpr const char* determinant = "Compute the determinant of the matrix.";
    static constexpr const char* rotation = "Get the rotation angle this transform represents.";
    static constexpr const char* scale = "Get the scaling transformation this transform represents.";

    // NotImplementedError of `del t[i]` (formatted with the full class name).
    static constexpr const char* no_subscript_deletion = "Subscript deletion not supported by %.200s";
};

// The names that the edits and the column reads look up at run time: the
// methods that rotate_ip and the copying edits call, and the component
// properties of the Vec3 that Transform3D[i] fills.
struct TransformNames {
    static inline constinit Text imatmul{"__imatmul__", true};
    static inline constinit Text rotating{"rotating", true};
    static inline constinit Text translate_ip{"translate_ip", true};
    static inline constinit Text rotate_ip{"rotate_ip", true};
    static inline constinit Text scale_ip{"scale_ip", true};
    // Indexed by component j when Transform3D fills a column, so the order x, y, z matters.
    // Transform2D's column reads do not use these names.
    static inline constinit Text components[3] = {{"x", true}, {"y", true}, {"z", true}};

    // Stops at the first name that cannot be made; the names after it stay unmade and the caller
    // sees false.
    static bool make_texts() {
        return imatmul.make() && rotating.make() && translate_ip.make() && rotate_ip.make() && scale_ip.make() &&
               pelvor::make_texts(components);
    }
};

// Only declared: the 2 and 3 specialisations below are the only ones, so any other N fails to
// compile where its texts are named.
template <int N>
struct TransformTexts;

template <>
struct TransformTexts<2> : TransformCommonTexts {
    // Same wording as TransformLayout<2>::doc, which is the text define() installs as the class
    // docstring.
    static constexpr const char* doc = "2D linear transformation (2*3 matrix).";
    static constexpr const char* eq = "Perform exact comparison.\n\n        See Also: `Transform2D.is_close()`\n        ";
    static constexpr const char* mul = "Transform a copy of the vector.\n\n        See Also: `Vec2.__mul__()`\n        ";
    static constexpr const char* matmul = "Transform a copy of the `Transform2D` on the right.";
    static constexpr const char* imatmul = "Transform this `Transform2D` inplace with the other `Transform2D`.";
    static constexpr const char* invert = "Get the invert transform.\n\n        See Also: `Vec2.__mul__()`\n        ";
    // The 3 here matches columns = N + 1 in the sequence view.
    static constexpr const char* len = "The amount of columns. Is always 3 for `Transform2D`s.";
    static constexpr const char* getitem =
        "Get a column of the transformation matrix.\n\n        0: Base vector X\n        1: Base vector Y\n"
        "        2: Origin vector\n        ";
    static constexpr const char* setitem =
        "Set a column of the transformation matrix.\n\n        0: Base vector X\n        1: Base vector Y\n"
        "        2: Origin vector\n        ";

    // One entry per parameter position from 2 to 7, six in all, as many as Transform2D has float
    // fields. The first three also name Vec2, and the first also names Transform2D.
    static inline constinit Text init_texts[6] = {
        {"The 2th parameter expected float | int | Vec2 | Transform2D | None, got "},
        {"The 3th parameter expected float | int | Vec2 | None, got "},
        {"The 4th parameter expected float | int | Vec2 | None, got "},
        {"The 5th parameter expected float | int | None, got "},
        {"The 6th parameter expected float | int | None, got "},
        {"The 7th parameter expected float | int | None, got "},
    };
    static inline constinit Text call_texts[1] = {
        {"The 2th parameter expected Vec2 | Transform2D, got "},
    };

    // Text form: an opening piece per column, then the closing one.
    static constexpr const char* column_open[3] = {"\u23a1X: (", ")\n\u23a2Y: (", ")\n\u23a3O: ("};
};

template <>
struct TransformTexts<3> : TransformCommonTexts {
    // Same wording as TransformLayout<3>::doc, which is the one define() installs.
    static constexpr const char* doc = "3D linear transformation (3*4 matrix).";
    static constexpr const char* eq = "Perform exact comparison.\n\n        See Also: `Transform3D.is_close()`\n        ";
    static constexpr const char* mul = "Transform a copy of the vector.\n\n        See Also: `Vec3.__mul__()`\n        ";
    static constexpr const char* matmul = "Transform a copy of the `Transform3D` on the right.";
    // Names `Transform2D` where `Transform3D` is meant; the docstring is part of
    // the public interface and is kept word for word.
    static constexpr const char* imatmul = "Transform this `Transform3D` inplace with the other `Transform2D`.";
    static constexpr const char* invert = "Get the invert transform.\n\n        See Also: `Vec3.__mul__()`\n        ";
    // The 4 here matches columns = N + 1 for N = 3.
    static constexpr const char* len = "The amount of columns. Is always 4 for `Transform3D`s.";
    static constexpr const char* getitem =
        "Get a column of the transformation matrix.\n\n        0: Base vector X\n        1: Base vector Y\n"
        "        2: Base vector Z\n        3: Origin vector\n        ";
    static constexpr const char* setitem =
        "Set a column of the transformation matrix.\n\n        0: Base vector X\n        1: Base vector Y\n"
        "        2: Base vector Z\n        3: Origin vector\n        ";

    // Positions 2 to 13, twelve entries to match Transform3D's twelve float fields. The first four
    // also accept Vec3, the first of them also a Transform3D, and the last eight accept numbers
    // only.
    static inline constinit Text init_texts[12] = {
        {"The 2th parameter expected float | int | Vec3 | Transform3D | None, got "},
        {"The 3th parameter expected float | int | Vec3 | None, got "},
        {"The 4th parameter expected float | int | Vec3 | None, got "},
        {"The 5th parameter expected float | int | Vec3 | None, got "},
        {"The 6th parameter expected float | int | None, got "},
        {"The 7th parameter expected float | int | None, got "},
        {"The 8th parameter expected float | int | None, got "},
        {"The 9th parameter expected float | int | None, got "},
        {"The 10th parameter expected float | int | None, got "},
        {"The 11th parameter expected float | int | None, got "},
        {"The 12th parameter expected float | int | None, got "},
        {"The 13th parameter expected float | int | None, got "},
    };
    static inline constinit Text call_texts[1] = {
        {"The 2th parameter expected Vec3 | Transform3D, got "},
    };

    // Four openings: each one after the first starts by closing the previous column and beginning
    // a new line. The middle two share one bracket glyph, and repr appends the final closing
    // parenthesis. The array is indexed by column, so its length must equal columns.
    static constexpr const char* column_open[4] = {"\u23a1X: (", ")\n\u23a2Y: (", ")\n\u23a2Z: (", ")\n\u23a3O: ("};
};

// Start-up: every text of one transform class that is handed to the
// interpreter as a string object.
template <int N>
bool make_transform_texts() {
    using D = TransformTexts<N>;
    // The shared names come first and are asked for again for each class this runs for; the first
    // failure stops the chain.
    return TransformNames::make_texts() && make_texts(D::init_texts) && make_texts(D::call_texts);
}

// Slot docstrings in the order in which start-up installs them.
template <int N>
struct TransformSlotDocs {
    using D = TransformTexts<N>;
    // Nine slot docstrings, with __ne__ reusing the __eq__ text.
    static constexpr SlotDoc slot_docs[9] = {
        {"__eq__", D::eq},           {"__ne__", D::eq},         {"__getitem__", D::getitem},
        {"__setitem__", D::setitem}, {"__len__", D::len},       {"__mul__", D::mul},
        {"__matmul__", D::matmul},   {"__imatmul__", D::imatmul}, {"__invert__", D::invert},
    };
    // Kept apart from the array bound, so adding an entry means raising both.
    static constexpr int count = 9;
};

}  // namespace pelvor
