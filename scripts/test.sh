#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test; exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-test"
# Every core, unless the environment gives a level (CMAKE_BUILD_PARALLEL_LEVEL
# for the builds, CTEST_PARALLEL_LEVEL for the tests, else the build's).
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARDEL_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan-system.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The parsers of outside input under clang's libFuzzer, 30 seconds each from
# the committed seeds, with inputs up to 64 KiB so that long lines and lines of
# many fields are reached; a crash or a broken rule fails the run and saves the
# input.
fuzz="$root/build-fuzz"
cmake -S "$root/tests/fuzz" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz" -j "$jobs"
for seeds in "$root"/tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  mkdir -p "$fuzz/corpus/$target"
  echo "fuzz_$target: 30 seconds"
  if ! "$fuzz/fuzz_$target" -max_total_time=30 -max_len=65536 -print_final_stats=1 -artifact_prefix="$fuzz/" \
       "$fuzz/corpus/$target" "$seeds" >"$fuzz/$target.log" 2>&1; then
    cat "$fuzz/$target.log"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units)' "$fuzz/$target.log"
done

cd "$build"
ctest --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$jobs}"
