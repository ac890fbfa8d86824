#!/usr/bin/env bash
# The set-up's Dutch lexicon image: FreeDict's Dutch-English dictionary
# (dict-freedict-nld-eng) read by tools/dg2p_lexpack (dg2p_freedict), whose
# headwords become rows of the word lexicon where the dictionary's
# transcription corrects the rules' reading by one or two sounds, added
# after the checked-in sources of lowmarsh/dg2p/data (the checked-in rows
# win; the words of the accuracy lists are left out) and packed by
# dg2p_lexpack into out/synth/dutch (KORVEX_DATA_ROOT's dutch), beside the
# package's copyright file, a NOTICE and the rsrc.dsc that names the image.
# The demo and the tests that look for it use it there; nothing is checked
# in. The package comes from the download cache (scripts/debcache.sh);
# nothing is installed. Made again when the package, the sources, the rules
# or the tools change. Offline (the dictionary cannot be fetched) it says
# so, status 1, and the build's image stays in use.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KORVEX_BUILD_DIR:-$PWD/build}
out=${KORVEX_DATA_ROOT:-$PWD/out/synth}/dutch
dictionary=dict-freedict-nld-eng
data=lowmarsh/dg2p/data
held_out=(tests/lowmarsh/data/accuracy_words.txt tests/lowmarsh/data/accuracy_long.txt)
sources=("$data/exceptions.txt" "$data/words.txt" "$data/parts.txt")

. scripts/debcache.sh
if ! fetch_deb "$dictionary"; then
  echo "dutch_lexicons.sh: $(cat "$deb_cache/$dictionary.unavailable"); the build's Dutch lexicon image stays in use" >&2
  exit 1
fi
deb=$(cached_deb "$dictionary")
[[ -n ${KORVEX_SETUP_PREBUILT:-} ]] || cmake --build "$build" --target dg2p_freedict dg2p_lexpack dg2p_lexicons >/dev/null
tools=("$build/tools/dg2p_lexpack/dg2p_freedict" "$build/tools/dg2p_lexpack/dg2p_lexpack")
image=$build/lowmarsh/dg2p/lexicons/g2p_lexicons.img
stamp=$(cat "$deb" "${sources[@]}" "${held_out[@]}" "$data/nl_rules.txt" "${tools[@]}" scripts/dutch_lexicons.sh |
  sha1sum | cut -d' ' -f1)
if [[ -f $out/.stamp && $(cat "$out/.stamp") == "$stamp" ]]; then
  exit 0
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
zcat "$unpacked/usr/share/dictd/freedict-nld-eng.dict.dz" >"$unpacked/nld-eng.txt"
cat "${held_out[@]}" >"$unpacked/held_out.txt"
rm -rf "$out"
mkdir -p "$out"
"${tools[0]}" "$unpacked/nld-eng.txt" "$image" "$unpacked/seed.txt" "$data/exceptions.txt" "$data/words.txt" \
  "$unpacked/held_out.txt" >"$out/dg2p_freedict.log"
"${tools[1]}" "$out" "${sources[@]}" "$unpacked/seed.txt" >>"$out/dg2p_freedict.log"
tail -n 2 "$out/dg2p_freedict.log"
cp "$unpacked/usr/share/doc/$dictionary/copyright" "$out/copyright.$dictionary"
cat >"$out/NOTICE" <<NOTICE
The lexicon image of this folder (g2p_lexicons.img) holds, after the korvex
project's own Dutch lexicons, words whose pronunciation korvex took
(tools/dg2p_lexpack, dg2p_freedict) from the Debian package $dictionary
$(dpkg-deb -f "$deb" Version) ($(basename "$deb"), GPL-2+): its headwords'
transcriptions where they correct the rules' reading by one or two sounds,
in the engine's phoneme codes with the rules' syllables and stress. The
copyright file is kept beside this notice.
NOTICE
echo "$stamp" >"$out/.stamp"
echo "dutch_lexicons.sh: $out"
