# Starts the speech server on the demo's configuration for the by-hand
# server runs (hostile_text_run.sh, voice_memory_run.sh, tts_cpu_bench.sh);
# source it, then
#
#   demo_server_start ROOT BUILD
#
# copies demo/ into a scratch folder ($work, with in/ and out/), switches
# pacing off, picks a free port ($port), exports KORVEX_CONF_DIR and
# KORVEX_DATA_ROOT as scripts/demo.sh does, changes into $work and starts
# the server there ($pid, log in $work/server.log). demo_server_usage
# prints its threads and resident memory; demo_server_stop ends it
# (SIGTERM) and says whether the soft exit completed. The caller removes
# $work.
demo_server_start() {
  local root=$1 build=$2 english_data f
  work=$(mktemp -d)
  cp "$root"/demo/*.dsc "$root"/demo/*.rgl "$work"/
  # The resource file names the English lexicon from demo/ (../out/synth).
  sed -i "s|\.\./out/synth/|$root/out/synth/|" "$work/rsrc.dsc"
  cp -r "$root/demo/Data" "$work/"
  ln -s "$root/demo/voices" "$work/voices"
  mkdir -p "$work/out" "$work/in"
  # The text voices' data, linked as scripts/demo.sh links them (what the
  # build has not made is left out: those voices do not speak).
  . "$root/scripts/demo_data.sh"
  demo_data_link "$root" "$build" "$work/data"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  sed "s/^Port=.*/Port=$port/" "$root/demo/kvxapi.conf" >"$work/kvxapi.conf"
  # No pacing: every input runs as fast as the engine goes.
  sed 's/^Capacity=.*/Capacity=999/' "$root/demo/korvex.conf" >"$work/korvex.conf"
  # The English engine finds the lexicon's model files in the data root, as
  # scripts/demo.sh sets them up.
  english_data=$root/out/synth/english/data
  if [[ -f $english_data/lexicon_range.all ]]; then
    mkdir -p "$build/synth/english/data"
    [[ -f $english_data/trans_rules ]] || cp "$build/synth/english/data/trans_rules" "$english_data/" 2>/dev/null
    for f in total.all adr_fin_groupe.all offset_fin_grp.all; do ln -sfn "$english_data/$f" "$build/synth/english/data/$f"; done
  fi
  export KORVEX_CONF_DIR=$work KORVEX_DATA_ROOT=$build/synth

  cd "$work" || return 2
  "$build/server/korvex" -i -p "$port" >server.log 2>&1 &
  pid=$!
  for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
}

demo_server_usage() {
  printf 'threads %s, resident %s' "$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")" \
    "$(awk '/^VmRSS:/ {print $2 " " $3}' "/proc/$pid/status")"
}

demo_server_stop() {
  kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "soft exit: not complete after 5 s"; else echo "soft exit: complete"; pid=; fi
}
