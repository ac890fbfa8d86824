// The French analysis reads its words in code page 437: the tests' and
// benchmarks' text (UTF-8) written into it, and its words read back.
#pragma once

#include <string>

#include "seilune/file2sp/f2s_pstr.h"
#include "tests/bench/engine_bench.h"

extern const unsigned char ucs_table_cp1252_to_cp437[256];
extern const unsigned char ucs_table_cp437_to_cp1252[256];

namespace kvx::test {

// UTF-8 text in code page 437.
inline std::string F2sCp437(const std::string& utf8) {
  std::string text = Cp1252(utf8);
  for (char& ch : text) ch = static_cast<char>(ucs_table_cp1252_to_cp437[static_cast<unsigned char>(ch)]);
  return text;
}

// A word or token of the analysis in UTF-8; the spelling mark (0xFE) at its
// start is written "#", elsewhere left out.
inline std::string F2sUtf8(const PStr* s) {
  std::string out;
  for (int i = 1; i <= s[0]; ++i) {
    if (s[i] == 0xFE) {
      if (i == 1) out += "#";
      continue;
    }
    const unsigned char cp1252 = ucs_table_cp437_to_cp1252[s[i] == 0x80 ? 0x87 : s[i]];
    if (cp1252 < 0x80) {
      out += static_cast<char>(cp1252);
    } else {
      out += static_cast<char>(0xC0 | (cp1252 >> 6));
      out += static_cast<char>(0x80 | (cp1252 & 0x3F));
    }
  }
  return out;
}

}  // namespace kvx::test
