// The Dutch grapheme-to-phoneme engine on the bench (see dg2p_run.h).
#include "tests/lowmarsh/dg2p/dg2p_run.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "lowmarsh/dg2p/g2p_lexicons.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/text_runs.h"
#include "tools/dg2p_lexpack/lexpack.h"

namespace dg2p_test {

// Goes from UTF-8 through code page 1252 to the engine's Dutch variant of code page 437. The
// second step works in place and returns the new length, to which the string is then cut.
std::string symbols(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  text.resize(ucs_cp1252_to_cp437_nld(text.data()));
  return text;
}

std::string shown(const std::string& bytes) { return lexpack_notation(bytes); }

// Brings the phoneme names of the chain's items to the codes tier 0 uses, so both can be compared:
// 0xF6 becomes 0x94, while a code not listed passes unchanged.
char engine_code(unsigned char name) {
  switch (name) {
    case 0xC9: return '\x90';
    case 0xD6: return '\x99';
    case 0xE2: return '\x83';
    case 0xEA: return '\x88';
    case 0xF4: return '\x93';
    case 0xF6: return '\x94';
    case 0xFB: return '\x96';
    default: return static_cast<char>(name);
  }
}

// Both ends are included; a range with from above to gives an empty string.
std::string tier_text(G2pSentence& s, int tier, int from, int to) {
  std::string out;
  for (int p = from; p <= to; ++p) out += static_cast<char>(g2p_at(s, tier, p));
  return out;
}

// Text longer than G2P_TIER_SIZE - 1 is cut, which keeps one place free for the G2P_END mark.
std::unique_ptr<G2pSentence> sentence(const std::string& text) {
  auto s = std::make_unique<G2pSentence>();
  g2p_clear(*s);
  const size_t n = std::min(text.size(), static_cast<size_t>(G2P_TIER_SIZE - 1));
  std::memcpy(s->tiers.tier[0], text.data(), n);
  s->tiers.tier[0][n] = G2P_END;
  return s;
}

std::string run(const G2pRuleBase& rules, const std::string& text) {
  auto s = sentence(text);
  // Has to use the same limit as sentence(), or the rules would run past the text that was copied.
  int16_t length = static_cast<int16_t>(std::min(text.size(), static_cast<size_t>(G2P_TIER_SIZE - 1)));
  g2p_run(*s, rules, 1, length);
  return tier_text(*s, 0, 1, length);
}

std::string dutch(const std::string& utf8) { return shown(run(g2p_dutch_rules, symbols(utf8) + " . ")); }

ChainPhonemes chain_phonemes(const std::string& utf8) {
  static const char* const kVoices = "nl1 du - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
  kvx::test::ModuleChain chain(kvx::test::ChainSetup{.modules = "predoc ini", .voice = "nl1", .options = "-c i",
                                                     .synthesis = "pnld dg2p ddvf ddtp kvxrec", .voices = kVoices});
  ChainPhonemes r;
  // A chain that does not start gives no phonemes and zero sentences.
  if (!chain.Init()) return r;
  std::string text;
  ucs_utf8_to_cp1252(utf8 + "\n", &text);
  for (const std::string& written : chain.Run(kvx::test::text_script(text))) {
    const std::string item = kvx::test::Compact(written);
    // The prefix is eight characters long, so the phoneme is the character at index 8; the size
    // test skips an item that ends with the prefix.
    if (item.rfind("SYC_PHO ", 0) == 0 && item.size() > 8) r.phonemes += engine_code(static_cast<unsigned char>(item[8]));
    if (item.rfind("SYC_SIL", 0) == 0) ++r.sentences;
  }
  return r;
}

MiniRules::MiniRules(const std::string& source, std::vector<int16_t> run_order) {
  m_ok = g2p_compile(source, &m_base, &m_error, run_order);
  // The view is taken only from a rule base that compiled; otherwise m_error holds the reason.
  if (m_ok) m_view = m_base.view(g2p_standard_steps);
}

std::string build_lexicon_image() { return KVX_BINARY_DIR "/lowmarsh/dg2p/lexicons/g2p_lexicons.img"; }

// An empty KORVEX_DATA_ROOT counts as unset, and out/synth below the source tree is used.
std::string setup_lexicon_image() {
  const char* root = std::getenv("KORVEX_DATA_ROOT");
  return std::string(root != nullptr && *root != '\0' ? root : KVX_SOURCE_DIR "/out/synth") + "/dutch/g2p_lexicons.img";
}

SampleLexicons::SampleLexicons(const std::string& image) {
  std::ifstream in(image, std::ios::binary);
  // A file that cannot be opened leaves m_bytes empty, and the check below decides m_ok.
  m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  m_ok = g2p_lexicon_check(m_bytes.data(), m_bytes.size(), &m_image);
  // The engine is handed a pointer to a member, so this object must outlive each run that uses its
  // lexicons. After a failed check null is set and the rules run alone.
  g2p_lexicons_use(m_ok ? &m_image : nullptr);
}

// Sets null rather than an earlier image, so only one lexicon object should be alive at a time.
SampleLexicons::~SampleLexicons() { g2p_lexicons_use(nullptr); }

PackedLexicons::PackedLexicons(const std::string& exceptions, const std::string& words, const std::string& parts) {
  LexSources sources;
  // The steps run in order and stop at the first failure, so m_error keeps the message of the step
  // that failed.
  m_ok = lexpack_read_exceptions(exceptions, "exceptions", &sources, &m_error) &&
         lexpack_read_words(words, "words", &sources, &m_error) &&
         lexpack_read_parts(parts, "parts", &sources, &m_error) && lexpack_pack(sources, &m_bytes, &m_error) &&
         g2p_lexicon_check(m_bytes.data(), m_bytes.size(), &m_image);
  g2p_lexicons_use(m_ok ? &m_image : nullptr);
}

PackedLexicons::~PackedLexicons() { g2p_lexicons_use(nullptr); }

}  // namespace dg2p_test
