#!/usr/bin/env bash
# Builds the English lexicon from two Debian packages, festlex-cmu (the CMU
# pronouncing dictionary in syllables, stress marked) and festlex-poslex
# (part-of-speech tags with their log probabilities).
#
#   ./scripts/lexicon.sh                    build the lexicon
#   ./scripts/lexicon.sh --huffman-tables   regenerate the engine's built-in
#                                           Huffman table from the test lexicon
#
# The packages are fetched with `apt-get download` into the download cache
# (cache/debs, shared with the other set-up scripts; KORVEX_DEB_CACHE moves
# it) and unpacked with `dpkg-deb -x` into a temporary folder: nothing is
# installed. tools/lexconv writes the builder's source (kept as
# lexicon_source.txt), tools/lexbuild the four lexicon files, into the data
# root's english/data (out/synth/english/data, or $KORVEX_DATA_ROOT/english/data),
# beside both packages' copyright files and a NOTICE; scripts/transcriber.sh
# then adds the transcriber's data derived from it. Everything it writes is
# git-ignored; the tests use the checked-in test lexicon and check the
# converted one when it is there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KORVEX_BUILD_DIR:-$root/build}

if [[ -z ${KORVEX_SETUP_PREBUILT:-} ]]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target lexconv lexbuild | { grep -v "^ninja: no work to do" || true; }
fi

if [[ "${1:-}" == --huffman-tables ]]; then
  "$build/tools/lexbuild/lexbuild" --huffman-tables "$root/thamwick3/common/huffman_builtin.inc" \
    "$root/tests/thamwick3/common/data/test_lexicon.txt"
  echo "lexicon.sh: wrote thamwick3/common/huffman_builtin.inc"
  exit 0
fi

. scripts/debcache.sh
data_root=${KORVEX_DATA_ROOT:-$root/out/synth}
out=$data_root/english/data
packages=(festlex-cmu festlex-poslex)
mkdir -p "$out"

for package in "${packages[@]}"; do
  if ! fetch_deb "$package"; then
    echo "lexicon.sh: cannot download $package (offline?); the lexicon is not built" >&2
    exit 1
  fi
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
notice="English lexicon of korvex, converted by korvex's tools/lexconv and
tools/lexbuild from the Debian packages below (the conversion changes the
phone set, the notation and the file format; it is not the original data).
Their copyright files are kept beside this notice.
"
for package in "${packages[@]}"; do
  deb=$(cached_deb "$package")
  dpkg-deb -x "$deb" "$unpacked/$package"
  cp "$unpacked/$package/usr/share/doc/$package/copyright" "$out/copyright.$package"
  notice+="
- $package $(dpkg-deb -f "$deb" Version) ($(basename "$deb"))"
done
printf '%s\n' "$notice" >"$out/NOTICE"

dicts=$unpacked/festlex-cmu/usr/share/festival/dicts
"$build/tools/lexconv/lexconv" "$root/tools/lexconv/cmu_phones.csv" "$dicts/cmu/cmudict-0.4.out" \
  "$unpacked/festlex-poslex/usr/share/festival/dicts/wsj.wp39.poslexR" "$out/lexicon_source.txt"
"$build/tools/lexbuild/lexbuild" "$out/lexicon_source.txt" "$out"
echo "lexicon.sh: the English lexicon is in $out"
"$root/scripts/transcriber.sh"
