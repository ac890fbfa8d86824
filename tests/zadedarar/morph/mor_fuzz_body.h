// The bodies of dmor's fuzz targets, shared with the replay of their seed
// corpora in the normal suite.
//
// FuzzCompilers: the bytes are a whole morphology, its eleven files parted
// by lines "@@" (in the order of the resource keys; missing files are
// empty); it is built as dmor builds it and a few words are analysed on it.
// FuzzItems: the bytes are items for dmor on the test morphology: each
// record starts with a kind byte (helper record, exception, word or
// separator text, a mark, a flush) and a length byte, then its payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/reused_chain.h"
#include "tests/bench/temp_dir.h"
#include "tests/zadedarar/morph/mor_engine.h"

namespace dmor_test {

inline int FuzzCompilers(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {"gtwol.lex",    "gtwol.gram",   "ptwol0.lex",  "ptwol0.gram",
                                       "ptwol1.lex",   "ptwol1.gram",  "funclex.lex", "morphlex.lex",
                                       "proplex.lex",  "cluslex.lex",  "wordgram.gram"};
  const std::string text(reinterpret_cast<const char*>(data), size);
  kvx::test::TempDir dir;
  size_t at = 0;
  for (const char* name : kNames) {
    const size_t end = text.find("\n@@\n", at);
    dir.write(name, at <= text.size() ? text.substr(at, end == std::string::npos ? std::string::npos : end - at) : "");
    at = end == std::string::npos ? text.size() + 1 : end + 4;
  }
  kvx::test::MorEngine mor(dir.path().string());
  if (!mor.loaded()) return 0;
  for (const char* word : {"", "a", "haus", "^a_b", "\x84\x94\x81\xe1", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}) {
    for (const char* preference : {"", "+", "%A"}) mor.analyse(word, preference);
  }
  return 0;
}

inline int FuzzItems(const uint8_t* data, size_t size) {
  static const int16_t kKinds[] = {SYC_GER_HLP, SYC_EXCEPT, SYC_ALL_PRE_WORD, SYC_ALL_PRE_SEPR,
                                   SYC_SGM,     SYC_FLUSH,  SYC_NIP,          SYC_TXT};
  kvx::test::Script script;
  for (size_t at = 0; at + 2 <= size && script.size() < 2000;) {
    const int16_t kind = kKinds[data[at] % (sizeof kKinds / sizeof kKinds[0])];
    size_t length = data[at + 1];
    if (kind == SYC_GER_HLP || kind == SYC_EXCEPT) length *= 8;  // records up to 2 KB
    at += 2;
    length = std::min(length, size - at);
    const std::string payload(reinterpret_cast<const char*>(data + at), length);
    at += length;
    if (kind == SYC_SGM || kind == SYC_FLUSH || kind == SYC_NIP) {
      script.push_back(kvx::test::Value(kind, kind == SYC_SGM ? static_cast<int32_t>(length) << 16 : 0));
    } else if (!payload.empty()) {
      script.push_back({kind, 0, payload});
    }
  }
  script.push_back(kvx::test::Flush());
  static const kvx::test::TempDir dir;
  static const std::string rsrc = dir.write("rsrc.dsc", kvx::test::mor_resources(kvx::test::kMorFixture));
  kvx::test::RunReusedChain(kvx::test::ChainSetup{"dmor", "de1", "", {"-r", rsrc}}, std::move(script));
  return 0;
}

}  // namespace dmor_test
