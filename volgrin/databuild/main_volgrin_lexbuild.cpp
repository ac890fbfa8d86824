// volgrin_lexbuild: writes the Russian module's stem dictionary (d.dat,
// d.ind, s.dat) from a readable lexicon source.
//
//   volgrin_lexbuild [--fill] SOURCE_DIR LEXICON OUT_DIR
//
// LEXICON (UTF-8) holds a form or stem a line with its record type and
// data, in the format of volgrin/data/lexicon.txt; the inflexion classes
// of SOURCE_DIR (nonverb.txt, verb.txt) check the classes it names. The
// records are sorted and cut into 16,384-byte blocks with their index. A
// malformed source is refused with its line and reason, and nothing is
// written; otherwise the number of records written is printed. A source
// beyond the 80 blocks is refused, or with --fill read in priority order:
// the most of its leading groups (the lines of one stem) that fit are
// written and the records left out are reported.
#include <iostream>
#include <string>

#include "volgrin/databuild/vdb_build.h"

int main(int argc, char** argv) {
  const bool fill = argc > 1 && std::string(argv[1]) == "--fill";
  if (argc != (fill ? 5 : 4)) {
    std::cerr << "usage: volgrin_lexbuild [--fill] SOURCE_DIR LEXICON OUT_DIR\n";
    return 2;
  }
  char** args = argv + (fill ? 2 : 1);
  std::string error;
  size_t left_out = 0;
  const long records = vdb::build_lexicon_files(args[0], args[1], args[2], fill, &left_out, &error);
  if (records < 0) {
    std::cerr << "volgrin_lexbuild: " << error << "\n";
    return 1;
  }
  std::cout << "volgrin_lexbuild: " << records << " records written into " << args[2] << ", " << left_out
            << " did not fit\n";
  return 0;
}
