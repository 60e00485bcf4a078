"""The reference leak check (--leaks) itself: it must flag a test that keeps
what it makes and pass tests that only fill caches and free lists."""

import os
import subprocess
import sys
import tempfile

import pytest

SAMPLE = """
import pytest
from hypothesis import given, strategies as st

from pelvor import Transform3D, Vec2, Vec3

KEPT = []


def test_keeps_a_vector():
    KEPT.append(Vec2(1, 2))


def test_keeps_a_reference():
    KEPT.append(KEPT)


def test_fills_the_free_lists():
    vectors = [Vec3(i, 0, 0) for i in range(6000)]
    transforms = [Transform3D() for i in range(1500)]
    iterators = [iter(v) for v in vectors[:20]]
    del vectors, transforms, iterators


def test_error_paths_release_everything():
    for bad in (None, "x", 1j, [1, 2]):
        with pytest.raises(TypeError):
            Vec2(1, 2) + bad


@given(st.lists(st.floats(allow_nan=False), min_size=3, max_size=3))
def test_hypothesis_examples_repeat(c):
    assert Vec3(*c) == Vec3(*c)
"""


@pytest.fixture
def leak_run(request):
    if not request.config.getoption("leaks"):
        pytest.skip("runs under the leak check only")
    # (pytest's tmp_path keeps a little of every test that uses it: a leak.)
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "test_sample.py"), "w") as sample:
            sample.write(SAMPLE)
        result = subprocess.run(
            [sys.executable, "-m", "pytest", "-p", "conftest", "-p", "no:cacheprovider", "-rA", "--leaks", "2:3", folder],
            capture_output=True, text=True, cwd=folder, timeout=300,
            env=dict(os.environ, PYTHONPATH=os.path.dirname(__file__)),
        )
    return result.stdout


def test_leaks_are_flagged_and_cache_fills_are_not(leak_run):
    outcomes = {
        line.split("::")[1].split(" ")[0]: line.split(" ")[0]
        for line in leak_run.splitlines()
        if line.startswith(("PASSED", "FAILED"))
    }
    assert outcomes == {
        "test_keeps_a_vector": "FAILED",
        "test_keeps_a_reference": "FAILED",
        "test_fills_the_free_lists": "PASSED",
        "test_error_paths_release_everything": "PASSED",
        "test_hypothesis_examples_repeat": "PASSED",
    }, leak_run
    assert "leak over 3 measured repeats: references grew by [1, 1, 1]" in leak_run
