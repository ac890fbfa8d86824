// Word records for the French tagger's tests: a kind-33 helper record (or
// another kind) as a scripted item, texts given in UTF-8.
#pragma once

#include <string>

#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "tests/bench/engine_bench.h"

namespace ftag_test {

// A helper record of a word and its punctuation (either may be empty).
inline kvx::test::ScriptItem record(const std::string& word, const std::string& punct = "",
                                    int16_t kind = SYC_FRA_HLP) {
  LngHlpRecord r[1];
  const std::string w = kvx::test::Cp1252(word), p = kvx::test::Cp1252(punct);
  const int length = yyy_hlp_build(r, 0, w.c_str(), nullptr, p.c_str(), nullptr, nullptr, nullptr, nullptr,
                                   word.empty() ? "_SEPR_" : "_WORD_", 0, 0, 0);
  return {kind, 0, std::string(reinterpret_cast<const char*>(r), static_cast<size_t>(length))};
}

inline kvx::test::ScriptItem word(const std::string& w) { return record(w); }
inline kvx::test::ScriptItem punct(const std::string& p) { return record("", p); }

}  // namespace ftag_test
