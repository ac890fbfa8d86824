// usvoice: writes a synthetic unit-selection voice from its text
// description.
//
//   usvoice DESCRIPTION FOLDER
//
// The exit status is 0 when every file was written, 1 otherwise (the
// reason on standard error), 2 for a bad command line.
#include <cstdio>
#include <string>

#include "tools/usvoice/writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: usvoice DESCRIPTION FOLDER\n");
    return 2;
  }
  kvx::usvoice::Description d;
  std::string error;
  if (!kvx::usvoice::read_description(argv[1], &d, &error) || !kvx::usvoice::write_voice(d, argv[2], &error)) {
    std::fprintf(stderr, "usvoice: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
