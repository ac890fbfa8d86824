// The context pass of the unit search: every buffered phoneme's group,
// word, syllable and boundary mark from the multi-layer records around it.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "global/lib_ucs/yyy_cell/yyy_ml.h"
#include "tessara/selection/sel_search.h"
#include "tests/tessara/support/us_bench.h"

namespace {

// A buffer built from a script of PHO and ML lines; the payloads live in
// the fixture.
class Buffer {
 public:
  explicit Buffer(const std::string& script) {
    for (const us_test::Item& s : us_test::parse_script(script)) {
      m_payloads.push_back(s.payload);
      std::string& p = m_payloads.back();
      SelEntry e;
      e.item = SycItemWithPayload(s.kind, static_cast<int16_t>(p.size()), p.data());
      if (s.kind == SYC_PHO) {
        e.target = std::make_unique<SelTarget>();
        m_targets.push_back(e.target.get());
      }
      m_entries.push_back(std::move(e));
    }
    sel_context_pass(m_entries);
  }
  const SelTarget& operator[](size_t k) const { return *m_targets.at(k); }

 private:
  std::deque<std::string> m_payloads;
  std::vector<SelEntry> m_entries;
  std::vector<SelTarget*> m_targets;
};

// Flags of the records (A, B).
const char* const kScript = R"(
ML 02 00 bonjour.
ML 00 20
WORD bonjour 7 3
ML 00 02 bon
PHO b 100
PHO o 100
ML 00 04
ML 00 02 jour
PHO Z 100
PHO u 100
PHO r 100
ML 00 04
ML 01 00 bonjour
ML 00 40
ML 20 00 .
ML 00 02 sl
PHO sl 0
ML 00 04
ML 40 00
ML 04 00
)";

TEST(ContextPass, PositionsFromTheLayers) {
  const Buffer b(kScript);
  // Syllables: b o, then Z u r; the word b .. r; the group from b.
  EXPECT_EQ(b[0].syllable_begin, 0);
  EXPECT_EQ(b[0].syllable_end, 1);
  EXPECT_EQ(b[1].syllable_begin, 0);
  EXPECT_EQ(b[2].syllable_begin, 2);
  EXPECT_EQ(b[4].syllable_end, 4);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(b[k].word_begin, 0) << k;
    EXPECT_EQ(b[k].word_end, 4) << k;
    EXPECT_EQ(b[k].group_begin, 0) << k;
  }
  // The word record's chunk number (its prosody number) and tag.
  EXPECT_EQ(b[0].chunk, 7);
  EXPECT_EQ(b[0].word_tag, 3);
  // The pause phoneme's own syllable; no word around it once the word ended.
  EXPECT_EQ(b[5].syllable_begin, 5);
  EXPECT_EQ(b[5].syllable_end, 5);
  EXPECT_EQ(b[5].word_end, 255);
  EXPECT_EQ(b[5].word_begin, 255);
}

TEST(ContextPass, BoundaryMarkComesFromTheStructureBeforeTheGroupsEnd) {
  const Buffer b(kScript);
  // The punctuation begins after the phonemes and closes before the group
  // end: its character is their boundary mark.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(b[k].group_end, 5) << k;
  for (int k = 0; k < 5; ++k) EXPECT_EQ(b[k].boundary, '.') << k;
  // The pause phoneme inside the punctuation: no structure opens after it.
  EXPECT_EQ(b[5].boundary, 255);

  // A group end before the punctuation closes the window.
  const Buffer early(R"(
ML 02 00 a
PHO a 100
PHO b 100
ML 04 00
ML 20 00 ,
ML 40 00
)");
  EXPECT_EQ(early[0].boundary, 255);
  EXPECT_EQ(early[0].group_end, 1);
  EXPECT_EQ(early[1].group_end, 1);
  EXPECT_EQ(early[0].group_begin, 0);

  // A silence (first text character) and a sentence end work the same way.
  const Buffer sentence(R"(
PHO a 100
ML 80 00 ?
ML 00 01
)");
  EXPECT_EQ(sentence[0].boundary, '?');
}

TEST(ContextPass, UnknownBeginsAndEndsGoTogether) {
  const Buffer b(R"(
ML 00 02 a
PHO a 100
PHO b 100
ML 01 00 ab
)");
  // A syllable without its end, a word without its begin: both unknown.
  EXPECT_EQ(b[0].syllable_begin, 255);
  EXPECT_EQ(b[0].syllable_end, 255);
  EXPECT_EQ(b[1].word_begin, 255);
  EXPECT_EQ(b[1].word_end, 255);
  EXPECT_EQ(b[1].group_begin, -1);
  EXPECT_EQ(b[1].group_end, -1);
}

}  // namespace
