// g2p_rulec rules.txt out.cpp: compiles the grapheme-to-phoneme rule
// source into the C++ definition of g2p_dutch_rules (see g2p_rulec.h).
// Exits with status 1 and the refused line's message.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/g2p_rulec/g2p_rulec.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: g2p_rulec rules.txt out.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "g2p_rulec: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  CompiledRuleBase base;
  std::string error;
  if (!g2p_compile(source.str(), &base, &error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << g2p_emit_cpp(base);
  return out ? 0 : 1;
}
