import gc
import os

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
