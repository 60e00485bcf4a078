# Sourced by the other scripts: enters a virtual environment made with the
# python3 found on PATH, unless one is active already.
if [ -z "${VIRTUAL_ENV:-}" ]; then
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    if [ ! -x "$root/.venv/bin/python" ]; then
        if ! python3 -m venv "$root/.venv" 2>/dev/null; then
            # Debian's python3 keeps venv in a package of its own.
            if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
                apt-get update -qq && apt-get install -y -qq python3-venv >/dev/null
            fi
            rm -rf "$root/.venv"
            python3 -m venv "$root/.venv"
        fi
    fi
    # shellcheck disable=SC1091
    . "$root/.venv/bin/activate"
fi
# The extension needs a C++20 compiler and the interpreter's headers.
missing=""
command -v c++ >/dev/null || command -v g++ >/dev/null || missing="g++"
python -c 'import os, sysconfig; raise SystemExit(not os.path.exists(os.path.join(sysconfig.get_paths()["include"], "Python.h")))' \
    || missing="$missing python3-dev"
if [ -n "$missing" ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    # shellcheck disable=SC2086
    apt-get update -qq && apt-get install -y -qq $missing >/dev/null
fi
export PIP_DISABLE_PIP_VERSION_CHECK=1
