// Fuzz target of the French analysis (clang, -DKORVEX_FUZZ=ON; otherwise
// its corpus data/fuzz_file2sp is replayed by CTest). The first byte
// chooses what the rest is: a table image for the glofic and lexicon
// checks, or a script run through file2sp on the French voice: text in
// Windows-1252 (long words, many tokens, "//" references, pause and
// paragraph marks), word records with junk transcriptions and huge tags,
// user exceptions and control items. Nothing may crash or leak.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "seilune/file2sp/f2s_rdm.h"
#include "tests/bench/reused_chain.h"

namespace {

constexpr size_t kMostScriptBytes = 1536;

class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_at >= m_size; }
  uint8_t byte() { return done() ? 0 : m_data[m_at++]; }
  std::string bytes(size_t most) {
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

// A helper record of kind 33 with the given word, transcription and tag.
kvx::test::ScriptItem helper(const std::string& word, const std::string& xsc, const std::string& tag, int ucase) {
  LngHlpRecord r[1];
  const int length = yyy_hlp_build(r, 0, word.c_str(), nullptr, nullptr, nullptr, tag.c_str(), xsc.c_str(), nullptr,
                                   "_WORD_", 0, ucase, 0);
  return {SYC_FRA_HLP, 0, std::string(reinterpret_cast<const char*>(r), static_cast<size_t>(length))};
}

void tables(const uint8_t* data, size_t size) {
  const F2sGlofic g = f2s_parse_glofic(data, size);
  (void)g;
  if (size >= 8) {
    const int32_t count = static_cast<int32_t>((size / 2) / 4);
    f2s_check_lexicon(data + size / 2, size - size / 2, data, count);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == 'T') {
    tables(data + 1, size - 1);
    return 0;
  }
  // A paragraph's worth: past the 512-byte reads, the 41-word sentences and
  // the 200 queued items, without making every input a page.
  Input in(data, std::min(size, kMostScriptBytes));
  kvx::test::Script script;
  while (!in.done() && script.size() < 400) {
    switch (in.byte() % 8) {
      case 0:
      case 1: script.push_back(kvx::test::Text(in.bytes(300))); break;
      case 2: script.push_back(kvx::test::Text("//" + std::to_string(in.byte() % 120) + " ")); break;
      case 3: {
        const std::string word = in.bytes(60), xsc = in.bytes(40), tag = in.bytes(12);
        script.push_back(helper(word, xsc, tag, in.byte()));
        break;
      }
      case 4: script.push_back({SYC_FRA_HLP, 0, in.bytes(255)}); break;
      case 5: {
        const std::string word = in.bytes(20), phon = in.bytes(20);
        script.push_back(kvx::test::Except("NOM", phon, "", word));
        break;
      }
      case 6: script.push_back(kvx::test::Value(SYC_SGM, static_cast<int32_t>(in.byte() % 64) << 16)); break;
      default: script.push_back(kvx::test::Flush()); break;
    }
  }
  script.push_back(kvx::test::Value(SYC_FIN, 0));
  setenv("KORVEX_DATA_ROOT", KVX_BINARY_DIR "/synth", 1);
  kvx::test::ChainSetup setup;
  setup.modules = "file2sp";
  setup.record = kvx::test::kRecordNone;
  kvx::test::RunReusedChain(setup, std::move(script));
  return 0;
}
