#!/usr/bin/env bash
# Seeds the Brazilian Portuguese grammatical lexicon with the Debian word
# list of Brazilian Portuguese (package wbrazilian, GPL): the words of the
# list that are regular inflected forms of a lemma of the project's source
# (cariotta/gramm/data/lexico.csv) -- plurals, feminine forms and the verb
# forms of the project's conjugation tables -- are added with that lemma's
# category bits (bgra_lexbuild --seed).
#
#   ./scripts/brazilian_lexicon.sh
#
# The package is fetched with `apt-get download` into the download cache
# (cache/debs; KORVEX_DEB_CACHE moves it) and unpacked with `dpkg-deb -x`
# into a temporary folder: nothing is installed. The seeded lexicon is
# written to the data root's cariotta/gramm (out/synth/cariotta/gramm, or
# $KORVEX_DATA_ROOT/cariotta/gramm) beside the package's copyright file and
# a NOTICE; bgra finds it there through its default directory when no
# resource names another. It is never committed, and the built lexicon and
# the tests do not depend on it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KORVEX_BUILD_DIR:-$root/build}

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target bgra_lexbuild | { grep -v "^ninja: no work to do" || true; }

. scripts/debcache.sh
package=wbrazilian
data_root=${KORVEX_DATA_ROOT:-$root/out/synth}
out=$data_root/cariotta/gramm
if ! fetch_deb "$package"; then
  echo "brazilian_lexicon.sh: cannot download $package (offline?); the lexicon is not seeded" >&2
  exit 1
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
deb=$(cached_deb "$package")
dpkg-deb -x "$deb" "$unpacked"
list=$unpacked/usr/share/dict/brazilian
if [[ ! -f $list ]]; then
  echo "brazilian_lexicon.sh: $package holds no usr/share/dict/brazilian" >&2
  exit 1
fi
mkdir -p "$out"
"$build/cariotta/gramm/bgra_lexbuild" --seed "$list" "$root/cariotta/gramm/data/lexico.csv" "$out/lexico"
cp "$unpacked/usr/share/doc/$package/copyright" "$out/copyright.$package"
cat >"$out/NOTICE" <<NOTICE
Brazilian Portuguese grammatical lexicon of korvex: the project's own source
(cariotta/gramm/data/lexico.csv) with the words of the Debian word list
below that are regular inflected forms of its lemmas, each given its
lemma's categories by korvex's bgra_lexbuild. The word list's copyright
file is kept beside this notice.

- $package $(dpkg-deb -f "$deb" Version) ($(basename "$deb"))
NOTICE
echo "brazilian_lexicon.sh: the seeded lexicon is in $out/lexico"
