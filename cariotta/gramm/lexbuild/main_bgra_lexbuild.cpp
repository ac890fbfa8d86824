// bgra_lexbuild SOURCE.csv OUT: checks the grammatical lexicon's readable
// source and writes the lexicon file bgra loads.
// bgra_lexbuild --seed WORDLIST SOURCE.csv OUT: the same with the words of
// the list that are regular inflected forms of the source's lemmas (see
// bgra_seed.h).
// bgra_lexbuild --genders SOURCE.csv OUT.cpp HEADER: checks the source and
// writes the pre-processor's table of the nouns' genders (see
// bgra_lexsource.h), a C++ source that includes HEADER.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cariotta/gramm/lexbuild/bgra_lexsource.h"
#include "cariotta/gramm/lexbuild/bgra_seed.h"
#include "global/lib_ucs/lexsource.h"

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--seed") == 0) {
    std::ifstream list(argv[2], std::ios::binary);
    if (!list) {
      std::cerr << "bgra_lexbuild: cannot read " << argv[2] << "\n";
      return 1;
    }
    std::stringstream text;
    text << list.rdbuf();
    const std::string word_list = text.str();
    char* args[] = {argv[0], argv[3], argv[4]};
    return lexsource::build_main(3, args, "bgra_lexbuild",
                                 [&word_list](const std::string& source, std::string* out, std::string* error) {
                                   int seeded = 0;
                                   if (!bgra_build_seeded_text(source, word_list, out, error, &seeded)) return false;
                                   std::cout << "bgra_lexbuild: " << seeded << " words added from the word list\n";
                                   return true;
                                 });
  }
  if (argc == 5 && std::strcmp(argv[1], "--genders") == 0) {
    const std::string header = argv[4];
    char* args[] = {argv[0], argv[2], argv[3]};
    return lexsource::build_main(3, args, "bgra_lexbuild",
                                 [&header](const std::string& source, std::string* out, std::string* error) {
                                   return bgra_build_gender_table_text(source, header, out, error);
                                 });
  }
  return lexsource::build_main(argc, argv, "bgra_lexbuild", bgra_build_lexicon_text);
}
