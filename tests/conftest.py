import gc
import operator
import os
import sys

import pytest

from hypothesis import settings

# Under the sanitizers everything runs several times slower: fewer examples.
if os.environ.get("PELVOR_SANITIZED"):
    settings.register_profile("sanitized", max_examples=25, deadline=None)
    settings.load_profile("sanitized")
else:
    settings.register_profile("default", deadline=None)
    settings.load_profile("default")


@pytest.fixture
def no_gc():
    """Keeps the cyclic collector from releasing leftovers of earlier tests onto
    the free lists while a test watches which object comes back."""
    gc.collect()
    was_enabled = gc.isenabled()
    gc.disable()
    yield
    if was_enabled:
        gc.enable()


# --- reference leak check ----------------------------------------------------
#
# `--leaks WARMUP:RUNS` runs every test (set-up, call and tear-down) WARMUP
# times, then RUNS times more, reading the interpreter's reference total and
# allocated block count after each run, then once more as usual. A test whose
# measured runs every one raise the reference total, or every one raise the
# block count, fails. A leak grows in each run of a test that does the same
# work each time; caches that fill once (free lists, interned strings, type
# and regular-expression caches, a table's first resize) grow in the warm-up
# runs and then hold, and objects that are released late (a cycle collected
# in the next run) give single steps, not growth in every run.


def pytest_addoption(parser):
    parser.addoption(
        "--leaks",
        metavar="WARMUP:RUNS",
        help="repeat each test WARMUP+RUNS times and fail a test whose last RUNS repeats "
        "all raise the reference total or the allocated block count (debug interpreter "
        "and a Py_DEBUG build of pelvor and numpy needed)",
    )


def pytest_configure(config):
    spec = config.getoption("leaks")
    if not spec:
        return
    try:
        warmup, runs = (int(part) for part in spec.split(":"))
    except ValueError:
        raise pytest.UsageError(f"--leaks takes WARMUP:RUNS, not {spec!r}") from None
    if warmup < 1 or runs < 1:
        raise pytest.UsageError("--leaks needs at least one warm-up run and one measured run")
    check_reference_bookkeeping()
    # Every repeat must do the same work: fixed example data, no replays from the
    # example database, and fewer examples since everything runs several times.
    settings.register_profile("leaks", max_examples=25, deadline=None, derandomize=True, database=None)
    settings.load_profile("leaks")
    config.pluginmanager.register(LeakCheck(warmup, runs), "pelvor-leak-check")


def check_reference_bookkeeping():
    """Refuses to measure unless the interpreter keeps a reference total and the
    compiled modules the tests use take part in it. An extension compiled
    without Py_DEBUG changes reference counts behind the total's back, so every
    reference it takes or drops shows up as a leak or as a gain."""
    if not hasattr(sys, "gettotalrefcount"):
        raise pytest.UsageError("--leaks needs a debug interpreter (sys.gettotalrefcount)")
    import numpy as np

    import pelvor._pelvor

    checks = [
        # In-place operators return their left operand with a reference taken
        # by the extension's own code.
        (pelvor._pelvor, lambda v=pelvor.Vec3(1, 2, 3), w=pelvor.Vec2i(1, 2): (operator.iadd(v, v), operator.imul(w, 1))),
        (np._core._multiarray_umath, lambda a=np.zeros(2): operator.iadd(a, 1)),
    ]
    for extension, work in checks:
        if not balanced(work):
            raise pytest.UsageError(
                f"--leaks: {extension.__file__} was compiled without Py_DEBUG: the reference "
                "total does not see the references it takes"
            )


def balanced(work, calls=1000):
    for _ in range(10):
        work()
    before = sys.gettotalrefcount()
    for _ in range(calls):
        work()
    return abs(sys.gettotalrefcount() - before) < calls // 2


def counts():
    """The reference total and the allocated block count, read after emptying
    the caches that fill over many runs of a test."""
    from hypothesis.internal.conjecture import data
    from hypothesis.strategies._internal import utils

    # Strategies built while a test runs (flatmap, data.draw) fill a cache of
    # a thousand entries a few at a time.
    getattr(utils, "clear_strategy_cache", lambda: None)()
    # One entry per random generator, which the entry itself keeps alive: one
    # more with every run of a test. (A private name: where a later release
    # has no such cache, there is nothing to empty.)
    getattr(data, "_DRAW_CHOICE_DATA", {}).clear()
    sys._clear_type_cache()
    gc.collect()
    return sys.gettotalrefcount(), sys.getallocatedblocks()


class LeakCheck:
    def __init__(self, warmup, runs):
        self.warmup = warmup
        self.runs = runs
        self.verdicts = {}
        # Deltas are kept as these int objects so that storing them allocates nothing.
        self.pool = {n: n for n in range(-1000, 1000)}

    def pytest_collection_finish(self, session):
        # What exists now (modules, collected tests) lives on: leaving it out of
        # the collections between repeats makes them several times faster.
        gc.collect()
        gc.freeze()

    @pytest.hookimpl(tryfirst=True)
    def pytest_runtest_protocol(self, item, nextitem):
        from _pytest.runner import runtestprotocol

        self.verdicts.pop(item.nodeid, None)
        total = self.warmup + self.runs
        ref_deltas = [0] * total
        block_deltas = [0] * total
        refs_before, blocks_before = counts()
        for i in range(total):
            # Tearing down towards the parent ends the test's own fixtures
            # and keeps those of wider scope.
            reports = runtestprotocol(item, nextitem=item.parent, log=False)
            bad = next((r for r in reports if not r.passed), None)
            if bad is not None:
                if bad.failed:
                    self.verdicts[item.nodeid] = f"repeat {i + 1} of {total} failed:\n{bad.longreprtext}"
                return None  # skipped or failed: the usual run reports it
            del reports
            refs_after, blocks_after = counts()
            ref_deltas[i] = self.pool.setdefault(refs_after - refs_before, refs_after - refs_before)
            block_deltas[i] = self.pool.setdefault(blocks_after - blocks_before, blocks_after - blocks_before)
            refs_before, blocks_before = refs_after, blocks_after
        grown = []
        for what, deltas in (("references", ref_deltas), ("memory blocks", block_deltas)):
            measured = deltas[self.warmup :]
            if all(d > 0 for d in measured):
                grown.append(f"{what} grew by {measured} (warm-up: {deltas[: self.warmup]})")
        if grown:
            self.verdicts[item.nodeid] = f"leak over {self.runs} measured repeats: " + "; ".join(grown)
        return None  # the usual run follows and reports the verdict

    @pytest.hookimpl(wrapper=True)
    def pytest_runtest_makereport(self, item, call):
        report = yield
        if call.when == "call" and report.passed and item.nodeid in self.verdicts:
            report.outcome = "failed"
            report.longrepr = self.verdicts.pop(item.nodeid)
        return report
