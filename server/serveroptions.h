// The server's command line.
#pragma once

#include <cstdio>

struct ServerOptions {
  static constexpr int kDefaultPort = 6666;
  static constexpr int kDefaultDelayMs = 1000;
  static constexpr int kMinDelayMs = 200;

  int port = kDefaultPort;
  int refreshDelayMs = kDefaultDelayMs;
  bool console = true;  // -i turns the status console off
  bool batch = false;   // -b / -ulrtp: batch rate mode
  bool mtrace = false;  // -mtrace: heap tracing
};

// Reads argv into options. 1 to go on; 0 to end the program with status 0
// (after -h or -v, an invalid option, or an option missing its value).
int ParseOptions(ServerOptions& options, int argc, char** argv);

// The usage text of -h.
void PrintUsage(FILE* out);
// The version text of -v and of the console's about screen.
void PrintVersion(FILE* out);
