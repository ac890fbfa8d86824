// The bppb module in a chain: the double sending of its records, the "."
// after a re-sent user exception and the phrase mark held behind it, its
// options, the voices it treats, and the word scanner driven on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cariotta/preproc/bppb.h"
#include "global/lib_ucs/syc_ppx/ppx_hooks.h"
#include "tests/cariotta/preproc/bppb_run.h"

namespace {

using namespace bppb_test;

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The payload text of a helper item ("{...}").
std::string payload(const std::string& item) { return item.substr(item.find('{')); }

const int32_t kPhraseMark = SYC_SGM_PHR << 16 | 9;

TEST(BppbModule, EveryRecordFollowsItsCopyOfKind84) {
  const Result result = run({word("Bom"), word("dia,"), word("Ana."), flush()});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = written(result);
  int records = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!starts_with(items[i], "SYC_BRA_HLP")) continue;
    ++records;
    ASSERT_GE(i, 1u);
    EXPECT_TRUE(starts_with(items[i - 1], "SYC_YYY_HLP")) << items[i - 1];
    EXPECT_EQ(payload(items[i - 1]), payload(items[i]));
  }
  EXPECT_EQ(records, 5);  // Bom, dia, the comma, Ana and the full stop
  EXPECT_EQ(items.back(), "SYC_SGM PHR # 1");
}

TEST(BppbModule, TheWordHookOfNoCellsDoesNothing) {
  BppbTask task;
  ASSERT_TRUE(task.ok());
  PpxContext* ctx = task.context();
  bppb_word_hook(ctx);
  EXPECT_EQ(ctx->cell_count, 0);
  EXPECT_EQ(ctx->words_len, 0);
}

TEST(BppbModule, AStretchWithoutAMarkGetsAFullStop) {
  const Result result = run({word("Bom"), word("dia"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = written(result);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[5], "SYC_BRA_HLP {punct=.:eos=yes:}");
  EXPECT_EQ(items[6], "SYC_SGM PHR # 1");
}

// The records of a run (kind-84 copies left out) as their payloads, and the
// other items as their text form.
std::vector<std::string> outline(const Result& result) {
  std::vector<std::string> out;
  for (const std::string& item : written(result)) {
    if (starts_with(item, "SYC_YYY_HLP")) continue;
    out.push_back(starts_with(item, "SYC_BRA_HLP") ? payload(item) : item);
  }
  return out;
}

TEST(BppbModule, AStretchOfHeldItemsAloneGetsNoFullStop) {
  const Result result = run({item(SYC_SIL, 40), item(SYC_SIL, 50), flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(written(result), (std::vector<std::string>{"SYC_SIL 40 ms", "SYC_SIL 50 ms"}));
}

TEST(BppbModule, AFlushAfterAReSentExceptionIsPrecededByAFullStop) {
  const Result result = run({word("Bom"), except("", "b o~ m", "xis", "xis"), flush(), flush()});
  ASSERT_TRUE(result.started) << result.log;
  // The "." word the runtime adds is scanned as a sentence end.
  EXPECT_EQ(outline(result),
            (std::vector<std::string>{"{word=Bom:comment=_WORD_:}", "{word=xis:xsc=b o~ m:comment=_EXCEPT_:}",
                                      "SYC_SGM PHR # 1", "{punct=.:eos=yes:}", "SYC_SGM PHR # 2"}))
      << result.log;
}

TEST(BppbModule, APhraseMarkAfterAReSentExceptionComesOutAfterTheFullStop) {
  const Result result =
      run({word("Bom"), except("", "b o~ m", "xis", "xis"), item(SYC_SGM, kPhraseMark), word("dia"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(outline(result),
            (std::vector<std::string>{"{word=Bom:comment=_WORD_:}", "{word=xis:xsc=b o~ m:comment=_EXCEPT_:}",
                                      "SYC_SGM PHR # 1", "{punct=.:eos=yes:}", "SYC_SGM PHR # 2", "SYC_SGM PHR # 9",
                                      "{word=dia:comment=_WORD_:}", "{punct=.:eos=yes:}", "SYC_SGM PHR # 3"}))
      << result.log;
}

TEST(BppbModule, ABadCodingOptionFailsTheOpen) {
  for (const char* options : {"-a x", "-a"}) {
    const Result result = run({flush()}, options);
    EXPECT_FALSE(result.started) << options;
    EXPECT_NE(result.log.find("Parameter error for bppb: -a { d[os] | i[so] }"), std::string::npos) << result.log;
  }
}

TEST(BppbModule, TheCodingOptionsOpen) {
  for (const char* options : {"-a d", "-a ISO", "-d"}) {
    const Result result = run({word("Oi"), flush()}, options);
    EXPECT_TRUE(result.started) << options << "\n" << result.log;
    EXPECT_EQ(written(result).size(), 5u) << options;
  }
}

TEST(BppbModule, AVoiceOfAnotherLanguagePassesEverything) {
  const Result result = run({word("uno"), item(SYC_SIL, 40), word("3"), flush()}, "", "es1");
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = written(result);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(starts_with(items[0], "SYC_PTM_WORD")) << items[0];
  EXPECT_EQ(items[1], "SYC_SIL 40 ms");
  EXPECT_TRUE(starts_with(items[2], "SYC_PTM_WORD")) << items[2];
}

// The word scanner driven on its own: what it reads of a token and how
// many characters it uses.
TEST(BppbWordScanner, ReadsAndCounts) {
  struct Case {
    const char* token;  // Windows-1252
    std::vector<std::string> cells;
    int used;
    int after_abbreviation;
  };
  const Case cases[] = {
      {"Dr. ", {"word=Doutor:comment=_TITLE_:"}, 2, 1},
      {"etc.", {"word=etcehtra:comment=_TITLE_:"}, 3, 1},
      {"Via ", {"word=Rodovia:comment=_TITLE_:"}, 4, 1},
      {"S.A. ", {"word=sociedade:comment=_WORD_:", "word=anônima:comment=_WORD_:"}, 3, 1},
      {"A.B.C. ", {"word=á:comment=_INITIALS_:", "word=bê:comment=_INITIALS_:", "word=cê:comment=_INITIALS_:"}, 5, 1},
      {"casa,", {"word=casa:comment=_WORD_:"}, 4, 0},
      {"guarda-chuva ", {"word=guarda:comment=_WORD_:", "word=chuva:comment=_WORD_:"}, 12, 0},
      {"v2.5", {"word=vê:comment=_WORD_:", "word=dois:comment=_SIGLE_:", "word=ponto:comment=_DOT_:",
                "word=cinco:comment=_SIGLE_:"}, 4, 0},
      {"(x", {}, 0, 0},
  };
  BppbTask task;
  ASSERT_TRUE(task.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    PpxContext* ctx = task.context();
    ctx->align_new = 1;
    ctx->after_abbreviation = 0;
    EXPECT_EQ(bppb_scan_word(ctx, c.token), c.used);
    EXPECT_EQ(ctx->after_abbreviation, c.after_abbreviation);
    EXPECT_EQ(task.take_cells(), c.cells);
  }
}

// A word longer than a scan can take and switches left open at the end.
TEST(BppbMainScanner, OverlongWordsAndOpenSwitches) {
  BppbTask task;
  ASSERT_TRUE(task.ok());
  const std::string long_word = task.dump_bytes(std::string(4090, 'b') + " ");
  EXPECT_FALSE(long_word.empty());
  EXPECT_FALSE(task.dump_bytes("\\S+ \\D+{ \\emotion{ \\N+{dig").empty());
}

}  // namespace
