"""Time of common operations, in ns per operation, next to CPython's complex and
pygame.math vectors. All variants of one operation are timed in the same round,
rounds are interleaved, and the best round counts.

    python bench/bench_ops.py [--rounds N] [--number N]
"""

import argparse
import os
import timeit

os.environ.setdefault("PYGAME_HIDE_SUPPORT_PROMPT", "1")

from pelvor import Transform2D, Transform3D, Vec2, Vec3, Vec3i, Vec4  # noqa: E402

try:
    from pygame.math import Vector2 as PgVec2
    from pygame.math import Vector3 as PgVec3
except ImportError:  # pygame is optional (the `bench` extra)
    PgVec2 = PgVec3 = None

NS = {
    "Vec2": Vec2, "Vec3": Vec3, "Vec4": Vec4, "Vec3i": Vec3i, "Transform2D": Transform2D, "Transform3D": Transform3D,
    "PgVec2": PgVec2, "PgVec3": PgVec3,
    "a3": Vec3(1.0, 2.0, 3.0), "b3": Vec3(4.0, 5.0, 6.0),
    "a2": Vec2(1.0, 2.0), "b2": Vec2(3.0, 4.0),
    "i3": Vec3i(1, 2, 3), "j3": Vec3i(4, 5, 6),
    "c": complex(1.0, 2.0), "d": complex(3.0, 4.0),
    "t2": Transform2D(1.0, 2.0, 3.0, 4.0, 5.0, 6.0), "u2": Transform2D(6.0, 5.0, 4.0, 3.0, 2.0, 1.0),
    "t3": Transform3D(*map(float, range(1, 13))), "u3": Transform3D(*map(float, range(12, 0, -1))),
}
if PgVec3 is not None:
    NS.update(p3=PgVec3(1.0, 2.0, 3.0), q3=PgVec3(4.0, 5.0, 6.0), p2=PgVec2(1.0, 2.0), q2=PgVec2(3.0, 4.0))

# operation: (Vec3 form, Vec2 form, complex form, pygame Vector3 form); None where there is none.
OPERATIONS = {
    "construct": ("Vec3(1.0, 2.0, 3.0)", "Vec2(1.0, 2.0)", "complex(1.0, 2.0)", "PgVec3(1.0, 2.0, 3.0)"),
    "a + b": ("a3 + b3", "a2 + b2", "c + d", "p3 + q3"),
    "a * 2.0": ("a3 * 2.0", "a2 * 2.0", "c * 2.0", "p3 * 2.0"),
    "a @ b": ("a3 @ b3", "a2 @ b2", None, "p3 * q3"),
    "a == b": ("a3 == b3", "a2 == b2", "c == d", "p3 == q3"),
    ".x": ("a3.x", "a2.x", "c.real", "p3.x"),
    "hash": ("hash(a3)", "hash(a2)", "hash(c)", None),
    "length": ("a3.length", "a2.length", "abs(c)", "p3.length()"),
    "tuple(v)": ("tuple(a3)", "tuple(a2)", None, "tuple(p3)"),
}
# Rows without a complex counterpart: (name, statement, pygame statement or None).
EXTRA = [
    ("Vec3 v.zyx = w", "a3.zyx = b3", None),
    ("Vec3 v.zyx", "a3.zyx", None),
    ("Vec3 construct from ints", "Vec3(1, 2, 3)", None),
    ("Vec4 construct", "Vec4(1.0, 2.0, 3.0, 4.0)", None),
    ("Vec3i construct", "Vec3i(1, 2, 3)", None),
    ("Vec3i a + b", "i3 + j3", None),
    ("Vec3i a * 2", "i3 * 2", None),
    ("Vec3i a == b", "i3 == j3", None),
    ("Vec3i hash", "hash(i3)", None),
    ("Transform2D construct", "Transform2D(1.0, 2.0, 3.0, 4.0, 5.0, 6.0)", None),
    ("Transform2D t * v", "t2 * a2", None),
    ("Transform2D t @ u", "t2 @ u2", None),
    ("Transform3D construct", "Transform3D()", None),
    ("Transform3D from numbers", "Transform3D(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0)", None),
    ("Transform3D t * v", "t3 * a3", None),
    ("Transform3D t @ u", "t3 @ u3", None),
    ("Transform2D t.translated(v)", "t2.translated(a2)", None),
    ("Transform3D t[0]", "t3[0]", None),
]


def measure(statements, rounds, number):
    """Best ns per operation of each statement, interleaving the statements."""
    timers = {s: timeit.Timer(s, globals=NS) for s in statements if s}
    best = {s: float("inf") for s in timers}
    for _ in range(rounds):
        for s, timer in timers.items():
            best[s] = min(best[s], timer.timeit(number) / number * 1e9)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--number", type=int, default=200_000)
    args = parser.parse_args()

    have_pygame = PgVec3 is not None
    statements = [s for forms in OPERATIONS.values() for s in forms if s and (have_pygame or "p3" not in s and "Pg" not in s)]
    statements += [s for _, s, _ in EXTRA]
    best = measure(statements, args.rounds, args.number)

    def cell(s):
        return f"{best[s]:8.1f}" if s in best else f"{'-':>8}"

    def ratio(a, b):
        return f"{best[a] / best[b]:7.2f}" if a in best and b in best else f"{'-':>7}"

    print(f"{'operation':<12} {'Vec3':>8} {'Vec2':>8} {'complex':>8} {'pygame3':>8}  "
          f"{'Vec3/cx':>7} {'Vec2/cx':>7} {'pg/Vec3':>7}")
    for name, (v3, v2, cx, pg) in OPERATIONS.items():
        print(f"{name:<12} {cell(v3)} {cell(v2)} {cell(cx)} {cell(pg)}  "
              f"{ratio(v3, cx)} {ratio(v2, cx)} {ratio(pg, v3)}")
    print()
    width = max(len(row[0]) for row in EXTRA)
    for name, s, _ in EXTRA:
        print(f"{name:<{width}} {cell(s)} ns")
    print("\nns per operation (best of the rounds); cx = complex; pg/Vec3 > 1 means pelvor is faster.")


if __name__ == "__main__":
    main()
