// nlprulegen: writes the English parser's tables from their readable
// sources.
//   nlprulegen rebracket_rules.txt label_rules.txt out_dir
// writes nlp_rebracket_rules.inc and nlp_label_tables.inc into out_dir (a
// file is only touched when its content changes). Exit status 1 with a
// message when a source is refused.
#include <iostream>
#include <string>

#include "thamwick3/tagger/generators/genfiles.h"
#include "thamwick3/parser/generators/nlprulegen.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: nlprulegen rebracket_rules.txt label_rules.txt out_dir\n";
    return 2;
  }
  return genfiles::generate("nlprulegen",
                            {{argv[1], nlprulegen::rebracket_rows, "nlp_rebracket_rules.inc"},
                             {argv[2], nlprulegen::label_tables, "nlp_label_tables.inc"}},
                            argv[3]);
}
