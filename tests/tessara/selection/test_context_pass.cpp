// The context pass of the unit search: every buffered phoneme's group,
// word, syllable and boundary mark from the multi-layer records around it.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "global/lib_ucs/yyy_cell/yyy_ml.h"
#include "tessara/selection/sel_context.h"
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

// The pass as first written: from every phoneme, every record back to the
// buffer's start and on to its end. The pass must choose as it does.
void walk_context_pass(std::vector<SelEntry>& buffer) {
  int k = 0;
  for (size_t e = 0; e < buffer.size(); ++e) {
    SelTarget* t = buffer[e].target.get();
    if (buffer[e].item.kind != SYC_PHO || t == nullptr) continue;
    SelLayer l;
    int p = k;
    for (size_t j = e; j-- > 0;) {
      if (buffer[j].item.kind == SYC_PHO) {
        --p;
      } else if (sel_layer_of(buffer[j].item, &l)) {
        sel_take_before(l, p, t);
      }
    }
    p = k;
    uint8_t mark = SEL_NONE;
    for (size_t j = e + 1; j < buffer.size(); ++j) {
      if (buffer[j].item.kind == SYC_PHO) {
        ++p;
      } else if (sel_layer_of(buffer[j].item, &l)) {
        sel_take_after(l, p, &mark, t);
      }
    }
    sel_settle_target(t);
    ++k;
  }
}

// Random buffers: phonemes with and without a target, silences, and
// records of any length whose flag bytes favour the bits the pass reads;
// long buffers put positions past 255 (kept in 8 bits) and records whose
// text is 255 (an unknown mark).
class RandomBuffer {
 public:
  RandomBuffer(std::mt19937& rng, size_t entries, int sparse) {
    std::uniform_int_distribution<int> any(0, 255);
    auto flags = [&] {
      int v = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (any(rng) % sparse == 0) v |= 1 << bit;
      return v;
    };
    for (size_t i = 0; i < entries; ++i) {
      SelEntry e;
      const int kind = any(rng) % 10;
      if (kind < 4) {
        e.item = SycItemMake(SYC_PHO, 0);
        if (kind != 0 || any(rng) % 8 != 0) e.target = std::make_unique<SelTarget>();
      } else if (kind == 4) {
        e.item = SycItemMake(SYC_SIL, 20);
      } else {
        std::string payload(static_cast<size_t>(any(rng) % 8 == 0 ? any(rng) % 24 : 20), '\0');
        for (char& c : payload) c = static_cast<char>(any(rng) % 4 == 0 ? 0 : any(rng));
        auto put = [&](size_t at, int v) {
          if (at < payload.size()) payload[at] = static_cast<char>(v);
        };
        put(0, any(rng) % 3 == 0 ? any(rng) : 0);
        put(1, 0);
        put(10, flags());
        put(11, flags());
        put(SYC_ML_TEXT_OFFSET, any(rng) % 6 == 0 ? 255 : any(rng));
        m_payloads.push_back(std::move(payload));
        const std::string& p = m_payloads.back();
        e.item = SycItemWithPayload(SYC_MULTI_LAYER, static_cast<int16_t>(p.size()), p.data());
      }
      m_entries.push_back(std::move(e));
    }
  }
  std::vector<SelEntry>& entries() { return m_entries; }

 private:
  std::deque<std::string> m_payloads;
  std::vector<SelEntry> m_entries;
};

bool same(const SelTarget& x, const SelTarget& y) {
  return x.group_begin == y.group_begin && x.group_end == y.group_end && x.boundary == y.boundary &&
         x.word_begin == y.word_begin && x.word_end == y.word_end && x.word_tag == y.word_tag &&
         x.chunk == y.chunk && x.syllable_begin == y.syllable_begin && x.syllable_end == y.syllable_end &&
         x.stress == y.stress;
}

TEST(ContextPass, ChoosesAsTheWholeWalkFromEveryPhonemeDoes) {
  std::mt19937 rng(20261217);
  struct Case {
    size_t entries;
    int sparse;  // a flag bit is set one time in this many
    int buffers;
  };
  for (const Case c : {Case{12, 2, 3000}, Case{60, 4, 1000}, Case{300, 16, 200}, Case{2500, 40, 8},
                       Case{2500, 400, 8}}) {
    for (int n = 0; n < c.buffers; ++n) {
      RandomBuffer fast(rng, c.entries, c.sparse);
      std::vector<SelEntry>& entries = fast.entries();
      std::vector<SelTarget> walked(entries.size());
      std::vector<SelEntry> copy(entries.size());
      for (size_t i = 0; i < entries.size(); ++i) {
        copy[i].item = entries[i].item;
        if (entries[i].target) copy[i].target = std::make_unique<SelTarget>();
      }
      sel_context_pass(entries);
      walk_context_pass(copy);
      for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].target) continue;
        ASSERT_TRUE(same(*entries[i].target, *copy[i].target))
            << c.entries << " entries, buffer " << n << ", entry " << i;
      }
    }
  }
}

}  // namespace
