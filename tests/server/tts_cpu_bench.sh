#!/usr/bin/env bash
# Whole-process text-to-speech CPU against the espeak-ng program, run by hand
# (not part of the test suite):
#
#   tests/server/tts_cpu_bench.sh [build-dir] [rounds] [voice...]
#                 (default build/, 3 rounds, every demo text voice)
#
# Starts the server on the demo's configuration without pacing
# (tests/server/demo_server.sh) and has each text voice speak its language's
# benchmark text (the project's own, tests/<module>/data/*_bench.txt, a few
# minutes of speech each; the short Italian one four times) into a WAVE
# file with wavegen. The CPU counted is the server's (user + system, from
# /proc, over the text: channel open, synthesis, close) plus wavegen's; one
# channel per text, as wavegen opens it, so each text pays the loading of
# its voice's data ("open": the server's CPU for the text's first four
# words alone). The espeak-ng program speaks the same text into a WAVE file
# (espeak-ng -w); its user + system CPU is the yardstick. Prints per voice
# the median of the rounds, the seconds of speech each wrote, the ratio
# korvex / espeak-ng, and the ratio without the open.
# espeak-ng is only timed here: nothing of korvex uses it. Without it (the
# Debian package espeak-ng) the bench says so and stops.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 2
rounds=${2:-3}
shift $(($# > 2 ? 2 : $#))
wavegen=$build/tools/wavegen/wavegen
[[ -x $build/server/korvex && -x $wavegen ]] || { echo "build korvex_server and wavegen first" >&2; exit 2; }
if ! command -v espeak-ng >/dev/null; then
  echo "tts_cpu_bench: espeak-ng is not installed (apt-get install espeak-ng); nothing to compare with" >&2
  exit 0
fi

# voice, benchmark text, times it is read in a row (the Italian one is
# short), its 8-bit coding for the server, espeak-ng's voice.
table="itatxt16 arnello/prosodia/data/testo_bench.txt 4 CP1252 it
engtxt16 thamwick3/data/english_bench.txt 1 CP1252 en
estxt16 sierrano/data/texto_bench.txt 1 CP1252 es
fratxt16 seilune/data/texte_bench.txt 1 CP1252 fr
detxt16 zadedarar/data/text_bench.txt 1 CP1252 de
nltxt16 lowmarsh/data/tekst_bench.txt 1 CP1252 nl
bptxt16 cariotta/data/texto_bench.txt 1 CP1252 pt-br
pltxt16 vistrel/data/tekst_bench.txt 1 ISO-8859-2 pl
rustxt16 volgrin/data/tekst_bench.txt 1 CP1251 ru"
wanted=" $* "

. "$root/tests/server/demo_server.sh"
work= pid=
trap '[[ -n $pid ]] && kill -INT "$pid" 2>/dev/null; rm -rf "$work"' EXIT
demo_server_start "$root" "$build" || exit 2

hz=$(getconf CLK_TCK)
# The server's user + system CPU so far, in clock ticks.
server_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# User + system CPU of a command, in seconds (its output discarded).
command_cpu() {
  local TIMEFORMAT='%3U %3S' t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1) || return 1
  awk '{printf "%.3f", $1 + $2}' <<<"$t"
}
# Seconds of 16-bit mono speech in a WAVE file (its header left out).
wave_seconds() {
  python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); print("%.0f" % (w.getnframes() / w.getframerate()))' "$1" \
    2>/dev/null || echo "?"
}
# Speaks text file $1 into $2 on $voice; prints the server's CPU seconds
# over it, or with $3 set wavegen's (the server's then in server.cpu).
server_cpu() {
  local before c
  before=$(server_ticks)
  c=$(command_cpu timeout 600 "$wavegen" "$1" "$2" -v "$voice" -d 0) || return 1
  sleep 0.2  # the channel's close
  awk -v a="$before" -v b="$(server_ticks)" -v hz="$hz" 'BEGIN {printf "%.3f", (b - a) / hz}' >server.cpu
  if [[ -n ${3:-} ]]; then echo "$c"; else cat server.cpu; fi
}
median() { sort -g | awk '{v[NR] = $1} END {print NR ? v[int((NR + 1) / 2)] : "?"}'; }

printf '%-9s %8s %7s %7s %7s %11s %8s %7s %7s\n' voice 'korvex s' server client open 'speech s' 'espeak s' ratio \
  'no open'
while read -r voice text times coding espeak_voice; do
  [[ $wanted == "  " || $wanted == *" $voice "* ]] || continue
  for ((n = 0; n < times; ++n)); do cat "$root/tests/$text"; done >"in/$voice.utf8"
  iconv -f UTF-8 -t "$coding//TRANSLIT" "in/$voice.utf8" >"in/$voice.txt" 2>/dev/null || {
    echo "$voice: the text does not convert to $coding"; continue; }
  # The open: the text's first four words as a sentence of their own (the
  # English engine waits for more of a text whose last sentence has no end).
  head -n 1 "in/$voice.txt" | awk '{print $1, $2, $3, $4 "."}' >"in/$voice.line"
  korvex=() server=() client=() open=() espeak=()
  for ((r = 0; r < rounds; ++r)); do
    rm -f "out/$voice.wav"
    s=$(server_cpu "in/$voice.line" "out/$voice.wav") || break
    open+=("$s")
    c=$(server_cpu "in/$voice.txt" "out/$voice.wav" client) || break
    s=$(cat server.cpu)
    server+=("$s") client+=("$c")
    korvex+=("$(awk -v s="$s" -v c="$c" 'BEGIN {printf "%.3f", s + c}')")
    espeak+=("$(command_cpu espeak-ng -v "$espeak_voice" -f "in/$voice.utf8" -w out/espeak.wav)")
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the server ended during $voice:"; tail -n 20 server.log; pid=; exit 1
  fi
  if ((${#korvex[@]} < rounds)); then
    echo "$voice: did not speak (its voice or data is not set up; see $work/server.log)"
    continue
  fi
  k=$(printf '%s\n' "${korvex[@]}" | median) e=$(printf '%s\n' "${espeak[@]}" | median)
  o=$(printf '%s\n' "${open[@]}" | median)
  printf '%-9s %8s %7s %7s %7s %5s/%-5s %8s %7s %7s\n' "$voice" "$k" \
    "$(printf '%s\n' "${server[@]}" | median)" "$(printf '%s\n' "${client[@]}" | median)" "$o" \
    "$(wave_seconds "out/$voice.wav")" "$(wave_seconds out/espeak.wav)" "$e" \
    "$(awk -v k="$k" -v e="$e" 'BEGIN {printf "%.3fx", (e > 0 ? k / e : 0)}')" \
    "$(awk -v k="$k" -v o="$o" -v e="$e" 'BEGIN {printf "%.3fx", (e > 0 ? (k - o) / e : 0)}')"
done <<<"$table"
demo_server_stop >/dev/null
