#!/usr/bin/env bash
# The set-up's French table set: FreeDict's French-English dictionary
# (dict-freedict-fra-eng) converted by tools/frdict into lexicon and idiom
# rows (categories from hunspell-fr-classical where FreeDict gives none),
# merged under the checked-in sources of seilune/file2sp/data (the
# checked-in rows win; the words of the held-out accuracy lists are left
# out) and built by f2s_rdmbuild into both table sets in out/synth/french/data
# (KORVEX_DATA_ROOT's french/data), beside the packages' copyright files, a
# NOTICE and a rsrc.dsc naming the folder. Nothing is checked in. The
# packages come from the download cache (scripts/debcache.sh); nothing is
# installed. Made again when the packages, the sources or the tools change.
# Offline (the dictionary cannot be fetched) it says so, status 1, and the
# build's table set stays in use.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KORVEX_BUILD_DIR:-$PWD/build}
out=${KORVEX_DATA_ROOT:-$PWD/out/synth}/french/data
dictionary=dict-freedict-fra-eng
spelling=hunspell-fr-classical
data=seilune/file2sp/data
held_out=(tests/seilune/file2sp/data/accuracy_words.txt tests/seilune/file2sp/data/accuracy_words_more.txt)
sources=("$data/cutting.txt" "$data/sets.txt" "$data/classes.txt" "$data/phones.txt" "$data/rules.txt"
  "$data/morphology.txt" "$data/lexicon.txt" "$data/liaison.txt" "$data/breath.txt" "$data/analysis.txt"
  "$data/homographs.txt" "$data/marks.txt")

. scripts/debcache.sh
if ! fetch_deb "$dictionary"; then
  echo "french.sh: $(cat "$deb_cache/$dictionary.unavailable"); the build's French table set stays in use" >&2
  exit 1
fi
deb=$(cached_deb "$dictionary")
spelling_deb=""
if fetch_deb "$spelling"; then
  spelling_deb=$(cached_deb "$spelling")
else
  echo "french.sh: $(cat "$deb_cache/$spelling.unavailable"); categories from FreeDict only" >&2
fi
[[ -n ${KORVEX_SETUP_PREBUILT:-} ]] || cmake --build "$build" --target frdict f2s_rdmbuild >/dev/null
stamp=$(cat "$deb" ${spelling_deb:+"$spelling_deb"} "${sources[@]}" "${held_out[@]}" tools/frdict/*.cpp tools/frdict/*.h \
  seilune/file2sp/rdmbuild/*.cpp scripts/french.sh | sha1sum | cut -d' ' -f1)
if [[ -f $out/.stamp && $(cat "$out/.stamp") == "$stamp" ]]; then
  exit 0
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
dic=-
if [[ -n $spelling_deb ]]; then
  dpkg-deb -x "$spelling_deb" "$unpacked"
  dic=$unpacked/usr/share/hunspell/fr.dic
fi
zcat "$unpacked/usr/share/dictd/freedict-fra-eng.dict.dz" >"$unpacked/fra-eng.txt"
cat "${held_out[@]}" >"$unpacked/held_out.txt"
rm -rf "$out"
mkdir -p "$out"
"$build/tools/frdict/frdict" "$unpacked/fra-eng.txt" "$dic" "$data/lexicon.txt" "$unpacked/held_out.txt" "$unpacked/seed.txt" \
  2>"$out/frdict.log"
tail -n 1 "$out/frdict.log"
for set in a n; do
  "$build/seilune/file2sp/rdmbuild/f2s_rdmbuild" "$set" "$out" "${sources[@]}" "$unpacked/seed.txt"
done
cp "$unpacked/usr/share/doc/$dictionary/copyright" "$out/copyright.$dictionary"
[[ -n $spelling_deb ]] && cp "$unpacked/usr/share/doc/$spelling/copyright" "$out/copyright.$spelling"
cat >"$out/NOTICE" <<NOTICE
The table files of this folder (a*.rdm, n*.rdm) hold, after the korvex
project's own lexicon, words and idioms converted by korvex (tools/frdict)
from the Debian package $dictionary $(dpkg-deb -f "$deb" Version)
($(basename "$deb"), GPL-2+): its headwords' pronunciations written in the
analysis' phoneme notation, their parts of speech as categories${spelling_deb:+, with
the parts of speech of $spelling $(dpkg-deb -f "$spelling_deb" Version) (MPL-2.0)
where the dictionary gives none}. The copyright files are kept beside this notice.
NOTICE
printf '// The French table set with the set-up lexicon (scripts/french.sh).\nSyc.File2sp.RdmDir: %s\n' "$out" >"$out/rsrc.dsc"
echo "$stamp" >"$out/.stamp"
echo "french.sh: $out"
