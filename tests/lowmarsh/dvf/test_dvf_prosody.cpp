// The prosody of one sentence record: the settings (speed 9 halves the
// durations, speed 1 makes them half as long again; register 2 lowers
// every target by 50 Hz, pitch 9 raises it by 16 Hz), the record's string,
// marks and targets, and a record without phonemes refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <string>

#include "lowmarsh/dg2p/g2p_engine.h"
#include "lowmarsh/dvf/dvf_prosody.h"
#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

// A sentence record as dg2p leaves it: tier 0 holds the phonemes.
std::unique_ptr<G2pSentence> sentence(const std::string& phonemes) {
  auto s = std::make_unique<G2pSentence>();
  g2p_clear(*s);
  // The copy comes after g2p_clear so that the phonemes land in an already cleared record. Only
  // the characters are copied, without a terminator, and nothing here checks that they fit the
  // tier.
  std::memcpy(s->tiers.tier[0], phonemes.data(), phonemes.size());
  // Positions count from 1 and last is inclusive: the 16 characters of kText give 1 to 16, an
  // empty string gives 1 to 0, a range with nothing in it.
  s->first = 1;
  s->last = static_cast<int16_t>(phonemes.size());
  return s;
}

struct Result {
  int status;
  std::unique_ptr<DvfRecord> record = std::make_unique<DvfRecord>();
  // Sums the first last entries of the durations, in ms; anything beyond last is ignored.
  int total() const { return std::accumulate(record->durations, record->durations + record->last, 0); }
};

Result prosody(const std::string& phonemes, DvfSettings settings = {}) {
  Result r;
  // The temporary sentence lives until the end of this statement, so the record must not be used
  // through it afterwards.
  r.status = dvf_sentence(*sentence(phonemes), settings, r.record.get());
  return r;
}

// Blanks separate the words here; in the record they come out as hyphens, and the one before the
// pause is gone, so 16 characters become 15.
const char kText[] = "d$ 'mAn 'lopt # ";

TEST(DvfProsody, TheRecordOfASentence) {
  const Result r = prosody(kText);
  ASSERT_EQ(r.status, DVF_OK);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.record->phonemes), static_cast<size_t>(r.record->last)),
            "d$-'mAn-'lopt#-");
  EXPECT_GE(r.record->target_count, 2);
  EXPECT_EQ(r.record->targets[r.record->target_count - 1].length, 0) << "the terminator";
  EXPECT_EQ(r.record->total_ms, static_cast<uint32_t>(r.total() + 400));
  int targets_ms = 0;
  for (int i = 0; i < r.record->target_count; ++i) targets_ms += r.record->targets[i].length;
  // Target lengths count 11 to the millisecond, so a 100 ms stretch is 1100; the margin of 2 ms
  // absorbs rounding.
  EXPECT_NEAR(targets_ms / 11, r.total(), 2) << "the targets span the sentence";
}

TEST(DvfProsody, SpeedScalesTheDurations) {
  const int normal = prosody(kText).total();
  const int fast = prosody(kText, {.speed = 9}).total();
  const int slow = prosody(kText, {.speed = 1}).total();
  // The margin is a tenth of the normal total: for 1000 ms, fast may lie between 400 and 600, slow
  // between 1400 and 1600.
  EXPECT_NEAR(fast, normal / 2, normal / 10);
  EXPECT_NEAR(slow, normal * 3 / 2, normal / 10);
}

TEST(DvfProsody, RegisterAndPitchMoveTheTargets) {
  const Result normal = prosody(kText);
  const Result low = prosody(kText, {.voice_register = 2});
  const Result high = prosody(kText, {.pitch = 9});
  ASSERT_EQ(low.record->target_count, normal.record->target_count);
  // Stops before the last target, the terminator of length 0, whose pitch is not compared.
  for (int i = 0; i + 1 < normal.record->target_count; ++i) {
    EXPECT_EQ(low.record->targets[i].pitch, normal.record->targets[i].pitch - 50);
    EXPECT_EQ(high.record->targets[i].pitch, normal.record->targets[i].pitch + 16);
  }
}

TEST(DvfProsody, OrdinarySentencesCloseWithASixtyMillisecondPause) {
  dg2p_test::SampleLexicons lexicons;
  for (const char* text : {"De man loopt naar huis", "Het regent al de hele dag in Amsterdam",
                           "Morgen gaan wij met de trein naar Utrecht", "Zij leest een boek over de zee",
                           "Kom je vanavond bij ons eten", "De kinderen spelen buiten in de tuin",
                           "Hij heeft een nieuwe fiets gekocht", "Het museum opent om tien uur",
                           "Wij wonen al jaren in dit dorp", "De burgemeester sprak de mensen toe"}) {
    auto s = dg2p_test::sentence(dg2p_test::symbols(text) + " . ");
    // The 3 counts the blank, full stop and blank appended to the symbols above.
    int16_t length = static_cast<int16_t>(dg2p_test::symbols(text).size() + 3);
    g2p_run(*s, g2p_dutch_rules, 1, length);
    Result r;
    r.status = dvf_sentence(*s, {}, r.record.get());
    ASSERT_EQ(r.status, DVF_OK) << text;
    const std::string phonemes(reinterpret_cast<const char*>(r.record->phonemes), static_cast<size_t>(r.record->last));
    // Searches from the end because a hyphen may follow the closing pause, as in kText's result;
    // the index found also selects its duration.
    const size_t pause = phonemes.rfind('#');
    ASSERT_NE(pause, std::string::npos) << text;
    EXPECT_EQ(r.record->durations[pause], 60) << text << ": " << phonemes;
  }
}

TEST(DvfProsody, ARecordWithoutPhonemesIsRefused) {
  EXPECT_EQ(prosody("").status, DVF_SHORT_TEXT);
}

}  // namespace
