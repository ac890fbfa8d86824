// bgra_lexbuild SOURCE.csv OUT: validates the grammatical lexicon's readable
// source and writes the lexicon file bgra loads.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cariotta/gramm/lexbuild/bgra_lexsource.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bgra_lexbuild SOURCE.csv OUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "bgra_lexbuild: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  std::string text;
  std::string error;
  if (!bgra_build_lexicon_text(source.str(), &text, &error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  const std::string temporary = std::string(argv[2]) + ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << "bgra_lexbuild: cannot write " << argv[2] << "\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
