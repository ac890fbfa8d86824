// The fuzz body of the Italian chain: random Windows-1252 text through the
// front end, the pre-processor, the tagger, the transcriber and the
// prosody on an Italian voice; every phoneme item must be well formed.
// Shared by the fuzz target and the test that replays its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/reused_chain.h"

namespace ipri_test {

// The recorder's text form of a phoneme: "SYC_PHO", blanks, its label (one
// or two characters, neither a blank nor "["), then its two values and at
// least one point ("[v,w]" then " n [v,w]" for each point, blanks allowed
// after each "["); or the label alone, for a record without points (what
// a \proso entry without numbers gives). Read by hand rather than by a
// regular expression: the check runs on every phoneme of every input.
class PhonemeForm {
 public:
  explicit PhonemeForm(const std::string& text) : m_s(text) {}

  bool Matches() {
    if (m_s.compare(0, 7, "SYC_PHO") != 0) return false;
    m_at = 7;
    if (Blanks() == 0) return false;
    size_t label = 0;
    while (label < 2 && m_at < m_s.size() && m_s[m_at] != ' ' && m_s[m_at] != '[') {
      ++m_at;
      ++label;
    }
    if (label == 0) return false;
    Blanks();
    if (m_at == m_s.size()) return true;
    if (!Pair()) return false;
    int points = 0;
    while (m_at < m_s.size()) {
      if (Blanks() == 0 || Digits() == 0 || !Take(' ') || !Pair()) return false;
      ++points;
    }
    return points > 0;
  }

 private:
  bool Take(char c) {
    if (m_at >= m_s.size() || m_s[m_at] != c) return false;
    ++m_at;
    return true;
  }
  size_t Blanks() {
    const size_t from = m_at;
    while (m_at < m_s.size() && m_s[m_at] == ' ') ++m_at;
    return m_at - from;
  }
  size_t Digits() {
    const size_t from = m_at;
    while (m_at < m_s.size() && m_s[m_at] >= '0' && m_s[m_at] <= '9') ++m_at;
    return m_at - from;
  }
  bool Integer() {
    Take('-');
    return Digits() > 0;
  }
  // "[", blanks, an integer, ",", an integer, "]".
  bool Pair() {
    if (!Take('[')) return false;
    Blanks();
    return Integer() && Take(',') && Integer() && Take(']');
  }

  const std::string& m_s;
  size_t m_at = 0;
};

inline bool WellFormedPhoneme(const std::string& item) { return PhonemeForm(item).Matches(); }

inline int FuzzChain(const uint8_t* data, size_t size) {
  // A paragraph: past the 1,024-byte buffers of the pre-processor and room
  // for a sentence of 500 items, without making every input a page.
  constexpr size_t kMaxBytes = 1536;
  if (size > kMaxBytes) size = kMaxBytes;
  const kvx::test::ChainRun run = kvx::test::RunReusedChain(
      {.modules = "predoc ini ippi ieti ipho ipri",
       .voice = "it1",
       .args = {"-r", KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"},
       .record = SYC_PHO},
      {kvx::test::Text(std::string(reinterpret_cast<const char*>(data), size)), kvx::test::Flush()});
  if (!run.started) __builtin_trap();
  for (const std::string& item : run.items)
    if (!WellFormedPhoneme(item)) __builtin_trap();
  return 0;
}

}  // namespace ipri_test
