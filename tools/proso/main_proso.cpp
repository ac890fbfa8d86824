// proso: turns phone strings into \proso texts (proso.h).
//
//   proso [-l LANGUAGE] [-f START:END] [-p MS] [-d PERCENT] [FILE]
//
// LANGUAGE is the voice's language as the voice table writes it (en, it,
// en.USA, unk ...; default unk), START:END the F0 in Hz at the start and
// the end of each stretch between pauses (default 120:85), MS the pause
// "_" (default 250), PERCENT the phone durations (10 to 1000, default
// 100). Reads FILE (default standard input): one phrase
// group a line, "//" starts a comment; writes one \proso block a line.
// Exit status 0, 1 for an unknown label, 2 for a bad command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "global/appl/vox.h"
#include "tools/proso/proso.h"

namespace {

constexpr const char* kUsage = "usage: proso [-l LANGUAGE] [-f START:END] [-p MS] [-d PERCENT] [FILE]\n";

int usage(const std::string& problem) {
  std::fprintf(stderr, "proso: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

bool in_range(const std::string& text, int low, int high, int* out) {
  try {
    size_t used = 0;
    *out = std::stoi(text, &used);
    return used == text.size() && *out >= low && *out <= high;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  kvx::proso::ProsoOptions options;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-l" || arg == "-f" || arg == "-p" || arg == "-d") {
      if (i + 1 >= argc) return usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "-l") {
        options.language = vox_language_code(value.c_str());
        if (options.language < 0) return usage("unknown language " + value);
      } else if (arg == "-f") {
        const size_t colon = value.find(':');
        if (colon == std::string::npos || !in_range(value.substr(0, colon), 50, 400, &options.f0_start) ||
            !in_range(value.substr(colon + 1), 50, 400, &options.f0_end))
          return usage("-f is START:END, each 50 to 400 Hz");
      } else if (arg == "-d") {
        if (!in_range(value, 10, 1000, &options.duration_percent)) return usage("-d is 10 to 1000 %");
      } else if (!in_range(value, 1, 10000, &options.pause_ms)) {
        return usage("-p is 1 to 10000 ms");
      }
    } else if (!arg.empty() && arg[0] == '-') {
      return usage("unknown option " + arg);
    } else if (file.empty()) {
      file = arg;
    } else {
      return usage("one FILE at most");
    }
  }
  std::ifstream in_file;
  if (!file.empty()) {
    in_file.open(file);
    if (!in_file) return usage("cannot read " + file);
  }
  std::istream& in = file.empty() ? std::cin : in_file;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = line.substr(0, line.find("//"));
    std::string text;
    std::string error;
    if (!kvx::proso::proso_line(line, options, &text, &error)) {
      std::fprintf(stderr, "proso: line %d: %s\n", number, error.c_str());
      return 1;
    }
    if (!text.empty()) std::printf("%s\n", text.c_str());
  }
  return 0;
}
