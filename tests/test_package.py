"""What an installed pelvor consists of."""

import importlib.metadata
import json
import pathlib
import sysconfig

import pytest

import pelvor._pelvor


def test_installed_package_holds_only_the_module_and_the_extension():
    dist = importlib.metadata.distribution("pelvor")
    direct_url = json.loads(dist.read_text("direct_url.json") or "{}")
    if direct_url.get("dir_info", {}).get("editable"):
        pytest.skip("an editable install serves the source tree")
    extension = "pelvor/_pelvor" + sysconfig.get_config_var("EXT_SUFFIX")
    installed = {f.as_posix() for f in dist.files if f.parts[0] == "pelvor" and "__pycache__" not in f.parts}
    assert installed == {"pelvor/__init__.py", extension}
    # and the tests run against that installation, not a stray build
    assert pathlib.Path(pelvor._pelvor.__file__) == pathlib.Path(dist.locate_file(extension))
