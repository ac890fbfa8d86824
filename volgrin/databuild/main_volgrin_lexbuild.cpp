// volgrin_lexbuild: writes the Russian module's stem dictionary (d.dat,
// d.ind, s.dat) from a readable lexicon source.
//
//   volgrin_lexbuild SOURCE_DIR LEXICON OUT_DIR
//
// LEXICON (UTF-8) holds a form or stem a line with its record type and
// data, in the format of volgrin/data/lexicon.txt; the inflexion classes
// of SOURCE_DIR (nonverb.txt, verb.txt) check the classes it names. The
// records are sorted and cut into 16,384-byte blocks with their index. A
// malformed source is refused with its line and reason, and nothing is
// written; otherwise the number of records written is printed.
#include <iostream>

#include "volgrin/databuild/vdb_build.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: volgrin_lexbuild SOURCE_DIR LEXICON OUT_DIR\n";
    return 2;
  }
  std::string error;
  const long records = vdb::build_lexicon_files(argv[1], argv[2], argv[3], &error);
  if (records < 0) {
    std::cerr << "volgrin_lexbuild: " << error << "\n";
    return 1;
  }
  std::cout << "volgrin_lexbuild: " << records << " records written into " << argv[3] << "\n";
  return 0;
}
