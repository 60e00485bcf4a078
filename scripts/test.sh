#!/usr/bin/env bash
# Installs pelvor with its test dependencies and runs the whole test suite.
# Extra arguments go to pytest.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/env.sh
python -m pip install -q ".[test]"
python -m pytest -q "$@"
