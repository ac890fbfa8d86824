// Long stretches: every word arrives once and in order with the items held
// among them, whether the stretch is cut by the held-item and cell limits
// or by a full word buffer; a reset drops what is held without leaking it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/syc/sycengine.h"
#include "tests/global/lib_ucs/syc_ppx/ppx_expect.h"

namespace {

using namespace ppx_test;

// A word of letters only (the test scanner reads letters as words), unique
// for n, padded to length.
std::string letters(int n, size_t length) {
  std::string w;
  do {
    w += static_cast<char>('a' + n % 26);
    n /= 26;
  } while (n > 0);
  w.resize(std::max(length, w.size()), 'z');
  return w;
}

struct Stretch {
  std::vector<Item> script;
  std::vector<std::string> expected;
};

// count words of the given length, a pause after every pause_every-th.
Stretch stretch(int count, size_t length, int pause_every) {
  Stretch s;
  for (int i = 0; i < count; ++i) {
    const std::string w = letters(i, length);
    s.script.push_back(word(w));
    s.expected.push_back(word_rec(w));
    if ((i + 1) % pause_every == 0) {
      s.script.push_back(sil(i + 1));
      s.expected.push_back("SYC_SIL " + std::to_string(i + 1) + " ms");
    }
  }
  return s;
}

TEST(PpxStretch, ThreeThousandWordsWithThreeHundredPauses) {
  const Stretch s = stretch(3000, 1, 10);
  const Result result = run(then_flush(s.script));
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(written(result), s.expected);
}

TEST(PpxStretch, AFullWordBufferSendsItsWordsAndKeepsTheRestInOrder) {
  // 240 words of 15 letters fill the 2048-byte word buffer before the cell
  // limit runs the hooks.
  const Stretch s = stretch(240, 15, 20);
  const Result result = run(then_flush(s.script));
  EXPECT_EQ(written(result), s.expected);
  EXPECT_EQ(result.log.find("ATTENTION"), std::string::npos) << result.log;
}

TEST(PpxStretch, MoreRecordsThanTheOutputHoldsGoDownstreamAsTheyCome) {
  // Each reading fills the cells, and every record goes out twice: the
  // stretch writes far more items than the ring to the next task holds.
  Options options;
  options.module = "rppr";
  options.voice = "ru1";
  const Result result = run(then_flush({word("beaucoup"), word("beaucoup"), word("beaucoup"), word("fin")}), options);
  const std::vector<std::string> items = written(result);
  ASSERT_GT(items.size(), 4000u) << result.log;
  EXPECT_EQ(items.back(), word_rec("fin", "_WORD_", "SYC_RUS_HLP"));
  EXPECT_EQ(result.log.find("PERTE DE CANAL"), std::string::npos) << result.log;
  EXPECT_EQ(occurrences(result.log, "warning - input too complex"), 3);
}

TEST(PpxStretch, AStretchGoesOutARoundAStepWhateverItWritesInAll) {
  // Each reading fills the cells, so each word is a round of its own, and
  // every record goes out twice: the stretch writes more items than a ring
  // holds with its overflow. Sent at once, they would lose the channel;
  // sent a round a step, the reader takes each round before the next.
  Options options;
  options.module = "rppr";
  options.voice = "ru1";
  std::vector<Item> script(60, word("beaucoup"));
  script.push_back(word("fin"));
  const Result result = run(then_flush(script), options);
  const std::vector<std::string> items = written(result);
  ASSERT_GT(items.size(), static_cast<size_t>(SYC_GO_MAX_ITEM + SYC_RING_OVERFLOW_MAX)) << result.log;
  EXPECT_EQ(items.back(), word_rec("fin", "_WORD_", "SYC_RUS_HLP"));
  EXPECT_EQ(result.items.back().rfind("SYC_FIN", 0), 0u) << "the flush and the end follow the stretch";
  EXPECT_EQ(result.log.find("PERTE DE CANAL"), std::string::npos) << result.log;
  EXPECT_EQ(occurrences(result.log, "warning - input too complex"), 60);
}

TEST(PpxStretch, AResetDropsTheHeldItemsAndTheTextWaiting) {
  Options options;
  options.interrupt_after = 4;
  options.interrupt_code = SYC_INT_RESET;
  const Result result =
      run(then_flush({word("a"), except("", "p", "", "b"), sil(3), except("N", "q", "", "d"), word("c")}), options);
  EXPECT_EQ(written(result), (std::vector<std::string>{word_rec("c")}));
}

}  // namespace
