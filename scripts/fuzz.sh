#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and the sanitizers in build-fuzz/
# and runs one of them (or all, one after another) for SECONDS each, on a
# working copy of its seed corpus. New inputs, crashes and logs stay in
# build-fuzz/; the seed corpora under fuzz/corpus/ are not grown.
# Usage: scripts/fuzz.sh fuzz_model|fuzz_glyphs|fuzz_pak|all SECONDS [libFuzzer flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
harnesses=(fuzz_model fuzz_glyphs fuzz_pak)

if [ $# -lt 2 ]; then
  sed -n '2,6p' "$0" >&2
  exit 2
fi
which=$1
seconds=$2
shift 2
if [ "$which" = all ]; then
  chosen=("${harnesses[@]}")
elif [[ " ${harnesses[*]} " == *" $which "* ]]; then
  chosen=("$which")
else
  echo "unknown harness: $which (one of: ${harnesses[*]}, all)" >&2
  exit 2
fi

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
status=0
for harness in "${chosen[@]}"; do
  corpus="$build/corpus/$harness"
  artifacts="$build/artifacts/$harness"
  mkdir -p "$corpus" "$artifacts" "$build/logs"
  if [ -d "$root/fuzz/corpus/$harness" ]; then
    cp -n "$root/fuzz/corpus/$harness"/* "$corpus"/ 2>/dev/null || true
  fi
  echo "== $harness: $seconds s, corpus $corpus, findings in $artifacts"
  # Paths are absolute: each harness works inside a scratch folder of its own.
  if ! nice -n 10 "$build/fuzz/$harness" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "$corpus" \
       2>&1 | tee "$build/logs/$harness.log"; then
    echo "== $harness: finding, see $artifacts and $build/logs/$harness.log"
    status=1
  fi
done
exit $status
