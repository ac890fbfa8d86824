#!/usr/bin/env bash
# Sets up the demo's voices under demo/voices (git-ignored):
#
#   kal16  American English, from the Debian package festvox-kallpc16k
#   ita16  Italian, from festvox-itapc16k (GPL-2+ data)
#   itafr16
#          the same diphones labelled in the French prosody's phone codes,
#          which the demo's French text speaks on where fra16 could not be
#          generated
#   tst16  the synthetic test voice (tools/voicekit), always
#   rus16  Russian, cut from the recorded corpus of festvox-ru (only its
#          waves, phone labels and pitch-mark tracks are unpacked and read)
#   fra16, deu16, nld16, bra16, spa16, pol16
#          French, German, Dutch, Brazilian Portuguese, Spanish and
#          Polish, generated on this machine from the phoneme synthesiser
#          espeak-ng (Debian packages libespeak-ng-dev, espeak-ng-data;
#          GPL-3+) by tools/espvoice with its phone tables
#          (tools/espvoice/*_phones.csv)
#
# scripts/setup.sh runs it when the voices are not up to date.
# The packages are fetched by name into the download cache (cache/debs,
# shared with the other set-up scripts; KORVEX_DEB_CACHE moves it) and
# unpacked with `dpkg-deb -x` into a temporary folder: nothing is installed.
# tools/festvox converts each group file with its label table
# (tools/festvox/*_phones.csv) and checks the voice it writes; the package's
# copyright file goes beside the voice, verbatim, with a NOTICE. A package
# that cannot be fetched leaves its voice out (the demo speaks tst16 in its
# place) and is said so; a conversion that fails ends the script with
# status 1.
# The generated voices come after the converted ones, when espeak-ng and
# libsoxr can be installed (scripts/packages.sh, apt-get); otherwise the
# script says so, they are left out and the language engines speak on the
# voices their phones are mapped onto. Beside each: espeak-ng-data's
# copyright file, verbatim, a NOTICE and the list of the phone pairs that
# could not be cut (missing_pairs.txt). A voice that cannot be generated
# ends the script with status 1.
# The voices do not depend on one another: after tst16 they are made side
# by side, as many at a time as there are cores (nproc); each one's
# messages are printed in the order above once all are done.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KORVEX_BUILD_DIR:-$root/build}
voices=$root/demo/voices

# Under scripts/setup.sh (KORVEX_SETUP_PREBUILT) the programs are built
# already and no build tool runs: the build may be running meanwhile.
if [[ -z ${KORVEX_SETUP_PREBUILT:-} ]]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target festvox voicekit | { grep -v "^ninja: no work to do" || true; }
fi
. scripts/debcache.sh
mkdir -p "$voices"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT

# The generated voices need espeak-ng, its headers and libsoxr; the
# cutter is built before any voice is made, so that no build runs beside
# the programs the voices are made with.
espeak_packages=(libespeak-ng-dev espeak-ng-data libsoxr-dev)
espeak_ready=1
if ! ./scripts/packages.sh "${espeak_packages[@]}" >"$unpacked/espeak-packages.log" 2>&1; then
  espeak_ready=0
elif [[ -z ${KORVEX_SETUP_PREBUILT:-} ]]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target espvoice | { grep -v "^ninja: no work to do" || true; }
elif [[ ! -x $build/tools/espvoice/espvoice ]]; then
  echo "voices.sh: ${espeak_packages[*]} are installed but $build/tools/espvoice/espvoice is not built" >&2
  exit 1
fi
# The packages of the converted voices, fetched one after another before
# the voices are made side by side.
fetch_debs festvox-kallpc16k festvox-itapc16k festvox-ru || true

max_jobs=$(nproc)
job_names=()
# job NAME COMMAND...: runs COMMAND in the background (under set -e), once
# fewer than max_jobs run; its output and status are kept under NAME.
job() {
  local name=$1
  shift
  while (($(jobs -rp | wc -l) >= max_jobs)); do wait -n || true; done
  (
    set +e
    (
      set -e
      "$@"
    ) >"$unpacked/$name.out" 2>"$unpacked/$name.err"
    echo $? >"$unpacked/$name.status"
  ) &
  job_names+=("$name")
}
# Waits for every job and prints their output in the order they were
# started; status 1 when one of them failed.
finish_jobs() {
  wait
  local name status=0
  for name in "${job_names[@]}"; do
    cat "$unpacked/$name.out"
    cat "$unpacked/$name.err" >&2
    [[ $(cat "$unpacked/$name.status" 2>/dev/null) == 0 ]] || status=1
  done
  return $status
}

rm -rf "$voices/tst16"
# Its mode file names its files from demo/, where the demo's server runs.
"$build/tools/voicekit/voicekit" synth --config "$root/demo" "$voices/tst16" >"$unpacked/tst16.log" || {
  cat "$unpacked/tst16.log" >&2
  echo "voices.sh: the synthetic voice tst16 could not be written" >&2
  exit 1
}
echo "voices.sh: tst16 (synthetic) in demo/voices/tst16"

# convert VOICE PACKAGE GROUP-FILE LABEL-TABLE LANGUAGE LICENCE-LINE
convert() {
  local voice=$1 package=$2 group=$3 table=$4 language=$5 licence=$6
  if [[ -z $(cached_deb "$package") ]]; then
    rm -rf "${voices:?}/$voice"
    echo "voices.sh: $package cannot be fetched (offline?); $voice is left out, the demo speaks tst16 in its place"
    return 0
  fi
  local deb folder=$voices/$voice
  deb=$(cached_deb "$package")
  # Each voice unpacks its own copy: two voices are cut from one package.
  local files=$unpacked/$voice.deb
  dpkg-deb -x "$deb" "$files"
  rm -rf "$folder"
  if ! "$build/tools/festvox/festvox" --name "$voice" --language "$language" --sex M \
      "$files$group" "$root/tools/festvox/$table" "$folder" >"$unpacked/$voice.log" 2>&1; then
    cat "$unpacked/$voice.log" >&2
    rm -rf "$folder"
    echo "voices.sh: $voice could not be converted from $package" >&2
    exit 1
  fi
  cp "$files/usr/share/doc/$package/copyright" "$folder/copyright"
  cat >"$folder/NOTICE" <<EOF
korvex voice $voice, converted by korvex (tools/festvox, label table
tools/festvox/$table) from the Debian package $package
$(dpkg-deb -f "$deb" Version) ($(basename "$deb")). The conversion rebuilds the
LPC+residual diphones as 16-bit waveforms and relabels the phones; it is
not the original data. The package's copyright file is kept beside this
notice, verbatim ("copyright").
$licence
EOF
  local summary
  summary=$(tail -n 1 "$unpacked/$voice.log")
  echo "voices.sh: $voice ($package $(dpkg-deb -f "$deb" Version)): ${summary#*: }"
}

job kal16 convert kal16 festvox-kallpc16k /usr/share/festival/voices/english/kal_diphone/group/kallpc16k.group \
  kal_phones.csv en.USA "Its licence is the package's (see copyright)."
job ita16 convert ita16 festvox-itapc16k /usr/share/festival/voices/italian/pc_diphone/group/pc_diphone.group \
  ita_phones.csv it "This voice is GPL-2+ data, like the package (see copyright)."
job itafr16 convert itafr16 festvox-itapc16k /usr/share/festival/voices/italian/pc_diphone/group/pc_diphone.group \
  ita_fr_phones.csv fr "This voice is GPL-2+ data, like the package (see copyright)."

# The Russian voice is cut from a recorded corpus: only the corpus's wav/,
# lab/ and mcep/ folders and the copyright file are taken from the package
# (never its trees, models or code). The cutter's report (coverage, the
# cells filled from stand-ins and those left empty, the join figures) is
# kept beside the voice as cut_report.txt.
cut_russian() {
  local russian_package=festvox-ru deb version folder
  local russian_corpus=usr/share/festival/voices/russian/msu_ru_nsh_clunits
  if [[ -z $(cached_deb "$russian_package") ]]; then
    rm -rf "${voices:?}/rus16"
    echo "voices.sh: $russian_package cannot be fetched (offline?); rus16 is left out"
  else
    deb=$(cached_deb "$russian_package")
    version=$(dpkg-deb -f "$deb" Version)
    mkdir -p "$unpacked/$russian_package"
    dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$unpacked/$russian_package" --wildcards \
      "./$russian_corpus/wav/*" "./$russian_corpus/lab/*" "./$russian_corpus/mcep/*" \
      "./usr/share/doc/$russian_package/copyright"
    folder=$voices/rus16
    rm -rf "$folder"
    if ! "$build/tools/festvox/festvox" --name rus16 --language ru --sex M \
        --substitutes "$root/tools/festvox/ru_substitutes.csv" --corpus "$unpacked/$russian_package/$russian_corpus" \
        "$root/tools/festvox/ru_phones.csv" "$folder" >"$unpacked/rus16.log" 2>&1; then
      cat "$unpacked/rus16.log" >&2
      rm -rf "$folder"
      echo "voices.sh: rus16 could not be cut from $russian_package" >&2
      exit 1
    fi
    cp "$unpacked/$russian_package/usr/share/doc/$russian_package/copyright" "$folder/copyright"
    cp "$unpacked/rus16.log" "$folder/cut_report.txt"
    cat >"$folder/NOTICE" <<EOF
korvex voice rus16 (Russian, male), cut by korvex (tools/festvox --corpus,
label table tools/festvox/ru_phones.csv, stand-ins
tools/festvox/ru_substitutes.csv) from the recorded corpus of the Debian
package $russian_package $version ($(basename "$deb")).
This is a modified work: korvex chose one recording of each diphone, cut
it at the phones' middles, scaled it and relabelled its phones with the
codes of korvex's Russian alphabet; the cells the corpus lacks take the
units of stand-in pairs (cut_report.txt lists them). It is not the
original data. The package's copyright file is kept beside this notice,
verbatim ("copyright"), with its copyright notice, conditions, disclaimer
and the original authors' names; those names are not used to endorse or
promote this voice or korvex.
EOF
    echo "voices.sh: rus16 ($russian_package $version):$(tail -n 1 "$unpacked/rus16.log" | cut -d: -f2-)"
  fi
}
job rus16 cut_russian

if ((!espeak_ready)); then
  finish_jobs || exit 1
  cat "$unpacked/espeak-packages.log"
  rm -rf "${voices:?}"/{fra16,deu16,nld16,bra16,spa16,pol16}
  echo "voices.sh: ${espeak_packages[*]} cannot be installed; fra16, deu16, nld16, bra16, spa16 and pol16" \
    "are left out" \
    "(the language engines speak on their mapped voices)"
  exit 0
fi
espeak_version=$(dpkg-query -W -f='${Version}' espeak-ng-data)

# generate VOICE ESPEAK-VOICE PHONE-TABLE LANGUAGE LANGUAGE-NAME
generate() {
  local voice=$1 espeak=$2 table=$3 language=$4 name=$5
  local folder=$voices/$voice
  rm -rf "${folder:?}"
  if ! "$build/tools/espvoice/espvoice" --espeak "$espeak" --name "$voice" --language "$language" \
      "$root/tools/espvoice/$table" "$folder" >"$unpacked/$voice.log" 2>&1; then
    cat "$unpacked/$voice.log" >&2
    rm -rf "${folder:?}"
    echo "voices.sh: $voice could not be generated from espeak-ng's voice $espeak" >&2
    exit 1
  fi
  cp /usr/share/doc/espeak-ng-data/copyright "$folder/copyright"
  cat >"$folder/NOTICE" <<EOF
korvex voice $voice ($name), generated by korvex on this machine
(tools/espvoice, phone table tools/espvoice/$table) from the phoneme
synthesiser espeak-ng $espeak_version (Debian packages libespeak-ng1 and
espeak-ng-data), its voice "$espeak": every diphone is cut from
espeak-ng's speech of nonsense syllables at a flat pitch and resampled to
16 kHz. It is no part of espeak-ng and is never committed to korvex.
espeak-ng is GPL-3+ (its copyright file is kept beside this notice,
verbatim: "copyright"); this voice, made from its output, is distributed
under the same terms.
EOF
  grep -h "^missing pairs" "$unpacked/$voice.log" >"$folder/missing_pairs.txt" || true
  echo "voices.sh: $(tail -n 1 "$unpacked/$voice.log")"
}

job fra16 generate fra16 fr fr_phones.csv fr French
job deu16 generate deu16 de de_phones.csv de German
job nld16 generate nld16 nl nl_phones.csv du Dutch
job bra16 generate bra16 pt-br pt_phones.csv br "Brazilian Portuguese"
job spa16 generate spa16 es es_phones.csv es Spanish
job pol16 generate pol16 pl pl_phones.csv pl Polish
finish_jobs
