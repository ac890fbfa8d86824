#!/usr/bin/env bash
# Sets up the data that the demo (scripts/demo.sh) and the tests
# (scripts/test.sh) share, and keeps it while what it is made from stays
# the same:
#
#   - the Debian packages festvox-kallpc16k, festvox-itapc16k, festvox-ru,
#     festlex-cmu and festlex-poslex in the download cache (cache/debs, or the folder
#     KORVEX_DEB_CACHE names; scripts/debcache.sh);
#   - the demo's voices kal16, ita16, rus16 and tst16 under demo/voices, and
#     fra16, deu16, nld16, bra16, spa16 and pol16 generated from espeak-ng
#     when it can be installed (scripts/voices.sh);
#   - the Russian data set of the set-up in out/synth/volgrin: festvox-ru's
#     stress dictionary after the authored lexicon, and the allophone
#     durations measured on its phone labels (scripts/russian.sh, which
#     keeps its own stamp); the demo's rustxt16 speaks with it;
#   - the French table set in out/synth/french/data: FreeDict's French
#     words and idioms after the checked-in lexicon (scripts/french.sh,
#     which keeps its own stamp);
#   - the Dutch lexicon image in out/synth/dutch: FreeDict's Dutch words
#     after the checked-in lexicons (scripts/dutch_lexicons.sh, which keeps
#     its own stamp);
#   - the English lexicon, the letter-to-sound rules learned from it, the
#     rule file and the stress patterns derived from the lexicon in the data
#     root's english/data (out/synth, or KORVEX_DATA_ROOT; scripts/lexicon.sh
#     and scripts/transcriber.sh). The next build compiles the stress
#     patterns into the engine and takes the learned rules into its rule file.
#
# A part is made again only when its fingerprint changes: the packages it
# comes from, the tables and scripts it is made with and the programs that
# make it (a file .setup-stamp beside it keeps the fingerprint). Only the
# programs the set-up runs are built (in build/, or KORVEX_BUILD_DIR).
#
# A package that cannot be fetched is said so, with apt-get's reason (also
# kept in the cache as <package>.unavailable, where the tests read why they
# skip), and what is made of it is left out. Status 1 when a conversion
# fails.
#
# Only the English data feeds the build; the voices and the Russian, French
# and Dutch data are read by the tests and the demo alone. So the set-up
# runs in two halves when the build should not wait for the second:
#
#   ./scripts/setup.sh                 everything (the demo)
#   ./scripts/setup.sh --build-inputs  the programs of every part, then the
#                                      English data the build reads
#   ./scripts/setup.sh --rest          the voices and the Russian, French and
#                                      Dutch data, with the programs that
#                                      --build-inputs built: it runs no
#                                      build tool, so it may run while the
#                                      build does (scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export KORVEX_BUILD_DIR=${KORVEX_BUILD_DIR:-$root/build}
build=$KORVEX_BUILD_DIR
data_root=${KORVEX_DATA_ROOT:-$root/out/synth}
english=$data_root/english/data
voice_packages=(festvox-kallpc16k festvox-itapc16k festvox-ru)
lexicon_packages=(festlex-cmu festlex-poslex)

case "${1:-}" in
  "") build_inputs=1 rest=1 ;;
  --build-inputs) build_inputs=1 rest=0 ;;
  --rest) build_inputs=0 rest=1 ;;
  *)
    echo "usage: setup.sh [--build-inputs | --rest]" >&2
    exit 2
    ;;
esac

if ((build_inputs)); then
  [[ -f $build/build.ninja ]] || cmake -S . -B "$build" -G Ninja >/dev/null
  # The generated voices' tool is configured only where espeak-ng and
  # libsoxr are installed: install them first (scripts/voices.sh says why
  # when they cannot be) and configure again when the tool is still missing.
  espeak_packages=(libespeak-ng-dev espeak-ng-data libsoxr-dev)
  if ./scripts/packages.sh "${espeak_packages[@]}" >/dev/null 2>&1 &&
    ! grep -q '^build espvoice:' "$build/build.ninja"; then
    cmake -S . -B "$build" -G Ninja >/dev/null
  fi
  programs=(festvox voicekit lexconv lexbuild xscrulegen xsc_stressgen xsclearn rudict rudur volgrin_databuild
    volgrin_lexbuild frdict f2s_rdmbuild dg2p_freedict dg2p_lexpack dg2p_lexicons)
  if grep -q '^build espvoice:' "$build/build.ninja"; then programs+=(espvoice); fi
  echo "setup.sh: building the set-up's programs in $build"
  cmake --build "$build" -j"$(nproc)" --target "${programs[@]}"
fi
# The part scripts build nothing more: they run the programs built above.
export KORVEX_SETUP_PREBUILT=1
. scripts/debcache.sh

if ! fetch_debs "${voice_packages[@]}" "${lexicon_packages[@]}"; then
  for p in "${voice_packages[@]}" "${lexicon_packages[@]}"; do
    [[ -f $deb_cache/$p.unavailable ]] && echo "setup.sh: $(cat "$deb_cache/$p.unavailable")"
  done
fi

# The fingerprint of files (their names and contents): the cached packages
# (by name), tables, scripts and programs a part is made from.
fingerprint() {
  local f
  for f in "$@"; do
    if [[ -f $f ]]; then
      printf '%s %s\n' "$(basename "$f")" "$(sha1sum <"$f" | cut -d' ' -f1)"
    else
      printf '%s missing\n' "$f"
    fi
  done | sha1sum | cut -d' ' -f1
}

# The packages' cached files, in order (a missing one as its name).
debs() {
  local p deb
  for p in "$@"; do
    deb=$(cached_deb "$p")
    echo "${deb:-$p}"
  done
}

# current STAMP FINGERPRINT: whether the part whose stamp file is STAMP was
# made from that fingerprint.
current() { [[ -f $1 && $(cat "$1") == "$2" ]]; }

# The English lexicon and the transcriber's data: the build reads them.
english_part() {
  mapfile -t lexicon_debs < <(debs "${lexicon_packages[@]}")
  lexicon_print=$(fingerprint "${lexicon_debs[@]}" tools/lexconv/cmu_phones.csv scripts/lexicon.sh \
    "$build/tools/lexconv/lexconv" "$build/tools/lexbuild/lexbuild")
  generators=$build/thamwick3/transcriber/generators
  # The transcriber's data, made from the lexicon's source.
  transcriber_print() {
    fingerprint "$english/lexicon_source.txt" thamwick3/transcriber/data/trans_rules.txt scripts/transcriber.sh \
      "$generators/xscrulegen" "$generators/xsc_stressgen" "$build/tools/xsclearn/xsclearn"
  }
  if [[ -z $(cached_deb festlex-cmu) || -z $(cached_deb festlex-poslex) ]]; then
    echo "setup.sh: the English lexicon is left out (its packages cannot be fetched)"
  elif current "$english/.setup-stamp" "$lexicon_print" && current "$english/.setup-stamp-transcriber" "$(transcriber_print)"; then
    echo "setup.sh: the English lexicon is up to date in $english"
  else
    if ! current "$english/.setup-stamp" "$lexicon_print"; then
      rm -f "$english/.setup-stamp"
      ./scripts/lexicon.sh
      echo "$lexicon_print" >"$english/.setup-stamp"
    else
      ./scripts/transcriber.sh
    fi
    transcriber_print >"$english/.setup-stamp-transcriber"
  fi
}

# The voices and the Russian, French and Dutch data: only the tests and the
# demo read them.
rest_part() {
  mapfile -t voice_debs < <(debs "${voice_packages[@]}")
  # The generated voices: the version of espeak-ng installed ("none") and
  # the cutter's sources and phone tables (voices.sh builds the cutter).
  espeak_version=$(dpkg-query -W -f='${Version}' espeak-ng-data 2>/dev/null || echo none)
  voices_print=$( (fingerprint "${voice_debs[@]}" tools/festvox/kal_phones.csv tools/festvox/ita_phones.csv tools/festvox/ita_fr_phones.csv \
    tools/festvox/ru_phones.csv tools/festvox/ru_substitutes.csv \
    scripts/voices.sh "$build/tools/festvox/festvox" "$build/tools/voicekit/voicekit" \
    tools/espvoice/*_phones.csv tools/espvoice/*.cpp tools/espvoice/*.h; echo "espeak-ng-data $espeak_version") |
    sha1sum | cut -d' ' -f1)
  if current demo/voices/.setup-stamp "$voices_print"; then
    echo "setup.sh: the demo's voices are up to date in demo/voices"
  else
    rm -f demo/voices/.setup-stamp
    ./scripts/voices.sh
    echo "$voices_print" >demo/voices/.setup-stamp
  fi

  if [[ -z $(cached_deb festvox-ru) ]]; then
    echo "setup.sh: the Russian data set is left out (festvox-ru cannot be fetched)"
  else
    ./scripts/russian.sh
  fi

  # The French table set with FreeDict's words (scripts/french.sh keeps its
  # own stamp; offline the build's table set stays in use).
  ./scripts/french.sh || echo "setup.sh: the French set-up lexicon is left out"

  # The Dutch lexicon image with FreeDict's words (scripts/dutch_lexicons.sh
  # keeps its own stamp; offline the build's image stays in use).
  ./scripts/dutch_lexicons.sh || echo "setup.sh: the Dutch set-up lexicon is left out"
}

if ((build_inputs)); then
  english_part
  # The engine compiles the stress patterns the English part derives, and
  # the programs link the engine: link them again now, so that the build
  # does not replace them while the rest of the set-up runs them.
  cmake --build "$build" -j"$(nproc)" --target "${programs[@]}" | { grep -v "^ninja: no work to do" || true; }
fi
if ((rest)); then rest_part; fi
