// Durations, pitch and output of the Spanish module: the vowel prosody
// array, the phone records and pauses of sentence ends, proper names,
// annotations, and the batches of ten phones.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sierrano/sierr/sierr_module.h"
#include "tests/bench/test_engine.h"
#include "tests/sierrano/sierr/sierr_chain.h"

namespace {

// Splits on blanks, also inside brackets: "[107,0]" is one field but "[ 0,0]" is two, "[" and
// "0,0]". Field numbers after a bracket therefore depend on its padding.
std::vector<std::string> fields(const std::string& item) {
  std::istringstream in(item);
  std::vector<std::string> out;
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

// The phones, silences and segment marks of a run, compacted ("SYC_PHO O:
// [107,0] 56 ...").
std::vector<std::string> speech(const sierr_test::Run& run) {
  std::vector<std::string> out;
  for (const std::string& item : run.items) {
    if (item.rfind("SYC_PHO", 0) != 0 && item.rfind("SYC_SIL", 0) != 0 && item.rfind("SYC_SGM", 0) != 0 &&
        item.rfind("SYC_ORTHO", 0) != 0) {
      continue;
    }
    std::string compact;
    // Runs of blanks shrink to one but are not removed, so the expected strings keep the blank of
    // "[ 0,0]".
    for (const std::string& f : fields(item)) compact += (compact.empty() ? "" : " ") + f;
    out.push_back(compact);
  }
  return out;
}

const SierrVowelProsody& record(int p, int w, int s, int k) {
  // The table is flat: 45 rows per p, made of 3 values of w, 3 of s and 5 of k. For example
  // (15002, 10003, 10102, 1) is row 45 + 30 + 5 + 0 = 80. Nothing checks the ranges, so codes
  // outside them would read beyond the intended row.
  return sierr_vowel_prosody[(p - 15001) * 45 + (w - 10001) * 15 + (s - 10101) * 5 + (k - 1)];
}

std::vector<int> values(const SierrVowelProsody& r) {
  return {r.first_half, r.second_half, r.pitch_start, r.pitch_middle, r.pitch_end};
}

TEST(SierrVowelProsody, HoldsTheGivenRowsAndItsEqualities) {
  EXPECT_EQ(values(record(15004, 10001, 10101, 1)), (std::vector<int>{86, 77, 108, 113, 113}));
  EXPECT_EQ(values(record(15004, 10003, 10101, 1)), (std::vector<int>{89, 91, 96, 89, 86}));
  EXPECT_EQ(values(record(15002, 10003, 10101, 1)), (std::vector<int>{109, 109, 103, 118, 142}));
  EXPECT_EQ(values(record(15002, 10003, 10102, 1)), (std::vector<int>{92, 75, 125, 141, 154}));
  EXPECT_EQ(values(record(15002, 10002, 10101, 4)), (std::vector<int>{33, 16, 149, 143, 139}));
  for (int i = 0; i < 45; ++i) {
    // Whole blocks of 45 are equal: 15001 repeats 15004, and below, 15009 repeats 15002. A change
    // to one block of a pair has to be made in the other too.
    EXPECT_EQ(values(sierr_vowel_prosody[0 * 45 + i]), values(sierr_vowel_prosody[3 * 45 + i])) << i;
    EXPECT_EQ(values(sierr_vowel_prosody[8 * 45 + i]), values(sierr_vowel_prosody[1 * 45 + i])) << i;
  }
  // 405 rows are the nine blocks of 45. A zero here would mean a row that was never filled in.
  for (int i = 0; i < 405; ++i) {
    EXPECT_GT(sierr_vowel_prosody[i].first_half, 0) << i;
    EXPECT_GT(sierr_vowel_prosody[i].pitch_start, 0) << i;
  }
}

TEST(SierrOutput, HolaEndsAsAStatement) {
  const sierr_test::Run r = sierr_test::speak("Hola.");
  ASSERT_TRUE(r.started) << r.log;
  // O stressed; L between vowels 66 x 1.15; the pause "# " of 50 ms and the
  // rest of 125 ms as a silence; the proposition's mark; the closing
  // silence; then spps's phrase mark that closed the sentence.
  const std::vector<std::string> s = speech(r);
  ASSERT_EQ(s.size(), 8u) << r.log;
  EXPECT_EQ(fields(s[0])[1], "O:");
  EXPECT_EQ(s[1].substr(0, 17), "SYC_PHO L [107,0]");
  // 66 x 1.15 is 75.9 and the fraction is cut, not rounded. The duration is field 3 because
  // "[107,0]" has no blank inside.
  EXPECT_EQ(fields(s[1])[3], "75");
  EXPECT_EQ(fields(s[2])[1], "A");
  EXPECT_EQ(s[3], "SYC_PHO # [ 0,0] 50 [ 0,0]");
  EXPECT_EQ(s[4], "SYC_SIL 75 ms");
  EXPECT_EQ(s[5], "SYC_SGM GRS # 1");
  EXPECT_EQ(s[6], "SYC_SIL 1000 ms");
  EXPECT_EQ(s[7], "SYC_SGM PHR # 1");
}

TEST(SierrOutput, AQuestionEndsRising) {
  const std::vector<std::string> s = speech(sierr_test::speak("\u00bfVienes hoy?"));
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(s[s.size() - 5], "SYC_PHO ^ [ 0,0] 50 [ 0,0]");
  EXPECT_EQ(s[s.size() - 4], "SYC_SIL 390 ms");
  // Counted from the end: the closing silence and the phrase mark of spps still follow, as in the
  // statement above. The pause here is much longer, 50 + 390 ms against 50 + 75.
  EXPECT_EQ(s[s.size() - 3], "SYC_SGM GRS # 1");
}

TEST(SierrOutput, AProperNameIsMarkedAndSpelled) {
  const std::vector<std::string> s = speech(sierr_test::speak("Vimos a Juan hoy."));
  std::vector<std::string> names;
  for (const std::string& item : s) {
    if (item.find("SPD") != std::string::npos || item.find("SPF") != std::string::npos ||
        item.rfind("SYC_ORTHO", 0) == 0) {
      names.push_back(item);
    }
  }
  // The text of the name comes before the end mark, in lower case, and "Vimos" gets no marks
  // although it has a capital, because it opens the sentence.
  EXPECT_EQ(names, (std::vector<std::string>{"SYC_SGM SPD # 1", "SYC_ORTHO {juan}", "SYC_SGM SPF # 1"}));
  // Juan's phones come between its begin mark and its text.
  const auto begin = std::find(s.begin(), s.end(), "SYC_SGM SPD # 1");
  // The next line reads the item after the mark, which needs the mark to have been found.
  ASSERT_NE(begin, s.end());
  EXPECT_EQ(fields(*(begin + 1))[1], "X");
}

TEST(SierrOutput, UnvoicedConsonantsCarryNoPitch) {
  for (const std::string& item : speech(sierr_test::speak("Sopa de fresas."))) {
    const std::vector<std::string> f = fields(item);
    if (f[0] != "SYC_PHO") continue;
    if (f[1] == "S" || f[1] == "P" || f[1] == "F") {
      // The two fields are joined because "[ 0,0]" was split at its blank. For a voiced phone
      // field 3 is already the duration, so the joined text cannot equal "[0,0]".
      EXPECT_EQ(f[2] + f[3], "[0,0]") << item;
    } else if (f[1] != "#") {
      EXPECT_NE(f[2] + f[3], "[0,0]") << item;
    }
  }
}

TEST(SierrOutput, ATAfterRHasNoSegmentInVenezuela) {
  auto t_of = [](const std::string& voice) {
    // The sentence has a single T, the one after R in "fuerte", so the first match is the phone
    // wanted. In the Venezuelan voice its record is just the name, without duration or pitch.
    for (const std::string& item : speech(sierr_test::speak("Es muy fuerte.", "", voice))) {
      if (fields(item)[1] == "T") return item;
    }
    return std::string();
  };
  EXPECT_EQ(t_of("ve1"), "SYC_PHO T");
  EXPECT_NE(t_of("es1"), "SYC_PHO T");
}

TEST(SierrOutput, AnnotationsComeWithTheOption) {
  const sierr_test::Run plain = sierr_test::speak("Hola.");
  // The same text runs twice and only the option differs, so whatever appears in this run alone is
  // due to -L.
  const sierr_test::Run annotated = sierr_test::speak("Hola.", "-L");
  EXPECT_TRUE(sierr_test::named(plain, "SYC_PREPROC").empty());
  EXPECT_TRUE(sierr_test::named(plain, "SYC_STRESS").empty());
  // A sentence, a proposition, a prosodic word and three words (the start,
  // hola and the full stop).
  EXPECT_EQ(sierr_test::named(annotated, "SYC_PREPROC").size(), 6u) << annotated.log;
  EXPECT_EQ(sierr_test::named(annotated, "SYC_STRESS").size(), 1u);
  EXPECT_EQ(sierr_test::named(annotated, "SYC_SGM          LXM").size(), 3u);
  EXPECT_EQ(sierr_test::named(annotated, "SYC_SGM          RTM").size(), 1u);
}

// The module's context writing into a ring that the test reads.
class EmitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writer = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    reader = te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    ASSERT_EQ(SykOpenIn(reader, nullptr), 1);
    kvx::test::TestEngine::link(writer, reader);
    context = std::make_unique<sierr::SierrContext>();
    // The context is not opened in this fixture, so the parts the emitter works on are prepared by
    // hand: the task it writes to, the queue of held items and an empty analysis.
    context->task = writer;
    el_queue_init(&context->queue);
    context->analysis.clear();
  }
  void TearDown() override { context.reset(); }

  // Kinds of the items written since the last call.
  std::vector<int> drain() {
    std::vector<int> kinds;
    for (SycItem item = SycGet(reader); item.kind != SYC_NULL; item = SycGet(reader)) {
      kinds.push_back(item.kind);
      if (item.length != 0) SycRelease(reader, &item);
    }
    return kinds;
  }
  static int count(const std::vector<int>& kinds, int kind) {
    return static_cast<int>(std::count(kinds.begin(), kinds.end(), kind));
  }

  kvx::test::TestEngine te;
  SycTask* writer = nullptr;
  SycTask* reader = nullptr;
  std::unique_ptr<sierr::SierrContext> context;
};

TEST_F(EmitTest, TwentyFivePhonesGoOutInThreeTurns) {
  std::string text = sierr_test::cp437("Mi madre compra pan tostado.");
  std::vector<char> copy(sierr::kCopyMax, '\0');
  std::copy(text.begin(), text.end(), copy.begin());
  sierr::sierr_analyse_text(context->analysis, copy.data(), static_cast<int>(text.size()), 0);
  ASSERT_EQ(context->analysis.entry_count, 25);

  std::vector<int> batches;
  // Draining after every turn gives the size of each batch. The limit of 4 turns ends the loop
  // even if output_pending were never lowered; three are expected.
  for (int turn = 0; turn < 4; ++turn) {
    sierr::sierr_emit_phones(*context);
    const std::vector<int> kinds = drain();
    batches.push_back(count(kinds, SYC_PHO) + count(kinds, SYC_SIL));
    if (!context->output_pending) break;
  }
  // 10, 10, then 5 and the closing silence.
  EXPECT_EQ(batches, (std::vector<int>{10, 10, 6}));
  EXPECT_FALSE(context->output_pending);
}

TEST_F(EmitTest, QueuedItemsComeAfterTheirWord) {
  std::string text = "uno && dos tres .";
  std::vector<char> copy(sierr::kCopyMax, '\0');
  std::copy(text.begin(), text.end(), copy.begin());
  SycItem pause = SycItemMake(SYC_PARAM, 7);
  // The && in the text stands for the place of a held item and the queue holds the item itself, so
  // one push goes with the one mark. The mark counts two words, the start and uno.
  ASSERT_EQ(el_queue_push(&context->queue, writer, &pause), 1);
  sierr::sierr_analyse_text(context->analysis, copy.data(), static_cast<int>(text.size()), 0);
  std::vector<int> kinds;
  while (true) {
    sierr::sierr_emit_phones(*context);
    for (int k : drain()) kinds.push_back(k);
    // One turn writes ten phones at most, so the emitter is called until nothing is pending, and
    // the ring is emptied each time.
    if (!context->output_pending) break;
  }
  // uno: U N O; the held item; then dos and tres.
  const auto at = std::find(kinds.begin(), kinds.end(), SYC_PARAM);
  ASSERT_NE(at, kinds.end());
  // Only phones are counted up to the parameter: U, N and O, with those of "dos" and "tres" after
  // it.
  EXPECT_EQ(count(std::vector<int>(kinds.begin(), at), SYC_PHO), 3);
}

}  // namespace
