#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: a normal build, then a
# build with the address and undefined-behaviour sanitizers, then the thread
# tests with the thread sanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh
jobs=$(nproc)

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQB_WERROR=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQB_WERROR=ON -DQB_SANITIZE=ON
cmake --build build-asan -j "$jobs"
# The leak check does not follow __tls_get_addr: the sanitizer's guess at
# the bounds of a thread-local block that came with a library the host
# loaded with the plug-in reads a stale header whenever the block starts 16
# bytes past a page boundary, and the leak scan at exit then crashes, in
# about one run of thirty. Static thread-local storage is still scanned.
# What system libraries keep to the end is listed in tests/lsan.supp.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The file box's threads, and the library driven through its VST 2 entry
# from a host's threads (blocks, chunks, events; MIDI recording on the
# audio thread while the editor idles on an Xvfb and the GUI thread saves
# and loads chunks; chunks taken beside the instrument page's markup and the
# preview's reads), under the thread sanitizer: only the programs that
# test them are built and run.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQB_WERROR=ON -DQB_TSAN=ON
cmake --build build-tsan --target gui_thread_tests plugin_thread_tests -j "$jobs"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=tests/tsan.supp
build-tsan/tests/gui_thread_tests
build-tsan/tests/plugin_thread_tests
unset TSAN_OPTIONS

# The fuzz targets: a clang build with libFuzzer. Each target replays its seed
# corpus, then searches for a short bounded time from a scratch copy so that
# the committed corpus stays as it is.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQB_FUZZ=ON -DQB_TESTS=OFF
cmake --build build-fuzz --target qb_fuzz -j "$jobs"
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  dictionary=()
  [ -f "fuzz/$target.dict" ] && dictionary=(-dict="fuzz/$target.dict")
  "build-fuzz/fuzz/$target" "${dictionary[@]}" -runs=0 "$corpus"
  scratch=$(mktemp -d)
  "build-fuzz/fuzz/$target" "${dictionary[@]}" -max_total_time=20 -timeout=10 -close_fd_mask=1 \
    -rss_limit_mb=2048 -print_final_stats=1 "$scratch" "$corpus"
  rm -rf "$scratch"
done

# The Impulse Tracker importer also meets real modules (from biniax2-data) cut
# short and damaged at fixed places.
music=/usr/share/games/biniax2/music
if [ -x build-fuzz/fuzz/it_import ] && [ -d "$music" ]; then
  damaged=$(mktemp -d)
  for module in "$music"/*.it; do
    name=$(basename "$module" .it)
    size=$(stat -c %s "$module")
    for fraction in 1 3 7 15 31 63 127; do
      head -c $((size * fraction / 128)) "$module" > "$damaged/$name-cut$fraction.it"
    done
    for at in 40 200 700 2000 9000; do
      cp "$module" "$damaged/$name-bad$at.it"
      printf '\xff\xff\xff\xff' | dd of="$damaged/$name-bad$at.it" bs=1 seek=$((at % size)) conv=notrunc status=none
    done
  done
  build-fuzz/fuzz/it_import -runs=0 "$damaged"
  rm -rf "$damaged"
fi
