#!/usr/bin/env bash
# Rebuilds pelvor with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite against that build. Any sanitizer report fails the run.
# Extra arguments go to pytest; the hypothesis seed of the run is printed first
# and can be given back with --hypothesis-seed=N (or PELVOR_HYPOTHESIS_SEED=N)
# to replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/env.sh
python -m pip install -q ".[test]"
# The long option form: pip before 23.1 knows no -C.
python -m pip install -q --force-reinstall --no-deps \
    --config-settings=cmake.define.PELVOR_SANITIZE=ON --config-settings=build-dir=build/sanitize \
    --config-settings=cmake.build-type=Debug .
asan="$(c++ -print-file-name=libasan.so)"
seed_args=()
case " $* " in
    *" --hypothesis-seed"*) echo "hypothesis seed: as given" ;;
    *)
        seed="${PELVOR_HYPOTHESIS_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}"
        echo "hypothesis seed: $seed (replay with --hypothesis-seed=$seed)"
        seed_args=("--hypothesis-seed=$seed")
        ;;
esac
# allocator_may_return_null: an allocation larger than the sanitizer's
# allocator can serve (a damaged pickle's length field, read by the
# interpreter's unpickler) fails as it does in the release build, with
# MemoryError, instead of ending the process. Bad reads and writes, use after
# free and double frees still abort the run.
status=0
LD_PRELOAD="$asan" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:allocator_may_return_null=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 PYTHONMALLOC=malloc \
    PELVOR_SANITIZED=1 python -m pytest -q -p no:cacheprovider "${seed_args[@]}" "$@" || status=$?
# Put the ordinary build back in place.
python -m pip install -q --force-reinstall --no-deps .
exit $status
