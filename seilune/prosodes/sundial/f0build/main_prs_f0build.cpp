// prs_f0build FEMALE.csv MALE.csv OUT.cpp: checks prosodial's F0 target
// sources and writes them as the constant tables of the module.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "seilune/prosodes/sundial/f0build/prs_f0source.h"

namespace {

// Builds the F0 tables in one run: each CSV is read whole, parsed and checked for its sex, and
// only when both pass is the C++ source written. Errors go to stderr.
bool read(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

bool parse(const char* path, prs_f0::Sex sex, prs_f0::Table* table) {
  std::string text, error;
  if (!read(path, &text)) {
    std::fprintf(stderr, "prs_f0build: cannot read %s\n", path);
    return false;
  }
  if (!prs_f0::Parse(text, sex, table, &error)) {
    std::fprintf(stderr, "prs_f0build: %s: %s\n", path, error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: prs_f0build FEMALE.csv MALE.csv OUT.cpp\n");
    return 2;
  }
  prs_f0::Table female, male;
  // Both sources are checked before the output is opened, so a bad CSV leaves an existing OUT.cpp
  // untouched.
  if (!parse(argv[1], prs_f0::Sex::female, &female) || !parse(argv[2], prs_f0::Sex::male, &male)) return 1;
  std::ofstream out(argv[3], std::ios::binary);
  out << prs_f0::Cpp(female, male, "f0_target_female", "f0_target_male");
  // A failed open or write shows in the stream state and gives exit code 1; wrong usage gives 2.
  return out ? 0 : 1;
}
