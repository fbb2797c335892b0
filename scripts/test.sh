#!/usr/bin/env bash
# Builds everything and runs the test suite, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j"$jobs"
(cd "$root/build" && ctest -j"$jobs" --output-on-failure --timeout 300)

# The libFuzzer targets, built with clang, each for a short bounded run.
if [ "${TOLMEK_SKIP_FUZZ:-0}" != 1 ] && command -v clang++ >/dev/null; then
  CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOLMEK_FUZZ=ON -DTOLMEK_GUI=OFF -DTOLMEK_TESTS=OFF -DTOLMEK_BENCH=OFF
  targets=(fuzz_reply_decoder fuzz_request_decoder fuzz_text_interpreter
           fuzz_model_exchange_file fuzz_model_names_file fuzz_model_json fuzz_model_number
           fuzz_backup_file)
  cmake --build "$root/build-fuzz" -j"$jobs" --target "${targets[@]}"
  for t in "${targets[@]}"; do
    bin=$(find "$root/build-fuzz/fuzz" -type f -name "$t" -perm -u+x | head -n 1)
    corpus=$(mktemp -d)
    echo "fuzz: $t"
    max_len=4096
    [ "$t" = fuzz_model_exchange_file ] && max_len=44100  # the whole-program file is 44048 bytes
    [ "$t" = fuzz_backup_file ] && max_len=20000  # the starting backup, with its IO names, is 16384 bytes
    # The backup reader starts from a small sound backup: random bytes alone
    # seldom get past SQLite's header.
    [ "$t" = fuzz_backup_file ] && cp "$root"/fuzz/backup/corpus/* "$corpus"/
    "$bin" -max_total_time=10 -max_len="$max_len" "$corpus" 2>&1 | tail -n 1
    rm -rf "$corpus"
  done
fi

if [ "${TOLMEK_SKIP_SANITIZERS:-0}" != 1 ]; then
  cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLMEK_SANITIZE=ON -DTOLMEK_BENCH=OFF
  cmake --build "$root/build-asan" -j"$jobs"
  export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
  export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd "$root/build-asan" && ctest -j"$jobs" --output-on-failure --timeout 600)
fi

