#!/usr/bin/env bash
# Installs pelvor and runs a short example of its types.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/env.sh
python -m pip install -q .
python examples/demo.py
