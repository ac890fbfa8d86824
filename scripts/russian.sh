#!/usr/bin/env bash
# The set-up's Russian data set, into out/synth/volgrin (the module's
# default folder under KORVEX_DATA_ROOT=out/synth), beside festvox-ru's
# copyright file and a NOTICE:
#   - the lexicon: festvox-ru's stress dictionary (dict/msu_ru_nsh_dict.scm)
#     converted by tools/rudict and written by volgrin_lexbuild --fill,
#     after the project's authored lexicon, into the module's stem
#     dictionary; the forms the authored lexicon gives (its full forms and
#     the forms its stems make with their classes) are left to it;
#   - the allophone durations (duration.par): the median phone durations of
#     the package's phone labels (lab/), onto the module's codes through
#     rus16's label table (tools/festvox/ru_phones.csv) and, for the codes
#     rus16 has no phone for, the stand-ins of demo/rustxt16.rgl (tools/rudur);
#   - the rest as the build writes it from volgrin/data.
# Only these two parts of the package (and its copyright file) are read.
# The package comes from the download cache (scripts/debcache.sh); nothing
# is installed. Made again when the package, the sources, the tables or
# the tools change; status 1 when the package cannot be fetched.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KORVEX_BUILD_DIR:-$PWD/build}
out=out/synth/volgrin
package=festvox-ru
voice=usr/share/festival/voices/russian/msu_ru_nsh_clunits
dict=$voice/dict/msu_ru_nsh_dict.scm

. scripts/debcache.sh
if ! fetch_deb "$package"; then
  echo "russian.sh: $(cat "$deb_cache/$package.unavailable")" >&2
  exit 1
fi
deb=$(cached_deb "$package")
[[ -n ${KORVEX_SETUP_PREBUILT:-} ]] || cmake --build "$build" --target rudict rudur volgrin_databuild volgrin_lexbuild >/dev/null
stamp=$(sha1sum "$deb" volgrin/data/* tools/rudict/*.cpp tools/rudur/*.cpp volgrin/databuild/*.cpp \
  tools/festvox/ru_phones.csv demo/rustxt16.rgl scripts/russian.sh | sha1sum | cut -d' ' -f1)
if [[ -f $out/.stamp && $(cat "$out/.stamp") == "$stamp" ]]; then
  exit 0
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
rm -rf "$out"
mkdir -p "$out"
# The module lengthens a stressed vowel by its accent level; the corpus's
# stressed vowels are taken to carry the plain accent of a statement (the
# "<" level of physical.txt's first tune, its third field).
accent=$(awk '!/^#/ && NF == 40 { print $3; exit }' volgrin/data/physical.txt)
cp -r volgrin/data "$unpacked/sources"
"$build/tools/rudur/rudur" "$unpacked/$voice/lab" tools/festvox/ru_phones.csv demo/rustxt16.rgl \
  volgrin/data/duration.txt "$accent" "$unpacked/sources/duration.txt" 2>"$out/rudur.log"
tail -n 1 "$out/rudur.log"
"$build/volgrin/databuild/volgrin_databuild" "$unpacked/sources" "$out"
"$build/tools/rudict/rudict" "$unpacked/$dict" volgrin/data/lexicon.txt "$unpacked/lexicon.txt" 2>"$out/rudict.log"
tail -n 1 "$out/rudict.log"
"$build/volgrin/databuild/volgrin_lexbuild" --fill volgrin/data "$unpacked/lexicon.txt" "$out"
cp "$unpacked/usr/share/doc/$package/copyright" "$out/copyright.$package"
cat >"$out/NOTICE" <<NOTICE
The stem dictionary of this folder (d.dat, d.ind, s.dat) holds, after the
korvex project's own lexicon, stress entries converted and selected by
korvex (tools/rudict) from the stress dictionary msu_ru_nsh_dict.scm of the
Debian package $package $(dpkg-deb -f "$deb" Version) ($(basename "$deb")):
the forms that korvex's own lexicon does not give and whose stress the
module's default would miss, changed into the module's record format. The allophone durations (duration.par) are
medians that korvex (tools/rudur) measured on the phone labels (lab/) of
the same package. Its copyright file is kept beside this notice.
NOTICE
printf '// The Russian data set of the set-up: its lexicon and durations (scripts/russian.sh).\nSyc.Russkij.DataDir: %s\n' "$PWD/$out" >"$out/rsrc.dsc"
echo "$stamp" >"$out/.stamp"
echo "russian.sh: $out"
