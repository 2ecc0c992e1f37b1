#!/usr/bin/env bash
# Set-up, sanitizer build of everything and the whole test suite (the fuzz harnesses' replays among
# them); then the suites that run worker threads again under ThreadSanitizer (its own build: it
# cannot share one with AddressSanitizer); last a clang build with warnings as errors.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh" clang
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON >/dev/null
cmake --build "$root/build/test" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build/test" --output-on-failure -j"$(nproc)"

cmake -S "$root" -B "$root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DQM_TSAN=ON -DQM_BENCH=OFF >/dev/null
cmake --build "$root/build/tsan" -j"$(nproc)" --target qm_tsan_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$root/build/tsan" -R Threaded --no-tests=error --output-on-failure -j"$(nproc)"

# The code also builds with clang, warnings on: a warning fails the run (libraries and executables).
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/clang" -DCMAKE_BUILD_TYPE=Debug -DQM_TESTS=OFF \
  -DQM_BENCH=OFF -DCMAKE_CXX_FLAGS=-Werror >/dev/null
cmake --build "$root/build/clang" -j"$(nproc)"
