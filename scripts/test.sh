#!/usr/bin/env bash
# Installs what is missing, sets up the data the demo uses too, builds
# everything and runs every test:
#   ./scripts/test.sh                     normal build in build/
#   KORVEX_SANITIZE=1 ./scripts/test.sh   ASan+UBSan build in build-asan/
#
# The normal build carries no debug information and the sanitizer build
# only line tables, which keeps the 400-odd test programs small and quick
# to build.
#
# The set-up (scripts/setup.sh) fetches the demo's Debian packages and
# makes the converted voices and the English lexicon, once: the tests of
# the letter-to-sound rules, the converted lexicon, the English chain and
# the demo's voices run on them (they skip, saying why, only when a
# package cannot be fetched). It runs before the build, which compiles the
# stress patterns it derives into the engine.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/packages.sh python3

jobs=$(nproc)
if [[ "${KORVEX_SANITIZE:-0}" == 1 ]]; then
  build=build-asan
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEX_SANITIZE=ON -DKORVEX_DEBUG_INFO=lines
else
  build=build
  cmake -S . -B "$build" -G Ninja -DKORVEX_DEBUG_INFO=none
fi
start=$SECONDS
KORVEX_BUILD_DIR=$PWD/$build ./scripts/setup.sh
echo "test.sh: set-up took $((SECONDS - start)) s"
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
