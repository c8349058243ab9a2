#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and the sanitizers in build-fuzz/
# and runs them on a working copy of their corpora (build-fuzz/corpus/). New
# inputs, crashes and logs stay in build-fuzz/.
# Usage: scripts/fuzz.sh HARNESS|all SECONDS [libFuzzer flags...]
#          one harness (or all, one after another) for SECONDS each
#        scripts/fuzz.sh --long [HARNESS...]
#          every harness (or those named) side by side to 10 million executions,
#          then each working corpus minimised back into fuzz/corpus/HARNESS/
#        scripts/fuzz.sh --merge [HARNESS...]
#          only that last step, e.g. after a long run was stopped early
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
harnesses=(fuzz_model fuzz_glyphs fuzz_pak fuzz_landmarks)
long_runs=10000000

usage() {
  sed -n '5,11p' "$0" >&2
  exit 2
}

pick() {
  chosen=()
  if [ $# -eq 0 ] || [ "$1" = all ]; then
    chosen=("${harnesses[@]}")
    return
  fi
  for name in "$@"; do
    if [[ " ${harnesses[*]} " != *" $name "* ]]; then
      echo "unknown harness: $name (one of: ${harnesses[*]}, all)" >&2
      exit 2
    fi
    chosen+=("$name")
  done
}

[ $# -ge 1 ] || usage
mode=short
case "$1" in
  --long) mode=long; shift; pick "$@"; set -- ;;
  --merge) mode=merge; shift; pick "$@"; set -- ;;
  *)
    [ $# -ge 2 ] || usage
    pick "$1"
    seconds=$2
    shift 2
    ;;
esac

bash "$root/scripts/setup.sh"
# The engine and the backend are instrumented as well; only the harnesses
# link libFuzzer's driver (-fsanitize=fuzzer, added in fuzz/CMakeLists.txt).
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link -fno-omit-frame-pointer" \
      -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
      -DZERBAVIN_FUZZ=ON -DZERBAVIN_TESTS=OFF >/dev/null
nice -n 10 cmake --build "$build" --target "${chosen[@]}"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The harnesses write and read files on every input: in memory that is ten
# times faster than on a disk.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
mkdir -p "$build/logs"

# The working corpus of a harness, seeded from the kept one.
corpus_prepare() {
  local harness=$1
  mkdir -p "$build/corpus/$harness" "$build/artifacts/$harness"
  if [ -d "$root/fuzz/corpus/$harness" ]; then
    cp -n "$root/fuzz/corpus/$harness"/* "$build/corpus/$harness"/ 2>/dev/null || true
  fi
}

# Runs one harness; paths are absolute, as each harness works inside a
# scratch folder of its own.
fuzz_run() {
  local harness=$1
  shift
  nice -n 10 "$build/fuzz/$harness" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$harness/" "$@" "$build/corpus/$harness"
}

# Replaces the kept corpus with the smallest set of inputs from it and the
# working corpus that reaches the same coverage.
corpus_keep() {
  local harness=$1
  local kept="$root/fuzz/corpus/$harness"
  local merged="$build/merged/$harness"
  rm -rf "$merged"
  mkdir -p "$merged" "$kept"
  echo "== $harness: minimising into $kept"
  nice -n 10 "$build/fuzz/$harness" -merge=1 -timeout=10 -rss_limit_mb=2048 \
    "$merged" "$kept" "$build/corpus/$harness" >"$build/logs/$harness.merge.log" 2>&1
  rm -f "$kept"/*
  cp "$merged"/* "$kept"/
  echo "== $harness: $(ls "$kept" | wc -l) inputs, $(cat "$kept"/* | wc -c) bytes kept"
}

status=0
case $mode in
  short)
    for harness in "${chosen[@]}"; do
      corpus_prepare "$harness"
      echo "== $harness: $seconds s, corpus $build/corpus/$harness, findings in $build/artifacts/$harness"
      if ! fuzz_run "$harness" -max_total_time="$seconds" "$@" 2>&1 | tee "$build/logs/$harness.log"; then
        echo "== $harness: finding, see $build/artifacts/$harness and $build/logs/$harness.log"
        status=1
      fi
    done
    ;;
  long)
    # Side by side, so that each harness advances even when the run is cut short.
    pids=()
    for harness in "${chosen[@]}"; do
      corpus_prepare "$harness"
      echo "== $harness: $long_runs executions, log $build/logs/$harness.long.log"
      fuzz_run "$harness" -runs=$long_runs >"$build/logs/$harness.long.log" 2>&1 &
      pids+=($!)
    done
    # Interrupting a harness (Ctrl-C, or kill -INT) ends it with its statistics
    # and libFuzzer's exit code 72; its corpus is kept all the same.
    for i in "${!chosen[@]}"; do
      harness=${chosen[$i]}
      result=0
      wait "${pids[$i]}" || result=$?
      log="$build/logs/$harness.long.log"
      if [ "$result" = 0 ] || [ "$result" = 72 ]; then
        [ "$result" = 72 ] && echo "== $harness: stopped before $long_runs executions"
        echo "== $harness: $(grep -E '^#[0-9]+' "$log" | tail -n1)"
        grep -E '^stat::number_of_executed_units' "$log" || true
      else
        echo "== $harness: finding, see $build/artifacts/$harness and $log"
        status=1
      fi
    done
    for harness in "${chosen[@]}"; do
      corpus_keep "$harness"
    done
    ;;
  merge)
    for harness in "${chosen[@]}"; do
      corpus_keep "$harness"
    done
    ;;
esac
exit $status
