// The pnld module in a chain: the double sending of its records, its
// options, the voices it treats, a stretch too complex for the cells, and
// the word scanner driven on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/syc_ppx/ppx_hooks.h"
#include "lowmarsh/preproc/pnld.h"
#include "tests/lowmarsh/preproc/pnld_run.h"

namespace {

using namespace pnld_test;

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The payload text of a helper item ("{...}").
std::string payload(const std::string& item) { return item.substr(item.find('{')); }

TEST(PnldModule, EveryRecordFollowsItsCopyOfKind84) {
  const Result result = run({word("Goede"), word("morgen,"), word("Anna."), flush()});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = written(result);
  int records = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!starts_with(items[i], "SYC_NLD_HLP")) continue;
    ++records;
    ASSERT_GE(i, 1u);
    EXPECT_TRUE(starts_with(items[i - 1], "SYC_YYY_HLP")) << items[i - 1];
    EXPECT_EQ(payload(items[i - 1]), payload(items[i]));
  }
  EXPECT_EQ(records, 5) << result.log;  // Goede, morgen, the comma, Anna and the full stop
}

TEST(PnldModule, NumbersGoOnAsTextWithTheirTags) {
  const Result result = run({word("om"), word("23:59"), word("op"), word("31/12/2000."), flush()});
  ASSERT_TRUE(result.started) << result.log;
  std::vector<std::string> records;
  for (const std::string& item : written(result)) {
    if (starts_with(item, "SYC_NLD_HLP")) records.push_back(payload(item));
  }
  EXPECT_EQ(records, (std::vector<std::string>{"{word=om:comment=_WORD_:}", "{word=23\\:59:comment=_HOUR_:}",
                                               "{word=op:comment=_WORD_:}", "{word=31/12/2000:comment=_DATES_:}",
                                               "{punct=.:eos=yes:}"}));
}

TEST(PnldModule, ABadCodingOptionFailsTheOpen) {
  for (const char* options : {"-a x", "-a"}) {
    const Result result = run({flush()}, options);
    EXPECT_FALSE(result.started) << options;
    EXPECT_NE(result.log.find("Parameter error for pnld: -a { d[os] | i[so] }"), std::string::npos) << result.log;
  }
}

TEST(PnldModule, TheCodingOptionsOpen) {
  for (const char* options : {"-a d", "-a iso", "-d"}) {
    const Result result = run({word("Hoi"), flush()}, options);
    EXPECT_TRUE(result.started) << options << "\n" << result.log;
  }
}

TEST(PnldModule, AVoiceOfAnotherLanguagePassesEverything) {
  const Result result = run({word("uno"), item(SYC_SIL, 40), word("3"), flush()}, "", "es1");
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = written(result);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(starts_with(items[0], "SYC_PTM_WORD")) << items[0];
  EXPECT_EQ(items[1], "SYC_SIL 40 ms");
  EXPECT_TRUE(starts_with(items[2], "SYC_PTM_WORD")) << items[2];
}

// More cells than the task holds: the token where they ran out goes on as
// a word with "_TOO_COMPLEX_" and the rest is scanned again.
TEST(PnldModule, AStretchTooComplexForTheCellsIsCutAndGoesOn) {
  Script script = {word("\\S++")};
  for (int i = 0; i < 120; ++i) script.push_back(word("abcdefgh"));
  script.push_back(flush());
  const Result result = run(script, "", "nl1");
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_NE(result.log.find("warning - input too complex"), std::string::npos) << result.log;
  int complex = 0;
  for (const std::string& item : written(result)) {
    if (starts_with(item, "SYC_NLD_HLP") && item.find("_TOO_COMPLEX_") != std::string::npos) ++complex;
  }
  EXPECT_GE(complex, 1);
}

TEST(PnldModule, TheWordHookOfNoCellsDoesNothing) {
  PnldTask task;
  ASSERT_TRUE(task.ok());
  PpxContext* ctx = task.context();
  pnld_word_hook(ctx);
  EXPECT_EQ(ctx->cell_count, 0);
  EXPECT_EQ(ctx->words_len, 0);
}

// The word scanner driven on its own: what it reads of a token and how
// many characters it uses.
TEST(PnldWordScanner, ReadsAndCounts) {
  struct Case {
    const char* token;  // Windows-1252
    std::vector<std::string> cells;
    int used;
  };
  const Case cases[] = {
      {"huis,", {"word=huis:comment=_WORD_:"}, 4},
      {"A4 ", {"word=A:comment=_WORD_:", "word=4:comment=_SIGLE_:"}, 2},
      {"J.F.K. ", {"word=jee:comment=_INITIALS_:", "word=ef:comment=_INITIALS_:", "word=kaa:comment=_INITIALS_:"}, 7},
      {"XIV ", {"word=14:comment=_CARDINAL_:"}, 4},
      {"XIV. ", {"word=14.:comment=_ORDINAL_:"}, 5},
      {"www.a1.nl ", {"word=wee:comment=_WEB_:", "word=wee:comment=_WEB_:", "word=wee:comment=_WEB_:",
                      "word=punt:comment=_WEB_:", "word=aa:comment=_WEB_:", "word=punt:comment=_WEB_:",
                      "word=en:comment=_WEB_:", "word=el:comment=_WEB_:"}, 9},
      {"(x", {}, 0},  // what belongs to the main scanner ends the word
  };
  PnldTask task;
  ASSERT_TRUE(task.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    PpxContext* ctx = task.context();
    ctx->align_new = 1;
    EXPECT_EQ(pnld_run_word_lexer(ctx, c.token), c.used);
    EXPECT_EQ(task.take_cells(), c.cells);
  }
}

// A word longer than a scan can take and switches left open at the end.
TEST(PnldMainScanner, OverlongWordsAndOpenSwitches) {
  PnldTask task;
  ASSERT_TRUE(task.ok());
  EXPECT_FALSE(task.dump_bytes(std::string(2040, 'b') + " ").empty());
  EXPECT_FALSE(task.dump_bytes("\\S+ \\D+{ \\emotion{ \\N+{dig").empty());
}

}  // namespace
