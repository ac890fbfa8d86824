// ipho_rulegen gp|st LIST OUT.l: checks a rule list of the Italian
// transcriber and writes its flex scanner; a bad list is refused (status
// 1, the line and the reason on standard error) and nothing is written.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "arnello/fonetisore/rulegen/ipho_rulegen.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "gp" && std::string(argv[1]) != "st")) {
    std::cerr << "usage: ipho_rulegen gp|st LIST OUT.l\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << argv[2] << ": cannot read\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const RulegenResult r = std::string(argv[1]) == "gp" ? gp_rulegen(text.str()) : st_rulegen(text.str());
  if (!r.ok) {
    std::cerr << argv[2] << ": " << r.error << "\n";
    return 1;
  }
  const std::string out = argv[3];
  {
    std::ofstream file(out + ".new", std::ios::binary);
    file << r.scanner;
    if (!file) {
      std::cerr << out << ": cannot write\n";
      return 1;
    }
  }
  if (std::rename((out + ".new").c_str(), out.c_str()) != 0) {
    std::cerr << out << ": cannot write\n";
    return 1;
  }
  return 0;
}
