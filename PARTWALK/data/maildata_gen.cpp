// Build step of the shipped mail data: turns a readable UTF-8 source into
// the 8-bit data file the library loads.
//   maildata_gen latin1|latin2 SOURCE OUTPUT
// Lines that start with "##" are notes of the source and are left out; every
// other line is converted character by character (a character the coding
// lacks is an error).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "PARTWALK/data/latin.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "latin1") != 0 && std::strcmp(argv[1], "latin2") != 0)) {
    std::fprintf(stderr, "usage: maildata_gen latin1|latin2 SOURCE OUTPUT\n");
    return 2;
  }
  const MailCoding coding = std::strcmp(argv[1], "latin2") == 0 ? MailCoding::kLatin2 : MailCoding::kLatin1;
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "maildata_gen: cannot read %s\n", argv[2]);
    return 1;
  }
  std::ostringstream converted;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.rfind("##", 0) == 0) continue;
    std::string bytes;
    if (!utf8_to_latin(line, coding, bytes)) {
      std::fprintf(stderr, "%s:%d: not %s text\n", argv[2], number, argv[1]);
      return 1;
    }
    converted << bytes << '\n';
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << converted.str();
  if (!out) {
    std::fprintf(stderr, "maildata_gen: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
