#!/usr/bin/env bash
# Builds the native, win64 and win32 targets and runs every test (win64 under
# wine64, win32 under a private 32-bit wine in qemu). Installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-missing.sh

wine64_path() { command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; }; }

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v ninja >/dev/null || missing+=(ninja-build)
command -v g++ >/dev/null || missing+=(g++)
command -v truncate >/dev/null || missing+=(coreutils)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64)
command -v i686-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-i686)
command -v clang++-14 >/dev/null || missing+=(clang-14)
compgen -G "/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null || missing+=(libclang-rt-14-dev)
# Not Debian's wine32: once installed it breaks 64-bit wine (see scripts/wine32.sh).
wine64_path >/dev/null || missing+=(wine64)
# The browser tests: Debian's Chromium, driven from Node.js.
[ -x /usr/bin/chromium ] || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
install_missing "${missing[@]}"

# The driver for the browser tests, from the lock file; it never fetches a browser.
[ -d tests/browser/node_modules/playwright-core ] ||
  (cd tests/browser && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)

# The first wine start creates its prefix; do it once, before tests run in parallel.
WINEDEBUG=-all "$(wine64_path)" wineboot --init
# Downloaded and set up on the first run only.
bash scripts/wine32.sh >/dev/null

for preset in native win64 win32; do
  cmake --preset "$preset" -DZORVIK_TESTS=ON
  cmake --build --preset "$preset"
done

ctest --preset native

# The native tree again, with AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

ctest --preset win64
ctest --preset win32

build/native/bench/web_res_bench --benchmark_min_time=0.2

# Ten page loads in headless Chromium for each runnable build; printed, not checked.
# 77: Chromium cannot run here, as the browser tests report.
page_load() { node tests/browser/zorvik_browser.mjs --page-load "$@" || [ $? -eq 77 ]; }
page_load --label native -- build/native/Zorvik
page_load --label "win64 under wine" -- "$(wine64_path)" build/win64/Zorvik.exe
# The win32 tree's own wine prefix, which its tests made, with the set-up they used.
WINEPREFIX=$PWD/build/win32/wineprefix page_load --label "win32 under wine" -- "$PWD"/build/win32/wine32-setup/bin/wine build/win32/Zorvik.exe

# Every fuzz target for a short while (fuzz/run.sh SECONDS runs them longer).
bash fuzz/run.sh 20
