#!/usr/bin/env bash
# Rebuilds pelvor with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite against that build. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/env.sh
python -m pip install -q ".[test]"
# The long option form: pip before 23.1 knows no -C.
python -m pip install -q --force-reinstall --no-deps \
    --config-settings=cmake.define.PELVOR_SANITIZE=ON --config-settings=build-dir=build/sanitize \
    --config-settings=cmake.build-type=Debug .
asan="$(c++ -print-file-name=libasan.so)"
status=0
LD_PRELOAD="$asan" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 PYTHONMALLOC=malloc \
    PELVOR_SANITIZED=1 python -m pytest -q -p no:cacheprovider "$@" || status=$?
# Put the ordinary build back in place.
python -m pip install -q --force-reinstall --no-deps .
exit $status
