// Fuzz target of prosodial (built with -DKORVEX_FUZZ=ON and clang:
// -fsanitize=fuzzer; elsewhere its corpus is replayed). The bytes become
// items for prosodial on a French voice of either sex: SYC_PRO words built
// from phoneme codes with any marker and pause, raw payloads of any size,
// parts of words, texts between them, phrase and syllable marks, coding
// and voice changes, flushes and runs of many words. An input whose first
// byte is 'C' is a script for the whole French chain instead (fppf, ftag,
// file2sp, prosodial on the build's tables): Windows-1252 text, helper
// records of any bytes between the pre-processor and the tagger, phrase
// marks and flushes.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/bench/engine_bench.h"
#include "tests/bench/fuzz_bytes.h"
#include "tests/bench/reused_chain.h"
#include "tests/seilune/prosodes/sundial/prs_bench.h"

namespace {

const char* const kCodes[] = {"P", "T", "K", "B", "D", "G", "Z", "J", "V", "S", "CH\"", "F", "M", "N", "L",
                              "R", "Y", "W", "A", "O", "AU\"", "AI\"", "EI\"", "EU\"", "OE\"", "AN\"", "ON\"",
                              "IN\"", "UN\"", "I", "U", "OU\"", "OI\"", "UI\"", "E", "AL\"", "/", "X", "\"", ""};
const int kMarkers[] = {-1, 0, 1, 5, 6, 12, 19, 23, 29, 40, 45, 50, 54, 55, 72, 76, 77, 80, 78, -2};
const int kPauses[] = {0, 0, 0, 1, 2, 2, 300, 500, 1000, 1001};

kvx::test::ScriptItem word(kvx::test::FuzzBytes& in) {
  std::string text;
  for (int n = in.byte() % 20; n > 0; --n) text += kCodes[in.byte() % (sizeof kCodes / sizeof kCodes[0])];
  const int marker = in.byte() % 4 == 0 ? static_cast<int16_t>(in.byte() | (in.byte() << 8))
                                        : kMarkers[in.byte() % (sizeof kMarkers / sizeof kMarkers[0])];
  const int pause = in.byte() % 8 == 0 ? (in.byte() | (in.byte() << 8)) : kPauses[in.byte() % 10];
  return {SYC_PRO, 0, prs_test::pro_payload(marker, pause, text)};
}

// Items of a word-level script.
constexpr size_t kMostItems = 400;
// Bytes of a chain script: past the 512-byte reads, the 41-word sentences
// of the analysis and a phrase's 50 words. Longer paragraphs are the front
// end's own targets' work (fuzz_ftag, fuzz_file2sp); here they only slowed
// every input down.
constexpr size_t kMostChainBytes = 640;

int chain(kvx::test::FuzzBytes& in) {
  kvx::test::Script script;
  while (in.more() && script.size() < 400) {
    switch (in.byte() % 5) {
      case 0:
      case 1: script.push_back(kvx::test::Text(in.bytes(static_cast<size_t>(in.byte())))); break;
      case 2: script.push_back({SYC_FRA_HLP, 0, in.bytes(static_cast<size_t>(in.byte()))}); break;
      case 3: script.push_back(kvx::test::Value(SYC_SGM, (in.byte() % 64) << 16)); break;
      default: script.push_back(kvx::test::Flush()); break;
    }
  }
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  const kvx::test::ChainRun run = kvx::test::RunReusedChain(
      {.modules = "fppf ftag file2sp prosodial", .voice = "fr1",
       .voices = "fr1 fr - M 100 100 100 100 100 100 - regles.rgl dicophon.dsc\n", .record = kvx::test::kRecordNone},
      std::move(script));
  if (!run.started) std::abort();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == 'C') {
    kvx::test::FuzzBytes in(data + 1, std::min(size - 1, kMostChainBytes));
    return chain(in);
  }
  kvx::test::FuzzBytes in(data, size);
  const std::string voices = std::string("fr1 fr - ") + (in.byte() % 2 ? "M" : "F") +
                             " 100 100 100 100 100 100 - regles.rgl dicophon.dsc\n"
                             "fr2 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
  // A few phrases' worth of items: the module speaks at most 49 words, 49
  // held items or 300 phones at a time, so a longer script only repeats
  // what these reach.
  kvx::test::Script script;
  while (in.more() && script.size() < kMostItems) {
    switch (in.byte() % 8) {
      case 0:
      case 1: script.push_back(word(in)); break;
      case 2: script.push_back({SYC_PRO, 0, in.bytes(static_cast<size_t>(in.byte() % 120))}); break;
      case 3: script.push_back(kvx::test::Text(in.bytes(static_cast<size_t>(1 + in.byte() % 8)))); break;
      case 4: script.push_back(kvx::test::Value(SYC_SGM, (in.byte() % 64) << 16 | in.byte())); break;
      case 5: {
        const int16_t kinds[] = {SYC_LANG, SYC_C_PRO, SYC_C_PHO, SYC_VOX};
        script.push_back(kvx::test::Value(kinds[in.byte() % 4], in.byte() % 4));
        break;
      }
      case 6: script.push_back(in.byte() % 2 ? kvx::test::Flush() : kvx::test::Value(SYC_SIL, in.byte())); break;
      default: {
        const kvx::test::ScriptItem w = word(in);
        // Up to 126 copies: past the 50 words and 300 phones of a phrase.
        for (int n = in.byte() % 64 * 2; n > 0 && script.size() < kMostItems; --n) script.push_back(w);
        break;
      }
    }
  }
  const kvx::test::ChainRun run = kvx::test::RunReusedChain(
      {.modules = "prosodial", .voice = "fr1", .voices = voices.c_str(), .record = kvx::test::kRecordNone}, std::move(script));
  if (!run.started) std::abort();
  return 0;
}
