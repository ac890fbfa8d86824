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
# package cannot be fetched). Its English part runs before the build,
# which compiles the stress patterns it derives into the engine; the rest
# (the voices, the Russian, French and Dutch data), which only the tests
# read, runs while the build does, and the tests start once both are done.
# Its messages are kept in <build>/setup-rest.log and printed after the
# build; its failure fails the command.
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
export KORVEX_BUILD_DIR=$PWD/$build
start=$SECONDS
./scripts/setup.sh --build-inputs
echo "test.sh: set-up of the build's inputs took $((SECONDS - start)) s"

rest_log=$build/setup-rest.log
(
  start=$SECONDS
  ./scripts/setup.sh --rest
  echo "test.sh: the rest of the set-up took $((SECONDS - start)) s, beside the build"
) >"$rest_log" 2>&1 &
rest=$!
build_status=0
cmake --build "$build" -j"$jobs" || build_status=$?
rest_status=0
wait "$rest" || rest_status=$?
cat "$rest_log"
if ((build_status != 0)); then
  exit "$build_status"
fi
if ((rest_status != 0)); then
  echo "test.sh: the rest of the set-up failed (status $rest_status; its messages above, in $rest_log)" >&2
  exit 1
fi

ctest --test-dir "$build" --output-on-failure -j"$jobs"
