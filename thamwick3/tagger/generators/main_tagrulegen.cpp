// tagrulegen: writes the English tagger's rule tables from their readable
// lists.
//   tagrulegen lexical_rules.txt suffix_guesses.txt context_rules.txt out_dir
// writes tag_lexical_rules.inc, tag_suffix_guesses.inc and
// tag_context_rules.inc into out_dir (a file is only touched when its
// content changes). Exit status 1 with a message when a list is refused.
#include <cstdio>
#include <iostream>
#include <string>

#include "thamwick3/tagger/generators/genfiles.h"
#include "thamwick3/tagger/generators/tagrulegen.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: tagrulegen lexical_rules.txt suffix_guesses.txt context_rules.txt out_dir\n";
    return 2;
  }
  return genfiles::generate("tagrulegen",
                            {{argv[1], tagrulegen::lexical_rows, "tag_lexical_rules.inc"},
                             {argv[2], tagrulegen::suffix_rows, "tag_suffix_guesses.inc"},
                             {argv[3], tagrulegen::context_rows, "tag_context_rules.inc"}},
                            argv[4]);
}
