#!/usr/bin/env bash
# Set-up of the English transcriber's data, beside the lexicon that
# scripts/lexicon.sh builds (it calls this script at its end):
#   - when the converted lexicon's word source is there, learns rules from
#     its training words (tools/xsclearn: trans_rules_learned.txt, a few
#     minutes); the next build's rule file takes them too;
#   - writes the letter-to-sound rule file trans_rules from its readable
#     source (thamwick3/transcriber/data/trans_rules.txt) and the learned
#     rules;
#   - when the converted lexicon's word source is there, derives stress
#     patterns from it (stress_patterns_derived.csv); the next build compiles
#     them into the transcriber's stress table.
# Both go into the data root's english/data (out/synth/english/data, or
# $KORVEX_DATA_ROOT/english/data) and are git-ignored.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${KORVEX_BUILD_DIR:-$root/build}
data_root=${KORVEX_DATA_ROOT:-$root/out/synth}
out=$data_root/english/data
generators=$build/thamwick3/transcriber/generators

if [[ -z ${KORVEX_SETUP_PREBUILT:-} ]]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target xscrulegen xsc_stressgen xsclearn | { grep -v "^ninja: no work to do" || true; }
fi
mkdir -p "$out"
rules=$root/thamwick3/transcriber/data/trans_rules.txt
if [[ -f "$out/lexicon_source.txt" ]]; then
  "$build/tools/xsclearn/xsclearn" "$rules" "$out/lexicon_source.txt" "$out/trans_rules_learned.txt"
else
  rm -f "$out/trans_rules_learned.txt"
fi
"$generators/xscrulegen" --learned "$out/trans_rules_learned.txt" "$rules" "$out/trans_rules"

if [[ -f "$out/lexicon_source.txt" ]]; then
  "$generators/xsc_stressgen" "$out/lexicon_source.txt" "$out/stress_patterns_derived.csv"
  echo "transcriber.sh: derived stress patterns in $out; the next build compiles them in"
else
  echo "transcriber.sh: no lexicon source in $out (scripts/lexicon.sh makes it); no stress patterns derived"
fi
