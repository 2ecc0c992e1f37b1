#!/usr/bin/env bash
# Set-up, release build and a run of the desktop build. Extra arguments go to the executable.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target quillmar_desktop
"$root/build/release/quillmar_desktop" "$@"
