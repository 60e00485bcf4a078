"""A short tour of pelvor's types."""

from pelvor import Transform2D, Vec2, Vec2i, Vec3

a = Vec3(1, 2, 3)
b = Vec3(4, 5, 6)
print("a + b =", a + b)
print("a @ b =", a @ b)
print("a ^ b =", a ^ b)
print("|a| =", a.length)

p = Vec2i(3, 4)
print("Vec2(p) / 2 =", Vec2(p) / 2)

t = Transform2D.rotating(1.5707963267948966)
print("rotated (1, 0):", t * Vec2(1, 0))
