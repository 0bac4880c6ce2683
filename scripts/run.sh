#!/usr/bin/env bash
# Builds Zorvik natively with its embedded sample UI and starts it; the
# arguments are passed on (for example: 8080 --no-browser --lan).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/install-missing.sh

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v ninja >/dev/null || missing+=(ninja-build)
command -v g++ >/dev/null || missing+=(g++)
install_missing "${missing[@]}"

cmake --preset native -DZORVIK_TESTS=OFF >/dev/null
cmake --build --preset native --target Zorvik
exec build/native/Zorvik "$@"
