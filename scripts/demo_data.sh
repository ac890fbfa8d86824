# The engine data the demo's text voices read, found where the build or the
# set-up made them; sourced by scripts/demo.sh, tests/server/demo_server.sh
# and the server's voice bench:
#
#   demo_data_link ROOT BUILD DIR
#
# makes DIR (demo/data for the demo; demo/rsrc.dsc names the files there,
# relative to the folder the server runs in) hold symbolic links to the
# data files: the Italian tagger's lexicon, the Polish dictionaries, the
# Dutch lexicon image, the German morphology, the Brazilian Portuguese
# lexicon and prosody data, the Russian data set and the French table
# files, the set-up's versions (under ROOT/out/synth) where it made them,
# else the build's. Nothing is copied: a rebuild or a new set-up is seen at
# the next start. A file the build has not made is left out (the voices that
# need it do not open).
demo_data_link() {
  local root build dir=$3 f
  root=$(cd "$1" && pwd) build=$(cd "$2" && pwd) || return 1
  rm -rf "$dir"
  mkdir -p "$dir/volgrin"
  _demo_link() {
    local file=$1 into=$2
    [[ -e $file ]] && ln -s "$file" "$into/"
    return 0
  }
  # The Italian tagger's lexicon and the Polish transcriber's dictionaries.
  for f in arnello/etichettatore/fw.dat vistrel/pphon/php_dict.dat vistrel/pphon/php_dips.dat; do
    _demo_link "$build/$f" "$dir"
  done
  # The Dutch lexicon image: the one the set-up seeded when it made it, the
  # build's otherwise.
  if [[ -f $root/out/synth/dutch/g2p_lexicons.img ]]; then
    _demo_link "$root/out/synth/dutch/g2p_lexicons.img" "$dir"
  else
    _demo_link "$build/lowmarsh/dg2p/lexicons/g2p_lexicons.img" "$dir"
  fi
  # The German morphology files.
  for f in gtwol.lex gtwol.gram ptwol0.lex ptwol0.gram ptwol1.lex ptwol1.gram funclex.lex morphlex.lex proplex.lex \
    cluslex.lex wordgram.gram; do
    _demo_link "$build/synth/german/morph/$f" "$dir"
  done
  # The Brazilian Portuguese lexicon and prosody data.
  _demo_link "$build/cariotta/gramm/lexico" "$dir"
  for f in fonemas f0 sinapses prospedr prospedr_f; do _demo_link "$build/cariotta/prosod/$f" "$dir"; done
  # The Russian data set: the set-up's (scripts/russian.sh) when it made
  # one, else the build's; not its resource file, which names its own folder.
  local russian=$build/synth/russian/volgrin
  [[ -f $root/out/synth/volgrin/d.dat ]] && russian=$root/out/synth/volgrin
  for f in "$russian"/*; do
    [[ $(basename "$f") == rsrc.dsc ]] || _demo_link "$f" "$dir/volgrin"
  done
  # The French analysis's table files (both table sets): the set-up's
  # (scripts/french.sh: FreeDict's words after the checked-in lexicon) when
  # it made them, else the build's.
  local french=$build/synth/french/data
  [[ -f $root/out/synth/french/data/.stamp ]] && french=$root/out/synth/french/data
  for f in "$french"/*.rdm; do _demo_link "$f" "$dir"; done
  unset -f _demo_link
}
