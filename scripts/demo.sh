#!/usr/bin/env bash
# Builds korvex and runs the main job on the data the project ships.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
echo "korvex $(grep -m1 -o 'VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f2): built in build/"
