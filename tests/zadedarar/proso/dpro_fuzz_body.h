// The body of the fuzz target of dpar and dpro (fuzz_dpro_items), shared
// with the replay of its seed corpus: the bytes are items for the chain
// dpar dpro on a German voice. Each record starts with a kind byte (a word
// or punctuation of dmor, a separator, an accent, a transcription or
// phrase mark, a mark, a flush, a voice change) and a length byte (times 8
// for words and transcriptions, so that they reach 2 KB), then its
// payload; accents, marks and voice changes take the length as value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/bench/reused_chain.h"

namespace dpro_test {

inline int FuzzItems(const uint8_t* data, size_t size) {
  static const int16_t kKinds[] = {SYC_ALL_MOR_WORD, SYC_ALL_MOR_SEPR, SYC_ALL_ACCNT, SYC_ALL_TRAN,
                                   SYC_SGM,          SYC_FLUSH,        SYC_VOX,       SYC_TXT};
  kvx::test::Script script;
  for (size_t at = 0; at + 2 <= size && script.size() < 2000;) {
    const int16_t kind = kKinds[data[at] % (sizeof kKinds / sizeof kKinds[0])];
    size_t length = data[at + 1];
    at += 2;
    if (kind == SYC_ALL_ACCNT || kind == SYC_SGM || kind == SYC_FLUSH || kind == SYC_VOX) {
      const int32_t value = kind == SYC_SGM ? static_cast<int32_t>(length) << 16 : static_cast<int32_t>(length) - 2;
      script.push_back(kvx::test::Value(kind, value));
      continue;
    }
    if (kind == SYC_ALL_MOR_WORD || kind == SYC_ALL_TRAN) length *= 8;
    length = std::min(length, size - at);
    const std::string payload(reinterpret_cast<const char*>(data + at), length);
    at += length;
    if (!payload.empty()) script.push_back({kind, 0, payload});
  }
  script.push_back(kvx::test::Flush());
  kvx::test::RunReusedChain(kvx::test::ChainSetup{"dpar dpro", "de1"}, std::move(script));
  return 0;
}

}  // namespace dpro_test
