// Fuzz target of the French tagger (clang, -DKORVEX_FUZZ=ON; otherwise its
// corpus data/fuzz_ftag is replayed by CTest): the input's bytes choose
// word records, punctuation, raw kind-33 and kind-84 payloads of any
// length (longer than a record too), words of many parts and control items
// (voices in and out of the table, flushes, phrase marks), run through a
// chain on the French voice. Nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/bench/reused_chain.h"
#include "tests/seilune/ftag/ftag_feed.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_at >= m_size; }
  uint8_t byte() { return done() ? 0 : m_data[m_at++]; }
  std::string text(size_t most) {
    const size_t n = byte() % (most + 1);
    std::string s;
    while (s.size() < n && !done()) s += static_cast<char>(byte());
    return s;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

std::string raw_bytes(Input& in) {
  const size_t n = (static_cast<size_t>(in.byte()) << 3) % 1200;
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>(in.byte());
  return s;
}

std::string many_parts(Input& in) {
  const int parts = in.byte() % 48;
  std::string w = "qu'l'a";
  for (int i = 0; i < parts; ++i) w += (in.byte() & 1) ? "-x" : "'y";
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  kvx::test::Script script;
  // A block's worth of items and more: a run of words can fill the stock
  // (500 cells) on its own, and 100 other items fill the ring of held ones.
  while (!in.done() && script.size() < 700) {
    switch (in.byte() % 8) {
      case 0: script.push_back(ftag_test::record(kvx::test::Utf8(in.text(60)))); break;
      case 1: script.push_back(ftag_test::record("", kvx::test::Utf8(in.text(6)))); break;
      case 2: script.push_back({SYC_FRA_HLP, 0, raw_bytes(in)}); break;
      case 3: script.push_back({SYC_YYY_HLP, 0, raw_bytes(in)}); break;
      case 4: script.push_back(ftag_test::record(many_parts(in))); break;
      case 5: script.push_back(kvx::test::Value(SYC_VOX, static_cast<int8_t>(in.byte()))); break;
      case 6: script.push_back(kvx::test::Value(SYC_SGM, static_cast<int32_t>(in.byte() % 64) << 16)); break;
      default: {
        // A short run, or one that fills the stock before its flush.
        const int choice = in.byte();
        for (int i = choice < 200 ? choice % 100 : 500 + choice % 40; i > 0; --i)
          script.push_back(ftag_test::word("mot"));
        script.push_back(kvx::test::Flush());
        break;
      }
        break;
    }
  }
  script.push_back(kvx::test::Flush());
  kvx::test::ChainSetup setup;
  setup.modules = "ftag";
  setup.record = kvx::test::kRecordNone;
  kvx::test::RunReusedChain(setup, std::move(script));
  return 0;
}
