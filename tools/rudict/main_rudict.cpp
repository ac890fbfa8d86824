// rudict: converts festvox-ru's stress dictionary into the Russian lexicon
// source of the set-up (see rudict.h).
//
//   rudict DICT AUTHORED_LEXICON OUT
//
// OUT receives the authored lexicon's lines first, then the converted
// forms in priority order (volgrin_lexbuild --fill keeps what fits); the
// forms the authored lexicon gives, as full forms or through the classes
// of its stems (the inflexion sources beside it), are left out. The
// counts and the reports (lines not read, fix_yo misses, disagreements
// with the authored full forms) go to the standard error.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "tools/rudict/rudict.h"
#include "volgrin/databuild/vdb_build.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: rudict DICT AUTHORED_LEXICON OUT\n";
    return 2;
  }
  std::ifstream dictionary(argv[1]);
  std::ifstream authored(argv[2]);
  if (!dictionary || !authored) {
    std::cerr << "rudict: cannot read " << (!dictionary ? argv[1] : argv[2]) << "\n";
    return 1;
  }
  const std::map<std::string, int> forms = rudict::authored_forms(authored);
  std::set<std::string> paradigm;
  try {
    const std::filesystem::path lexicon(argv[2]);
    for (const std::string& form :
         vdb::paradigm_forms(lexicon.has_parent_path() ? lexicon.parent_path().string() : ".", argv[2])) {
      paradigm.insert(form);
    }
  } catch (const vdb::Refusal& refusal) {
    std::cerr << "rudict: " << refusal.what() << "\n";
    return 1;
  }
  const rudict::Conversion c = rudict::convert(dictionary, forms, paradigm);
  std::ofstream out(argv[3], std::ios::trunc);
  authored.clear();
  authored.seekg(0);
  out << authored.rdbuf();
  out << "# festvox-ru's stress dictionary (msu_ru_nsh_dict.scm), converted and\n"
         "# selected by korvex's rudict: the forms the default stress misses.\n";
  for (const std::string& line : c.lines) out << line << "\n";
  if (!out) {
    std::cerr << "rudict: cannot write " << argv[3] << "\n";
    return 1;
  }
  for (const std::string& report : c.reports) std::cerr << "rudict: " << report << "\n";
  std::cerr << "rudict: " << c.read << " readings read, " << c.kept << " written, " << c.default_right
            << " left to the default stress, " << c.authored << " given by the authored lexicon\n";
  return 0;
}
