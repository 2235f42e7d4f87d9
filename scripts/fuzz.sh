#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz), then runs them:
#
#   scripts/fuzz.sh [TARGET] [SECONDS]
#
# TARGET is a target's name (keys, capture, session, files, editor, cli) or
# "all" (the default). Each target first runs every input of its corpus
# (fuzz/corpus/TARGET, the seeds and the regression cases) once, then
# explores for SECONDS (default 60; 0 runs the corpus only). New inputs go to
# build-fuzz/corpus/TARGET, crashes to build-fuzz/crashes/TARGET-*; a crash
# worth keeping is copied into fuzz/corpus/TARGET as a regression case.
# Extra libFuzzer options can be given in KQV_FUZZ_OPTIONS.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
target=${1:-all}
seconds=${2:-60}
targets=(keys capture session files editor cli)
if [ "$target" != all ]; then
  found=0
  for t in "${targets[@]}"; do [ "$t" = "$target" ] && found=1; done
  if [ $found -eq 0 ]; then
    echo "fuzz: unknown target '$target'; known: ${targets[*]} all" >&2
    exit 2
  fi
  targets=("$target")
fi

# clang and its libFuzzer runtime, installed on Debian when missing.
fuzzer_works() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local dir
  dir=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$dir/t.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/t.cpp" -o "$dir/t" >/dev/null 2>&1
  local ok=$?
  rm -rf "$dir"
  return $ok
}
if ! fuzzer_works; then
  scripts/install-deps.sh clang libclang-rt-dev
  fuzzer_works || { echo "fuzz: clang cannot build a libFuzzer target" >&2; exit 1; }
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKQV_FUZZ=ON -DKQV_WERROR=ON -DKQV_TESTS=OFF -DKQV_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in "${targets[@]}"; do
  # Absolute paths: a target may change its working directory.
  bin=$top/build-fuzz/fuzz/fuzz_$t
  seeds=$top/fuzz/corpus/$t
  work=$top/build-fuzz/corpus/$t
  mkdir -p "$work" build-fuzz/crashes
  # No NEW_FUNC lines: printing one starts the symbolizer, whose pipes the
  # targets would count as descriptors left open.
  options=(-timeout=10 -rss_limit_mb=2048 "-artifact_prefix=$top/build-fuzz/crashes/$t-" -print_final_stats=1
    -print_funcs=0)
  echo "fuzz: $t: corpus $seeds"
  if ! "$bin" "${options[@]}" -runs=0 "$seeds" >"build-fuzz/$t-corpus.log" 2>&1; then
    tail -n 40 "build-fuzz/$t-corpus.log" >&2
    echo "fuzz: $t: FAILED on its corpus" >&2
    status=1
    continue
  fi
  [ "$seconds" -gt 0 ] || continue
  echo "fuzz: $t: $seconds s"
  # shellcheck disable=SC2086
  if ! "$bin" "${options[@]}" -max_total_time="$seconds" ${KQV_FUZZ_OPTIONS:-} "$work" "$seeds" \
      >"build-fuzz/$t.log" 2>&1; then
    tail -n 40 "build-fuzz/$t.log" >&2
    echo "fuzz: $t: FAILED (input kept in build-fuzz/crashes/)" >&2
    status=1
    continue
  fi
  # The final figures: executions, executions per second, coverage.
  echo "fuzz: $t: $(grep -E '^#[0-9]+[[:space:]]+DONE' "build-fuzz/$t.log" | tail -n 1 | tr -s ' \t' ' ')"
done
exit $status
