// Expectations on readings: a reading compared token by token, so that the
// number of blanks between the tokens of the markup does not matter.
#pragma once

#include <sstream>
#include <string>

#include "arnello/preproc/ippi_text.h"

namespace ippi_test {

// The blank-separated tokens of text, joined by one blank.
inline std::string tokens(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string token; in >> token;) out += (out.empty() ? "" : " ") + token;
  return out;
}

// A reader's output and its count.
struct Read {
  std::string text;  // tokens()
  int count;
};

// Runs reader(IppiText&) on an empty buffer of the pre-processor's size.
template <class Reader>
Read read(Reader reader) {
  char buffer[kIppiBufferSize] = "";
  IppiText out(buffer, sizeof buffer);
  const int count = reader(out);
  return Read{tokens(buffer), count};
}

}  // namespace ippi_test
