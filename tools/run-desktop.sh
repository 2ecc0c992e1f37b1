#!/usr/bin/env bash
# Set-up, release build (build/release: quillmar_desktop and quillmar_effects) and a run of the
# desktop build. Extra arguments go to quillmar_desktop, paths in them taken from the folder the
# script is called from; without any, the full screen plays the 1 v 1 match scenario against the
# scriptable host from start to result and prints its scene at the end (both panels, the tracks, the
# chicks), then the tutorial, with the debug lines on; then the effects build runs the camera
# pipeline's entry on the sample effect package and the recorded clip with two presses, then once
# more with the face lift, both with the worker services deterministic so that the trace is the same
# on every run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target quillmar_desktop quillmar_effects
exe="$root/build/release/quillmar_desktop"
effects="$root/build/release/quillmar_effects"
if [ $# -gt 0 ]; then exec "$exe" "$@"; fi
echo "== 1 v 1 match (assets/scenarios/1v1_match.json) on the full screen"
"$exe" --debug --dump-scene --scenario "$root/assets/scenarios/1v1_match.json"
echo "== tutorial (assets/scenarios/tutorial.json) on the full screen"
"$exe" --debug --scenario "$root/assets/scenarios/tutorial.json"
echo "== effects entry on the sample package (docs:brisvel/sample/sample.json), presses at frames 30 and 60"
"$effects" --deterministic --frames 90 --fps 30 --press 30 --press 60 --dump-scene
echo "== effects entry with the face lift on the post-effect route, warp level 2, over one loop of the clip"
"$effects" --deterministic --frames 60 --fps 30 --route post --warp-level 2 --dump-scene
