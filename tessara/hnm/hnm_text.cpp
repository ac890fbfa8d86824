// Message texts (see hnm_text.h).
#include "tessara/hnm/hnm_text.h"

#include <cstdarg>
#include <cstdio>

// Messages are formatted in a fixed stack buffer; vsnprintf truncates longer text and still
// terminates it.
std::string hnm_format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}
