import pelvor._pelvor as m


def test_classes_published_in_order():
    names = [k for k in vars(m) if not k.startswith("__")]
    assert names[:14] == [
        "Vec2", "_Vec2iterator", "Vec3", "_Vec3iterator", "Vec4", "_Vec4iterator",
        "Vec2i", "_Vec2iiterator", "Vec3i", "_Vec3iiterator", "Vec4i", "_Vec4iiterator",
        "Transform2D", "Transform3D",
    ]
