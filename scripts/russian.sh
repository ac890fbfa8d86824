#!/usr/bin/env bash
# The set-up's Russian lexicon: festvox-ru's stress dictionary
# (dict/msu_ru_nsh_dict.scm, the only file of the package read) converted
# by tools/rudict and written by volgrin_lexbuild --fill, after the
# project's authored lexicon, into the module's stem dictionary, with the
# rest of the build's data set, into out/synth/volgrin (the module's
# default folder under KORVEX_DATA_ROOT=out/synth), beside the package's
# copyright file and a NOTICE. The package comes from the download cache
# (scripts/debcache.sh); nothing is installed. Made again when the
# dictionary or the tools change; status 1 when the package cannot be
# fetched.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KORVEX_BUILD_DIR:-$PWD/build}
out=out/synth/volgrin
package=festvox-ru
dict=usr/share/festival/voices/russian/msu_ru_nsh_clunits/dict/msu_ru_nsh_dict.scm

. scripts/debcache.sh
if ! fetch_deb "$package"; then
  echo "russian.sh: $(cat "$deb_cache/$package.unavailable")" >&2
  exit 1
fi
deb=$(cached_deb "$package")
cmake --build "$build" --target rudict volgrin_lexbuild volgrin_data >/dev/null
stamp=$(sha1sum "$deb" volgrin/data/*.txt tools/rudict/*.cpp volgrin/databuild/*.cpp | sha1sum | cut -d' ' -f1)
if [[ -f $out/.stamp && $(cat "$out/.stamp") == "$stamp" ]]; then
  exit 0
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
rm -rf "$out"
mkdir -p "$out"
cp "$build/synth/russian/volgrin/"* "$out/"
"$build/tools/rudict/rudict" "$unpacked/$dict" volgrin/data/lexicon.txt "$unpacked/lexicon.txt" 2>"$out/rudict.log"
tail -n 1 "$out/rudict.log"
"$build/volgrin/databuild/volgrin_lexbuild" --fill volgrin/data "$unpacked/lexicon.txt" "$out"
cp "$unpacked/usr/share/doc/$package/copyright" "$out/copyright.$package"
cat >"$out/NOTICE" <<NOTICE
The stem dictionary of this folder (d.dat, d.ind, s.dat) holds, after the
korvex project's own lexicon, stress entries converted and selected by
korvex (tools/rudict) from the stress dictionary msu_ru_nsh_dict.scm of the
Debian package $package $(dpkg-deb -f "$deb" Version) ($(basename "$deb")):
the forms whose stress the module's default would miss, changed into the
module's record format. Its copyright file is kept beside this notice.
NOTICE
printf '// The Russian data set with the set-up lexicon (scripts/russian.sh).\nSyc.Russkij.DataDir: %s\n' "$PWD/$out" >"$out/rsrc.dsc"
echo "$stamp" >"$out/.stamp"
echo "russian.sh: $out"
