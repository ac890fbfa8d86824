// A fuzz target of the mail library: its name and its body.
#pragma once

#include <cstddef>
#include <cstdint>

struct MailFuzzTarget {
  const char* name;                               // its seeds are in data/fuzz_<name>
  int (*body)(const uint8_t* data, size_t size);  // 0 when the input was handled
};
