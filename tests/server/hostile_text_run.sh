#!/usr/bin/env bash
# Hostile client text against every demo voice, run by hand (not part of the
# test suite):
#
#   tests/server/hostile_text_run.sh [build-dir]      (default build/)
#
# Starts the speech server on the demo's configuration (as scripts/demo.sh
# does; the set-up's voices must exist under demo/voices) on a free port in
# a scratch copy of demo/, keeps one tst16 channel speaking all the time,
# and sends each voice, one wavegen client at a time: thousands of
# item-making commands, thousands of one-word lines, \raw items of the
# commands' kinds, \vox names the channel does not serve, and 1 MB of random
# bytes (no NUL among them). The channels are not paced. Each input ends within 60 s or counts as not done (the client is
# then killed, as a client that gives up would be). Prints per voice and
# input: done or not and the seconds taken; per voice the server's threads
# and resident memory after its inputs; at the end whether the soft exit
# (SIGTERM) completed.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 2
server=$build/server/korvex
wavegen=$build/tools/wavegen/wavegen
[[ -x $server && -x $wavegen ]] || { echo "build korvex_server and wavegen first" >&2; exit 2; }

. "$root/tests/server/demo_server.sh"
work= speaker_loop= pid=
trap '[[ -n $work ]] && touch "$work/stop"; [[ -n $pid ]] && kill -INT "$pid" 2>/dev/null; [[ -n $speaker_loop ]] && wait "$speaker_loop"; rm -rf "$work"' EXIT
demo_server_start "$root" "$build" || exit 2

python3 - "$work/in" <<'EOF'
import os, sys
d = sys.argv[1]
def write(name, data):
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)
write("commands", b"\\notif{1}" * 2825 + b" un deux trois.\n")
write("pitch", b"\\pitch{0}" * 2825 + b" un deux trois.\n")
write("lines", b"mot\n" * 3000)
kinds = [10, 43, 105, 100, 124, 78, 4, 18, 3, 40, 79, 55, 961, 962, 963, 969]
write("raw", b"".join(b"\\raw{%d, 1, 00} ciao " % k for k in kinds) + b"ciao.\n")
write("vox", b"\\vox{} ciao. \\vox{kal16} ciao. \\vox{nobody} ciao.\n")
# A text ends at its first NUL byte: the random bytes hold none.
write("random", bytes(b or 0x20 for b in os.urandom(1 << 20)))
EOF


# One channel that keeps speaking while the others are attacked.
long=$work/in/long.txt
for _ in $(seq 20); do cat "$root/demo/text/tst16.txt"; done >"$long"
(while [[ ! -f stop ]]; do "$wavegen" "$long" out/speaker.wav -v tst16 -d 0 >/dev/null 2>&1; done) &
speaker_loop=$!

voices=()
for v in tst16 us16 kal16 ita16 itatxt16 pltxt16 estxt16 engtxt16; do
  case $v in
    us16) [[ -f voices/us16/us16.dsc || -f us16.dsc ]] || { echo "$v: not set up, skipped"; continue; } ;;
    tst16|kal16|ita16) [[ -f voices/$v/$v.dsc ]] || { echo "$v: not set up, skipped"; continue; } ;;
    pltxt16) [[ -f voices/pol16/pol16.dsc ]] || { echo "$v: pol16 not set up, skipped"; continue; } ;;
    estxt16) [[ -f voices/spa16/spa16.dsc ]] || { echo "$v: spa16 not set up, skipped"; continue; } ;;
    *) [[ -f voices/ita16/ita16.dsc || $v == engtxt16 ]] || { echo "$v: not set up, skipped"; continue; } ;;
  esac
  voices+=("$v")
done

printf '%-9s %-9s %-5s %7s\n' voice input done seconds
for v in "${voices[@]}"; do
  for input in commands pitch lines raw vox random; do
    start=$(date +%s%N)
    if timeout -s KILL 60 "$wavegen" "in/$input" "out/$v-$input.wav" -v "$v" -d 0 >/dev/null 2>&1; then done=yes; else done=no; fi
    ms=$((($(date +%s%N) - start) / 1000000))
    printf '%-9s %-9s %-5s %4d.%03d\n' "$v" "$input" "$done" $((ms / 1000)) $((ms % 1000))
  done
  sleep 2
  printf '%-9s server %s\n' "$v" "$(demo_server_usage)"
done

touch stop
wait "$speaker_loop"
speaker_loop=
sleep 2
printf 'after the speaking channel left: %s\n' "$(demo_server_usage)"
demo_server_stop
