#!/usr/bin/env bash
# Installs the Debian packages that building korvex needs, and those named
# on the command line, when they are missing; prints what it installs.
# scripts/demo.sh and scripts/test.sh run it first, so either works on a
# machine that has none of them.
#
#   ./scripts/packages.sh             the build's packages
#   ./scripts/packages.sh python3     and python3
#
# Packages are installed with apt-get (through sudo unless run as root);
# the package lists are refreshed first. Status 1 when something cannot be
# installed.
set -euo pipefail

# The compiler, CMake and Ninja, flex with its C++ header, GoogleTest.
packages=(cmake ninja-build g++ flex libfl-dev libgtest-dev libgmock-dev "$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "packages.sh: ${missing[*]} missing; install them as root (apt-get install ${missing[*]})" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "packages.sh: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
