#!/usr/bin/env bash
# Set-up, release build and a run of the desktop build. Extra arguments go to the executable;
# without any, it runs with the debug lines on (--debug) so that the start-up shows.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target quillmar_desktop
if [ $# -eq 0 ]; then set -- --debug; fi
"$root/build/release/quillmar_desktop" "$@"
