#!/usr/bin/env bash
# Installs the packages that building needs when they are missing
# (scripts/packages.sh), sets up the demo's data (scripts/setup.sh: the
# voices of scripts/voices.sh and the English lexicon of scripts/lexicon.sh,
# made once and kept), builds korvex, starts the
# speech server on the demo configuration (demo/: korvex.conf, voix.dsc,
# canaux.dsc, rsrc.dsc and the mode files in demo/Data), lists its status
# and voices, has each voice speak its checked-in \proso text (demo/text/
# <voice>.txt) through the client library with wavegen into
# demo/out/<voice>.wav, and stops the server again.
#
# kal16 speaks English, ita16 Italian and rus16 Russian; fra16, deu16, nld16, bra16,
# spa16 and pol16, generated from espeak-ng, speak French, German, Dutch,
# Brazilian Portuguese, Spanish and Polish; itatxt16 reads Italian text
# (demo/text/itatxt16.txt) through the Italian engine with the ita16 voice,
# and engtxt16 reads English text (demo/text/engtxt16.txt) through the
# English engine with the kal16 voice into demo/out/english.wav when the
# English lexicon is built. French text (demo/text/fratxt16.txt, on the
# set-up's French table set when scripts/french.sh made it), Spanish text
# (demo/text/estxt16.txt), Polish text (demo/text/pltxt16.txt), Brazilian
# Portuguese text (demo/text/bptxt16.txt), Dutch text (demo/text/
# nltxt16.txt) and German text (demo/text/detxt16.txt) are read through
# their engines on the generated voice of their language (the text voices
# fratxt16, estxt16, pltxt16, bptxt16, nltxt16, detxt16) when the set-up
# made it, else on the mapped itafr16, ita16 or kal16 (fritatxt16,
# esitatxt16, plitatxt16, bpitatxt16, nlkaltxt16, dekaltxt16), into
# demo/out/<text voice>.wav either way;
# rustxt16 reads Russian text (demo/text/rustxt16.txt) through the Russian
# engine with the rus16 voice when rus16 is set up.
# A voice whose Debian package cannot be fetched is left out and the
# synthetic voice tst16, which always speaks, takes its place. us16, a
# synthetic unit-selection voice that usvoice writes into the build tree
# (demo/voices/us16 links to it), always speaks through pro2pro, selection
# and hnm. Status 1 when a voice could not speak.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KORVEX_BUILD_DIR:-$root/build}

./scripts/packages.sh
cmake -S . -B "$build" -G Ninja >/dev/null
# The set-up first: the server's build compiles the stress patterns it
# derives from the lexicon.
KORVEX_BUILD_DIR=$build ./scripts/setup.sh
cmake --build "$build" -j"$(nproc)" --target korvex_server wavegen kvxstat festvox voicekit proso abrev_data ieti_lexicon php_dictionaries dmor_data \
  bgra_lexicon bpsd_data volgrin_data f2s_tables \
  usvoice epro_duration_models xsc_trans_rules dg2p_lexicons
"$build/tools/usvoice/usvoice" tools/usvoice/voices/us16.txt "$build/demo/voices/us16"
ln -sfn "$build/demo/voices/us16" demo/voices/us16

speakers=()
for voice in kal16 ita16 rus16; do
  if [[ -f demo/voices/$voice/$voice.dsc ]]; then
    speakers+=("$voice")
    [[ $voice == ita16 ]] && speakers+=(itatxt16)
  else
    rm -f "demo/out/$voice.wav"
    echo "demo: $voice is not set up; tst16 speaks in its place"
  fi
done
# The voices generated from espeak-ng (scripts/voices.sh), when it could
# be installed.
for voice in fra16 deu16 nld16 bra16 spa16 pol16; do
  if [[ -f demo/voices/$voice/$voice.dsc ]]; then
    speakers+=("$voice")
  else
    rm -f "demo/out/$voice.wav"
    echo "demo: $voice is not generated (scripts/voices.sh makes it when espeak-ng can be installed)"
  fi
done
# Russian text needs rus16, cut by scripts/voices.sh from festvox-ru.
if [[ -f demo/voices/rus16/rus16.dsc ]]; then
  speakers+=(rustxt16)
else
  rm -f demo/out/rustxt16.wav
  echo "demo: Russian text is not read: it needs rus16 (scripts/voices.sh)"
fi
# The text voices of the languages with a generated voice: on it when the
# set-up made it, else on the mapped voice (the text voice reads, the wave
# keeps the text voice's name).
declare -A text_of=()
for reader in fratxt16:fra16:fritatxt16:itafr16 estxt16:spa16:esitatxt16:ita16 pltxt16:pol16:plitatxt16:ita16 \
  bptxt16:bra16:bpitatxt16:ita16 nltxt16:nld16:nlkaltxt16:kal16 detxt16:deu16:dekaltxt16:kal16; do
  IFS=: read -r text_voice generated mapped_voice mapped <<<"$reader"
  if [[ -f demo/voices/$generated/$generated.dsc ]]; then
    speakers+=("$text_voice")
  elif [[ -f demo/voices/$mapped/$mapped.dsc ]]; then
    speakers+=("$mapped_voice")
    text_of[$mapped_voice]=$text_voice
    echo "demo: $text_voice reads on $mapped ($mapped_voice): $generated is not generated"
  else
    rm -f "demo/out/$text_voice.wav"
    echo "demo: $text_voice is not read: it needs $generated or $mapped"
  fi
done
# English text needs kal16 and the lexicon that the set-up builds from two
# Debian packages (it stays in out/synth).
english_data=out/synth/english/data
if [[ -f demo/voices/kal16/kal16.dsc && -f $english_data/lexicon_range.all ]]; then
  [[ -f $english_data/trans_rules ]] || cp "$build/synth/english/data/trans_rules" "$english_data/"
  # The transcriber looks for the lexicon's model files in the data root
  # alone, which is the build tree's here.
  mkdir -p "$build/synth/english/data"
  for f in total.all adr_fin_groupe.all offset_fin_grp.all; do
    ln -sfn "$root/$english_data/$f" "$build/synth/english/data/$f"
  done
  speakers+=(engtxt16)
else
  rm -f demo/out/english.wav
  echo "demo: English text is not read: it needs kal16 and the English lexicon (scripts/setup.sh makes both)"
fi
speakers+=(tst16 us16)

port=6666  # the server's default port, which demo/kvxapi.conf names too
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "demo: port $port is already in use; stop whatever listens there first" >&2
  exit 1
fi

export KORVEX_CONF_DIR="$root/demo"
# Engine data built in the tree (the abbreviation files).
export KORVEX_DATA_ROOT="$build/synth"
# demo/out holds what the demo writes (WAVE files and logs); the text
# voices' data are linked into demo/data from where the build and the
# set-up made them.
mkdir -p demo/out
. scripts/demo_data.sh
demo_data_link "$root" "$build" demo/data
log=demo/out/korvex.log
(cd demo && exec "$build/server/korvex" -i -p "$port") >"$log" 2>&1 &
server=$!
stop_server() {
  if kill -0 "$server" 2>/dev/null; then
    kill -TERM "$server"
    wait "$server" || true
  fi
}
trap stop_server EXIT

for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "demo: the server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done

echo "korvex listening on port $port with the modes of demo/Data"
echo "server status (kvxstat):"
"$build/tools/kvxstat/kvxstat" 127.0.0.1
echo "its voices (wavegen -list):"
"$build/tools/wavegen/wavegen" -list

silent=0
for voice in "${speakers[@]}"; do
  text=${text_of[$voice]:-$voice}
  wave=demo/out/$text.wav
  [[ $voice == engtxt16 ]] && wave=demo/out/english.wav
  rm -f "$wave" "demo/out/$voice.log"
  if "$build/tools/wavegen/wavegen" "demo/text/$text.txt" "$wave" -v "$voice" -d 0; then
    bytes=$(($(stat -c %s "$wave") - 48))
    echo "demo: $wave: $voice speaks demo/text/$text.txt ($((bytes / 32)) ms of 16 kHz speech)"
    continue
  fi
  rm -f "$wave"
  echo "demo: $voice could not speak; see demo/out/$voice.log and $log" >&2
  silent=$((silent + 1))
done
echo "stopping the server (soft exit)"
((silent == 0))
