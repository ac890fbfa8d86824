/*
 * Turns the command line into ServerOptions and prints the usage and version texts. ParseOptions
 * walks the arguments once from left to right and stores each option as it meets it, so a later
 * valid -p or -d replaces an earlier one. A malformed number does not end the parse: the port
 * keeps its value and the delay becomes the minimum.
 */
#include "server/serveroptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "server/version.h"

namespace {

// A decimal argument; false when it is not a whole number in int range.
bool ParseDecimal(const char* text, long* value) {
  // strtol reports overflow through errno and does not clear it on success, so an old error would
  // look like a new one.
  errno = 0;
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  // An empty argument leaves end at text, and "80x" leaves it at the x; both are refused.
  return errno == 0 && end != text && *end == '\0';
}

}  // namespace

void PrintUsage(FILE* out) {
  std::fputs("Usage: korvex [option] \n", out);
  std::fputs("\t-p port\tlisten on this port\n", out);
  std::fputs("\t-i\tnot display interface\n", out);
  std::fputs("\t-h\tdisplay this help and exit\n", out);
  std::fputs("\t-d delay\tset auto refresh delay (in ms, default is 1000)\n", out);
  std::fputs("\t-ulrtp | -b\tSet realtime rate control to batch mode (for V2.Xx emulation)\n", out);
  std::fputs("\t-v\tdisplay version information and exit\n", out);
}

void PrintVersion(FILE* out) {
  std::fprintf(out, "About: %s\n", kvx::version::kProductName);
  std::fprintf(out, "Version: %s\n", kvx::version::kVersion);
  std::fprintf(out, "build date: %s : %s\n", kvx::version::kBuildDate, kvx::version::kBuildTime);
}

int ParseOptions(ServerOptions& options, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    }
    if (std::strcmp(arg, "-p") == 0 || std::strcmp(arg, "-d") == 0) {
      if (i + 1 >= argc) return 0;
      long value = 0;
      // The next argument is taken as the value whatever it looks like, so "-d -i" leaves the
      // console on.
      const bool number = ParseDecimal(argv[++i], &value);
      if (arg[1] == 'p') {
        if (number && value > 0 && value <= 65535) options.port = static_cast<int>(value);
      } else if (number) {
        // Clamped while still a long, so the cast cannot overflow: 50 gives 200, 1500 stays,
        // 5000000 gives 3600000.
        options.refreshDelayMs =
            value <= ServerOptions::kMinDelayMs ? ServerOptions::kMinDelayMs : static_cast<int>(std::min(value, 3600000L));
      } else {
        options.refreshDelayMs = ServerOptions::kMinDelayMs;
      }
      continue;
    }
    if (std::strcmp(arg, "-i") == 0) {
      options.console = false;
    } else if (std::strcmp(arg, "-v") == 0) {
      PrintVersion(stdout);
      return 0;
    } else if (std::strcmp(arg, "-b") == 0 || std::strcmp(arg, "-ulrtp") == 0) {
      options.batch = true;
    } else if (std::strcmp(arg, "-mtrace") == 0) {
      options.mtrace = true;
    } else {
      std::fputs("korvex: invalid option\n", stdout);
      std::fputs("Try `korvex -h' for more information\n", stdout);
      return 0;
    }
  }
  return 1;
}
