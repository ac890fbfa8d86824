// The test bench of the French analysis' passes: a file2sp task on the
// project's tables with its context at hand, and the phoneme strings of
// the passes written in the pre-processor's notation.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "seilune/file2sp/f2s_context.h"
#include "seilune/file2sp/f2s_phonetic.h"
#include "seilune/file2sp/f2s_pstr.h"
#include "tests/bench/engine_bench.h"

namespace kvx::test {

// Phoneme bytes in the notation, joined by blanks ("{XX}" for a byte of no
// phoneme).
inline std::string F2sNotation(const uint8_t* bytes, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    std::string one = F2sPhonemeNotation(bytes[i]);
    if (one.empty()) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "{%02X}", bytes[i]);
      one = hex;
    }
    out += (out.empty() ? "" : " ") + one;
  }
  return out;
}

inline std::string F2sNotation(const PStr* s) { return F2sNotation(s + 1, s[0]); }

// A phonetic string written as its bytes, "{XX}" standing for the byte of
// hex value XX, as a length-prefixed string (out holds F2S_PSTR_SIZE).
inline void F2sEscapedPStr(PStr* out, const char* escaped) {
  size_t length = 0;
  for (const char* p = escaped; *p != 0 && length + 1 < F2S_PSTR_SIZE;) {
    if (p[0] == '{' && p[1] != 0 && p[2] != 0 && p[3] == '}') {
      const char hex[3] = {p[1], p[2], 0};
      out[++length] = static_cast<PStr>(std::strtol(hex, nullptr, 16));
      p += 4;
    } else {
      out[++length] = static_cast<PStr>(*p++);
    }
  }
  out[0] = static_cast<PStr>(length);
}

// A word of a hand-built sentence as the transcription leaves it: its text,
// its phonetic string, category and flags.
inline void F2sSetWordLex(F2sWord* word, const char* text, const PStr* lex, int category, int flags) {
  PStrFromC(word->text, sizeof word->text, text);
  word->lex = f2s_lex_new(lex);
  word->category = static_cast<uint16_t>(category);
  word->flags = static_cast<uint16_t>(flags);
}

// The same with the phonemes given in the notation.
inline void F2sSetWord(F2sWord* word, const char* text, const char* notation, int category, int flags) {
  uint8_t bytes[F2S_PSTR_SIZE];
  PStr lex[F2S_PSTR_SIZE];
  lex[0] = static_cast<PStr>(TranscodePhonetic(bytes, notation));
  std::memcpy(lex + 1, bytes, lex[0]);
  F2sSetWordLex(word, text, lex, category, flags);
}

// The same with the phonetic string given as its bytes ("{XX}" escapes).
inline void F2sSetEscapedWord(F2sWord* word, const char* text, const char* escaped, int category, int flags) {
  PStr lex[F2S_PSTR_SIZE];
  F2sEscapedPStr(lex, escaped);
  F2sSetWordLex(word, text, lex, category, flags);
}

class F2sTask : public ::testing::Test {
 protected:
  // Table set n (plain typography, the module option -p) instead of a.
  explicit F2sTask(bool tableSetN = false) : tableSetN_(tableSetN) {}

  void SetUp() override {
    setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
    ChainSetup setup;
    setup.modules = "file2sp";
    if (tableSetN_) setup.args = {"-m", "-p"};
    chain_ = std::make_unique<ModuleChain>(setup);
    ASSERT_TRUE(chain_->Init()) << chain_->Log();
    context_ = static_cast<F2sContext*>(chain_->Data(0));
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override { unsetenv("KORVEX_DATA_ROOT"); }

  bool tableSetN_;
  std::unique_ptr<ModuleChain> chain_;
  F2sContext* context_ = nullptr;
};

}  // namespace kvx::test
