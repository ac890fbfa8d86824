// The spps module on an engine instance: its options, the hooks of the
// template (held items, user exceptions, an empty stretch), the voice it
// treats, and the word and unit scanners driven on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/syc_ppx/ppx_hooks.h"
#include "sierrano/preproc/spps.h"
#include "tests/sierrano/preproc/spps_run.h"

namespace {

using namespace spps_test;

// The expected record after a held item; its punct value is a single blank.
const std::string kSeparator = "SYC_SPA_HLP {punct= :comment=_SEPR_:}";

std::string word_record(const std::string& word, const std::string& comment = "_WORD_") {
  return "SYC_SPA_HLP {word=" + word + ":comment=" + comment + ":}";
}

TEST(SppsModule, AFlushWithNothingGatheredWritesNothing) {
  const Result result = run({flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_TRUE(written(result).empty());
}

TEST(SppsModule, TheWordHookOfNoCellsDoesNothing) {
  SppsTask task;
  ASSERT_TRUE(task.ok());
  PpxContext* ctx = task.context();
  spps_word_hook(ctx);
  EXPECT_EQ(ctx->cell_count, 0);
  EXPECT_EQ(ctx->words_len, 0);
  EXPECT_EQ(ctx->align_count, 0);
}

TEST(SppsModule, HeldItemsComeOutInTheirPlaceEachWithASeparator) {
  // The kind of mark goes in the upper 16 bits and its number in the lower ones, which is printed
  // as MOT # 7.
  const int32_t mark = SYC_SGM_MOT << 16 | 7;
  // Two held items in a row give two separators, one after each, and both pairs stay between the
  // words they arrived between.
  const Result result = run({word("uno"), item(SYC_SGM, mark), item(SYC_SIL, 40), word("dos"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(written(result), (std::vector<std::string>{word_record("uno"), "SYC_SGM MOT # 7", kSeparator,
                                                       "SYC_SIL 40 ms", kSeparator, word_record("dos")}));
}

TEST(SppsModule, AUserExceptionIsOneRecordFollowedByASeparator) {
  const Result result = run({word("uno"), except("NC", "p e r o", "perro", "perro"), word("dos"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = written(result);
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0], word_record("uno"));
  EXPECT_EQ(items[1], "SYC_SPA_HLP {word=perro:tag=NC:xsc=p e r o:comment=_EXCEPT_:}");
  EXPECT_EQ(items[2], kSeparator);
  // The scanner's own reading of the word is not sent; the exception's end
  // is a held item of its own, with its separator.
  EXPECT_EQ(std::vector<std::string>(items.begin() + 3, items.end()),
            (std::vector<std::string>{kSeparator, word_record("dos")}));
}

TEST(SppsModule, ABadCodingOptionFailsTheOpen) {
  const Result result = run({flush()}, "-a x");
  EXPECT_FALSE(result.started);
  EXPECT_NE(result.log.find("Parameter error for spps: -a { d[os] | i[so] }"), std::string::npos) << result.log;
}

TEST(SppsModule, TheCodingOptionsOpen) {
  // Capitals and the whole name are accepted as i[so] too. The text is plain ASCII, so the same
  // word is expected under either coding.
  for (const char* options : {"-a d", "-a ISO", "-d"}) {
    const Result result = read("Hola.", options);
    EXPECT_TRUE(result.started) << options << "\n" << result.log;
    EXPECT_EQ(spoken(result), "Hola") << options;
  }
}

TEST(SppsModule, AVoiceOfAnotherLanguagePassesEverything) {
  const Result result = run({word("uno"), item(SYC_SIL, 40), word("3"), flush()}, "", "fr1");
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = written(result);
  // Three items go in before the flush and three come out, so the pause gets no separator here, as
  // it would with the Spanish voice.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].rfind("SYC_PTM_WORD", 0), 0u) << items[0];
  EXPECT_EQ(items[1], "SYC_SIL 40 ms");
}

TEST(SppsModule, PhraseMarksCountOnAcrossStretches) {
  const Result result = run({word("Uno."), flush(), word("Dos."), flush()});
  ASSERT_TRUE(result.started) << result.log;
  std::vector<std::string> marks;
  for (const std::string& item : result.items) {
    if (item.rfind("SYC_SGM", 0) == 0) marks.push_back(item);
  }
  // A count restarted by the flush would give # 1 twice.
  EXPECT_EQ(marks, (std::vector<std::string>{"SYC_SGM PHR # 1", "SYC_SGM PHR # 2"}));
}

// The word scanner driven on its own: what it reads of a word and how many
// characters it takes.
TEST(SppsWordScanner, ReadsAndCounts) {
  struct Case {
    // A literal is split where a hex digit follows a hex escape: without the split in "C\xED" "a."
    // the letter a would be taken into the escape.
    const char* word;  // Windows-1252
    // Copied to mode.level_R before the read. It decides how CD/ is read: 2 gives the Roman
    // numeral 400, 1 gives the letter names ce and de.
    int level_r;
    std::vector<std::string> cells;
    // Characters taken from the start of word. A dot at the end is left, so "hola." counts 4,
    // while the dot inside "fin.de" is read as a word and counted, giving 6. Of "a--" only the
    // first dash is taken.
    int consumed;
    // Expected to be 1 after U.S.A. and tel., whose last dot is not among the characters taken. It
    // does not simply follow the _TITLE_ comment: C\xEDa. is expanded as a title as well, yet
    // expects 0.
    int abbrev_pending;
  };
  const Case cases[] = {
      {"casa-blanca ", 1, {"word=casa:comment=_WORD_:", "word=blanca:comment=_WORD_:"}, 11, 0},
      {"hola.", 1, {"word=hola:comment=_WORD_:"}, 4, 0},
      {"Adm\xF3n. ", 1, {"word=administraci\u00f3n:comment=_TITLE_:"}, 5, 1},
      {"C\xED" "a.", 1, {"word=compa\u00f1\u00eda:comment=_TITLE_:"}, 3, 0},
      {"U.S.A. ", 1, {"word=u:comment=_INITIALS_:", "word=ese:comment=_INITIALS_:", "word=a:comment=_INITIALS_:"},
       5, 1},
      {"XIV\xBA ", 1, {"word=d\u00e9cimo:comment=_ORDINAL_:", "word=cuarto:comment=_ORDINAL_:"}, 5, 0},
      {"CD/", 2, {"word=cuatrocientos:comment=_CARDINAL_:"}, 2, 0},
      {"CD/", 1, {"word=ce:comment=_WORD_:", "word=de:comment=_WORD_:"}, 2, 0},
      {"L'A.B. ",
       1,
       {"word=L':comment=_WORD_:", "word=a:comment=_INITIALS_:", "word=be:comment=_INITIALS_:"},
       5,
       1},
      {"fin.de", 1, {"word=fin:comment=_WORD_:", "word=punto:comment=_DOT_:", "word=de:comment=_WORD_:"}, 6, 0},
      {"tel.", 1, {"word=tel\u00e9fono:comment=_TITLE_:"}, 3, 1},
      {"a--", 1, {"word=a:comment=_WORD_:"}, 2, 0},
  };
  SppsTask task;
  ASSERT_TRUE(task.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    PpxContext* ctx = task.context();
    ctx->mode.level_R = c.level_r;
    ctx->align_new = 1;
    EXPECT_EQ(spps_wws_read(ctx, c.word), c.consumed);
    EXPECT_EQ(abbrev_pending(ctx), c.abbrev_pending);
    // One context serves all the cases, so the cells of a case must be gone before the next word
    // is read.
    EXPECT_EQ(task.take_cells(), c.cells);
  }
}

// The main scanner over a word buffer no word hook could fill: a word of
// 2 KB, and commands left open at the end.
TEST(SppsMainScanner, OverlongWordsAndOpenCommands) {
  SppsTask task;
  ASSERT_TRUE(task.ok());
  const std::vector<std::string> long_word = task.scan(std::string(2040, 'b') + " ");
  EXPECT_FALSE(long_word.empty());
  // How the word is split is left open; the bound only makes sure that its 2040 characters never
  // come out whole in one cell.
  for (const std::string& cell : long_word) EXPECT_LT(cell.size(), 1100u);
  // Three braces are opened and none is closed, so the buffer ends inside a command; something
  // must still come out.
  const std::vector<std::string> open = task.scan("\\S+ \\D+{ \\emotion{ \\N+{dig");
  EXPECT_FALSE(open.empty());
}

}  // namespace
