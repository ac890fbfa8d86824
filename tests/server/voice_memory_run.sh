#!/usr/bin/env bash
# The speech server's memory over many texts on one voice, run by hand (not
# part of the test suite):
#
#   tests/server/voice_memory_run.sh [build-dir] [voice] [texts]
#                                    (default build/, us16, 1000)
#
# Starts the server on the demo's configuration (tests/server/demo_server.sh)
# and sends the voice the texts one after the other, one wavegen client
# each: every other text a \proso text of 40-120 phones of the voice's
# phone set with their durations and pitches, every other one 600-900 plain
# words (us16, a voice of no language, speaks none of them). Prints the
# server's resident memory before the first text and after every 100 texts,
# the growth from the first hundred to the last, how many texts failed and
# the WAVE bytes written for each kind of text.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 2
voice=${2:-us16}
texts=${3:-1000}
wavegen=$build/tools/wavegen/wavegen
[[ -x $build/server/korvex && -x $wavegen ]] || { echo "build korvex_server and wavegen first" >&2; exit 2; }
if [[ $voice == us16 && ! -f $root/demo/voices/us16/us16.dsc ]]; then
  # As scripts/demo.sh writes it.
  [[ -x $build/tools/usvoice/usvoice ]] || { echo "build usvoice first" >&2; exit 2; }
  "$build/tools/usvoice/usvoice" "$root/tools/usvoice/voices/us16.txt" "$build/demo/voices/us16" >/dev/null || exit 2
  ln -sfn "$build/demo/voices/us16" "$root/demo/voices/us16"
fi

. "$root/tests/server/demo_server.sh"
work= pid=
trap '[[ -n $pid ]] && kill -INT "$pid" 2>/dev/null; rm -rf "$work"' EXIT
demo_server_start "$root" "$build" || exit 2

python3 - "$work/in" "$texts" <<'PY'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
phones = "a e i o u y E O p t k b d g f s S v z Z m n l r j".split()
words = "la voix dit un mot puis un autre et encore des mots sans fin".split()
rng = random.Random(71)
for n in range(count):
    if n % 2 == 0:
        entries = ["sil 100"]
        for _ in range(rng.randint(40, 120)):
            pitch = rng.randint(90, 180)
            entries.append("%s %d 0 %d %d 0" % (rng.choice(phones), pitch, rng.randint(40, 160), pitch - 10))
        text = "\\proso{" + " ".join(entries) + " sil 200}\n"
    else:
        text = " ".join(rng.choice(words) for _ in range(rng.randint(600, 900))) + ".\n"
    with open(os.path.join(folder, "%04d.txt" % n), "w") as f:
        f.write(text)
PY

sleep 1
kb() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
printf '%6s %12s\n' texts 'resident kB'
printf '%6d %12s\n' 0 "$(kb)"
failed=0 first= bytes=(0 0)
for ((n = 0; n < texts; ++n)); do
  rm -f out/last.wav
  "$wavegen" "$(printf 'in/%04d.txt' "$n")" out/last.wav -v "$voice" -d 0 >/dev/null 2>&1 || failed=$((failed + 1))
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the server ended after $n texts:"; tail -n 20 server.log; pid=; exit 1
  fi
  [[ -f out/last.wav ]] && bytes[n % 2]=$((bytes[n % 2] + $(stat -c %s out/last.wav)))
  if (((n + 1) % 100 == 0)); then
    rss=$(kb)
    first=${first:-$rss}
    printf '%6d %12s\n' $((n + 1)) "$rss"
  fi
done
if [[ -n $first ]]; then
  awk -v a="$first" -v b="$rss" 'BEGIN { printf "growth from the first 100 texts to the last: %+d kB (%+.1f%%)\n", b - a, 100 * (b - a) / a }'
fi
echo "failed texts: $failed of $texts"
echo "WAVE bytes written: ${bytes[0]} for the \\proso texts, ${bytes[1]} for the word texts"
printf 'server at the end: %s\n' "$(demo_server_usage)"
demo_server_stop
