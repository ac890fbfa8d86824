/*
 * Prints a printf-style message to standard output, flushes it and ends the process.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "tools/lexbuild/lexbuild.h"

void fatal_error(const char* format, ...) {
  std::fputs("Fatal error: ", stdout);
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stdout, format, ap);
  va_end(ap);
  std::fflush(stdout);
  std::exit(-1);
}
