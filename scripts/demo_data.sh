# The engine data the demo's text voices read from the folder out/ beside
# the configuration (demo/rsrc.dsc names them there); sourced by
# scripts/demo.sh and tests/server/demo_server.sh:
#
#   demo_data_place ROOT BUILD OUT
#
# copies into OUT the data the build made (the Italian tagger's lexicon, the
# Polish dictionaries, the Dutch lexicon image, the German morphology, the
# Brazilian Portuguese lexicon and prosody data, the Russian data set and
# the French table files), the set-up's versions where it made them.
demo_data_place() {
  local root=$1 build=$2 out=$3 f
  mkdir -p "$out/volgrin"
  # The Italian tagger's lexicon and the Polish transcriber's dictionaries.
  cp "$build/arnello/etichettatore/fw.dat" "$build/vistrel/pphon/php_dict.dat" "$build/vistrel/pphon/php_dips.dat" \
    "$out/"
  # The Dutch lexicon image: the one the set-up seeded when it made it, the
  # build's sample otherwise.
  if [[ -f $root/out/synth/dutch/g2p_lexicons.img ]]; then
    cp "$root/out/synth/dutch/g2p_lexicons.img" "$out/"
  else
    cp "$build/lowmarsh/dg2p/lexicons/g2p_lexicons.img" "$out/"
  fi
  # The German morphology files.
  for f in gtwol.lex gtwol.gram ptwol0.lex ptwol0.gram ptwol1.lex ptwol1.gram funclex.lex morphlex.lex proplex.lex \
    cluslex.lex wordgram.gram; do
    cp "$build/synth/german/morph/$f" "$out/"
  done
  # The Brazilian Portuguese lexicon and prosody data.
  cp "$build/cariotta/gramm/lexico" "$out/"
  for f in fonemas f0 sinapses prospedr prospedr_f; do cp "$build/cariotta/prosod/$f" "$out/"; done
  # The Russian data set: the set-up's (scripts/russian.sh) when it made
  # one, else the build's.
  if [[ -f $root/out/synth/volgrin/d.dat ]]; then
    cp "$root"/out/synth/volgrin/* "$out/volgrin/"
  else
    cp "$build/synth/russian/volgrin/"* "$out/volgrin/"
  fi
  rm -f "$out/volgrin/rsrc.dsc"
  # The French analysis's table files (both table sets): the set-up's
  # (scripts/french.sh: FreeDict's words after the checked-in lexicon) when
  # it made them, else the build's.
  if [[ -f $root/out/synth/french/data/.stamp ]]; then
    cp "$root"/out/synth/french/data/*.rdm "$out/"
  else
    cp "$build"/synth/french/data/*.rdm "$out/"
  fi
}
