// The Dutch grapheme-to-phoneme engine on the bench: texts in UTF-8 turned
// into the engine's symbols (the Dutch DOS code page), one sentence run
// through a rule base, tier 0 shown with its bytes above 127 and below 32
// as \xNN; the lexicons of the build tree or the set-up; small rule bases compiled
// from their source by the tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lowmarsh/dg2p/g2p_engine.h"
#include "lowmarsh/dg2p/g2p_lexicon_image.h"
#include "tools/g2p_rulec/g2p_rulec.h"

namespace dg2p_test {

// The engine's symbols of a UTF-8 text (Windows-1252, then the Dutch DOS
// code page).
std::string symbols(const std::string& utf8);
// Tier bytes shown: printable ASCII as it is, every other byte as \xNN.
std::string shown(const std::string& bytes);
// The tier-0 code of a phoneme name as ddtp writes it (the seven accented
// names are ISO 8859-1 letters, tier 0 holds the Dutch DOS code page).
char engine_code(unsigned char name);
// The tier's positions from..to as bytes.
std::string tier_text(G2pSentence& s, int tier, int from, int to);

// A sentence record with a text in tier 0 (engine symbols, as dg2p
// builds it: the tiers blank, the text then a NUL).
std::unique_ptr<G2pSentence> sentence(const std::string& text);

// Runs a rule base over a text (engine symbols); tier 0 of the result.
std::string run(const G2pRuleBase& rules, const std::string& text);
// The Dutch rule base over a UTF-8 text as dg2p sends it (its words and a
// closing ". "), shown.
std::string dutch(const std::string& utf8);

// A UTF-8 text (one line) through predoc, ini, pnld, dg2p, ddvf and ddtp:
// the phonemes sent in tier 0's codes (a pause as #) and the number of
// sentences closed.
struct ChainPhonemes {
  std::string phonemes;
  int sentences = 0;
};
ChainPhonemes chain_phonemes(const std::string& utf8);

// A rule base compiled from a source; fails the test on a refused source.
class MiniRules {
 public:
  explicit MiniRules(const std::string& source, std::vector<int16_t> run_order = {27});
  bool ok() const { return m_ok; }
  const std::string& error() const { return m_error; }
  const G2pRuleBase& rules() const { return m_view; }

 private:
  CompiledRuleBase m_base;
  G2pRuleBase m_view{};
  std::string m_error;
  bool m_ok = false;
};

// The lexicon image of the build tree, packed from the checked-in sources.
std::string build_lexicon_image();
// The image the set-up seeded (scripts/dutch_lexicons.sh): dutch/ of the
// data root (KORVEX_DATA_ROOT, else out/synth of the source tree).
std::string setup_lexicon_image();

// A lexicon image (the build tree's unless named) in use while it lives.
class SampleLexicons {
 public:
  explicit SampleLexicons(const std::string& image = build_lexicon_image());
  ~SampleLexicons();
  bool ok() const { return m_ok; }

 private:
  std::vector<uint8_t> m_bytes;
  G2pLexiconImage m_image{};
  bool m_ok = false;
};

// An image packed from sources in the tests (see tools/dg2p_lexpack) and
// in use while it lives.
class PackedLexicons {
 public:
  PackedLexicons(const std::string& exceptions, const std::string& words, const std::string& parts);
  ~PackedLexicons();
  bool ok() const { return m_ok; }
  const std::string& error() const { return m_error; }

 private:
  std::vector<uint8_t> m_bytes;
  G2pLexiconImage m_image{};
  std::string m_error;
  bool m_ok = false;
};

}  // namespace dg2p_test
