#!/usr/bin/env bash
# Builds pelvor for Debian's debug interpreter (python3.11-dbg) and runs the
# whole test suite with every test repeated: three warm-up runs, then three
# measured ones. A test whose measured runs each raise the interpreter's
# reference total or allocated block count fails. Extra arguments go to pytest.
set -euo pipefail
cd "$(dirname "$0")/.."
venv=.venv-dbg
if ! command -v python3.11-dbg >/dev/null || ! python3.11-dbg -c 'import ensurepip' 2>/dev/null; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        apt-get update -qq && apt-get install -y -qq python3.11-dbg python3.11-venv python3.11-dev >/dev/null
    fi
fi
[ -x "$venv/bin/python" ] || python3.11-dbg -m venv "$venv"
# shellcheck disable=SC1091
. "$venv/bin/activate"
. scripts/env.sh
# pip on the debug interpreter reports its own unclosed files.
pip() { PYTHONWARNINGS=ignore python -m pip "$@"; }
# PyPI's numpy wheels import here but were compiled without Py_DEBUG: the
# references they take escape the reference total and every test that uses
# numpy would look as if it leaked. Build numpy from source with Py_DEBUG
# (without the optional per-CPU kernels, which only cost build time).
if ! python -c 'import numpy' 2>/dev/null; then
    CFLAGS=-DPy_DEBUG CXXFLAGS=-DPy_DEBUG pip install -q --no-cache-dir --no-binary numpy \
        --config-settings=setup-args=-Dcpu-dispatch=none numpy
fi
# Debian's debug headers include the release pyconfig.h: PELVOR_PY_DEBUG
# defines Py_DEBUG for the extension.
pip install -q --config-settings=cmake.define.PELVOR_PY_DEBUG=ON --config-settings=build-dir=build/debug \
    --config-settings=cmake.build-type=Debug ".[test]"
python -m pytest -q -p no:cacheprovider --leaks 3:3 "$@"
