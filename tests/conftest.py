import os

import pytest

# Under the sanitizers everything runs several times slower: fewer examples.
if os.environ.get("PELVOR_SANITIZED"):
    from hypothesis import settings

    settings.register_profile("sanitized", max_examples=25, deadline=None)
    settings.load_profile("sanitized")
else:
    from hypothesis import settings

    settings.register_profile("default", deadline=None)
    settings.load_profile("default")


@pytest.fixture(scope="session")
def m():
    """The extension module itself."""
    import pelvor._pelvor

    return pelvor._pelvor
