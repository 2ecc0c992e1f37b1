#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build/fuzz, then fuzzes each for a while, one after the other (see usage below).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
  cat <<'TEXT'
usage: tools/run-fuzz.sh [--time SECONDS] [--runs N] [--fork JOBS] [HARNESS ...]
Builds the libFuzzer harnesses of fuzz/ in build/fuzz (clang, AddressSanitizer and
UndefinedBehaviorSanitizer), then fuzzes each, one after the other.
  --time SECONDS  how long each harness runs, a whole number above 0 (default 60)
  --runs N        stop each harness after N inputs instead, a whole number above 0
  --fork JOBS     fuzz each harness in that many processes at once (for the slow ones)
  HARNESS         a harness name (fuzz/NAME_fuzz.cpp); without names every harness runs
New inputs found are kept in build/fuzz/corpus/NAME, a failing input in build/fuzz/artifacts/NAME/
(copy it to fuzz/regressions/NAME/ once mended), the fuzzer's output in build/fuzz/logs/NAME.log.
An input fails when it crashes, trips a sanitizer, runs over 5 s, or asks for more than 512 MB at
once or 2 GB in all. Exit 0 when every harness passed, 1 when any failed, 2 for a bad option.
TEXT
}

# Every harness, by name.
harnesses=()
for src in "$root"/fuzz/*_fuzz.cpp; do
  n="$(basename "$src" .cpp)"
  harnesses+=("${n%_fuzz}")
done

bad() {
  echo "run-fuzz.sh: $1 (see --help)" >&2
  exit 2
}
# The value of option $1 in $2, which must be a whole number above 0 (given as $# >= 2 in $3).
count() {
  [ "$3" -ge 2 ] || bad "$1 needs a value"
  [[ "$2" =~ ^[0-9]+$ && "$2" =~ [1-9] ]] || bad "$1 needs a whole number above 0, not '$2'"
}

seconds=60
runs=""
fork=""
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) count "$1" "${2-}" $#; seconds="$2"; shift 2 ;;
    --runs) count "$1" "${2-}" $#; runs="$2"; shift 2 ;;
    --fork) count "$1" "${2-}" $#; fork="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) bad "unknown option $1" ;;
    *)
      known=""
      for h in "${harnesses[@]}"; do [ "$h" = "$1" ] && known=1; done
      [ -n "$known" ] || bad "unknown harness '$1'; the harnesses are: ${harnesses[*]}"
      names+=("$1"); shift ;;
  esac
done

bash "$root/tools/setup.sh" clang libclang-rt-dev
out="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON \
  -DQM_TESTS=OFF -DQM_BENCH=OFF >/dev/null
[ ${#names[@]} -gt 0 ] || names=("${harnesses[@]}")
targets=()
for n in "${names[@]}"; do targets+=("${n}_fuzz"); done
cmake --build "$out" -j"$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for n in "${names[@]}"; do
  work="$out/corpus/$n"
  mkdir -p "$work" "$out/artifacts/$n" "$out/logs"
  seeds=("$root/fuzz/corpus/$n")
  [ -d "$root/fuzz/regressions/$n" ] && seeds+=("$root/fuzz/regressions/$n")
  if [ -f "$root/fuzz/corpus/$n.seeds" ]; then
    # libFuzzer takes folders only: the listed files are copied into one of their own.
    listed="$out/seeds/$n"
    rm -rf "$listed"
    mkdir -p "$listed"
    seeds+=("$listed")
    i=0
    while IFS= read -r line; do
      case "$line" in ''|'#'*) continue ;; esac
      for p in $root/$line; do
        if [ -d "$p" ]; then seeds+=("$p")
        elif [ -f "$p" ]; then i=$((i + 1)); cp "$p" "$listed/$i-$(basename "$p")"
        fi
      done
    done < "$root/fuzz/corpus/$n.seeds"
  fi
  # -close_fd_mask=1: the code under test may write to standard output on every input.
  args=(-timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 -close_fd_mask=1
        -artifact_prefix="$out/artifacts/$n/")
  [ -f "$root/fuzz/dict/$n.dict" ] && args+=(-dict="$root/fuzz/dict/$n.dict")
  if [ -n "$runs" ]; then args+=(-runs="$runs"); else args+=(-max_total_time="$seconds"); fi
  [ -n "$fork" ] && args+=(-fork="$fork")
  echo "fuzzing $n ..."
  start=$(date +%s)
  if "$out/${n}_fuzz" "${args[@]}" "$work" "${seeds[@]}" >"$out/logs/$n.log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed+=("$n")
  fi
  executed=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$n.log" | grep -o '[0-9]*$' || true)
  # Forked runs give no final stats; their last status line counts the inputs of every job.
  [ -z "$executed" ] && executed=$(grep -o '^#[0-9]*: cov' "$out/logs/$n.log" | tail -1 | grep -o '[0-9]*' || true)
  echo "$n: $status, ${executed:-?} inputs in $(( $(date +%s) - start )) s (log: $out/logs/$n.log)"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
