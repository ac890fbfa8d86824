// The pppp module on an engine instance: its options, held items in their
// places without separator records, the voice it treats, and the word and
// unit scanners driven on their own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "global/lib_ucs/syc_ppx/ppx_hooks.h"
#include "tests/vistrel/preproc/pppp_run.h"
#include "vistrel/preproc/pppp.h"

namespace {

using namespace pppp_test;

std::string word_record(const std::string& word, const std::string& comment = "_WORD_") {
  return "SYC_POL_HLP {word=" + word + ":comment=" + comment + ":}";
}

TEST(PpppModule, ABadCodingOptionFailsTheOpen) {
  for (const char* options : {"-a x", "-a"}) {
    const Result result = run({flush()}, options);
    EXPECT_FALSE(result.started) << options;
    EXPECT_NE(result.log.find("Parameter error for pppp: -a { d[os] | i[so] }"), std::string::npos) << result.log;
  }
}

TEST(PpppModule, TheCodingOptionsOpen) {
  for (const char* options : {"-a dos", "-a iso", "-a D", "-d", ""}) {
    const Result result = run({word("tak"), flush()}, options);
    EXPECT_TRUE(result.started) << options << "\n" << result.log;
    EXPECT_EQ(written(result), (std::vector<std::string>{word_record("tak")})) << options;
  }
}

TEST(PpppModule, AFlushWithNothingGatheredWritesNothing) {
  const Result result = run({flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_TRUE(written(result).empty());
}

TEST(PpppModule, HeldItemsComeOutInTheirPlacesWithoutSeparators) {
  const int32_t mark = SYC_SGM_MOT << 16 | 7;
  const Result result = run({word("jeden"), item(SYC_SGM, mark), item(SYC_SIL, 40), word("5"), word("km."),
                             word("Dwa"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  EXPECT_EQ(written(result),
            (std::vector<std::string>{word_record("jeden"), "SYC_SGM MOT # 7", "SYC_SIL 40 ms",
                                      word_record("pi\u0119\u0107", "_CARDINAL_"), word_record("kilometr\u00f3w", "_NUMBER_UNIT_"),
                                      "SYC_POL_HLP {punct=.:eos=yes:}", "SYC_SGM PHR # 1", word_record("dwa")}));
}

TEST(PpppModule, WordsAreCutToTheWordLimit) {
  std::string long_word;
  for (int i = 0; i < 150; ++i) long_word += "Ab";
  const Result result = run({word(long_word), flush()});
  ASSERT_TRUE(result.started) << result.log;
  std::string cut;
  for (int i = 0; i < 24; ++i) cut += "ab";
  EXPECT_EQ(written(result), (std::vector<std::string>{word_record(cut + "a")})) << "49 characters";
}

// The project's benchmark text through predoc, ini and pppp: every scan
// reads its whole buffer and the words come out as Polish records.
TEST(PpppModule, TheBenchmarkTextReadsWhole) {
  std::ifstream in(KVX_SOURCE_DIR "/tests/vistrel/data/tekst_bench.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  const kvx::test::ChainRun result =
      kvx::test::RunChain(chain("predoc ini", "-c i", "pppp kvxrec"), {{SYC_TXT, 0, latin2(text)}, flush()});
  ASSERT_TRUE(result.started) << result.log;
  int words = 0;
  for (const std::string& line : result.items) {
    EXPECT_EQ(line.find("_TOO_COMPLEX_"), std::string::npos) << utf8(line);
    if (line.find("SYC_POL_HLP") != std::string::npos && line.find("word=") != std::string::npos) ++words;
  }
  EXPECT_GT(words, 2500) << "numbers read out give more words than the text has";
  EXPECT_EQ(result.log.find("jammed"), std::string::npos) << result.log;
}

TEST(PpppWordScanner, ReadsAndCounts) {
  PpppTask task;
  ASSERT_TRUE(task.ok());
  struct Case {
    const char* token;
    int consumed;
  };
  // Titles take their blank; a full stop before a blank goes back; @ ends
  // the scan.
  const Case cases[] = {{"dr ", 3}, {"prof.", 4}, {"al. ", 2}, {"abc@", 3}, {"abc.def ", 7}, {"nr- ", 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(wwp_read_token(task.context(), latin2(c.token).c_str()), c.consumed) << c.token;
    task.dump("");
  }
}

TEST(PpppUnitScanner, FormsCountsAndConsumed) {
  struct Case {
    const char* text;
    int plural;
    int genitive;
    const char* reading;
    int words;
    int consumed;
  };
  const Case cases[] = {
      {"km ", 1, 1, "kilometr\u00f3w ", 1, 2},
      {"mm ", 1, 1, "milimetr\u00f3w ", 1, 2},
      {"kWh ", 1, 1, "kilowatogodzin ", 1, 3},
      {"\xB0" "C ", 0, 0, "stopie\u0144 Celsjusza ", 2, 2},
      {"km/h ", 1, 1, "kilometr\u00f3w na godzin\u0119 ", 3, 4},
      {"km/s ", 1, 1, "kilometr\u00f3w na sekund\u0119 ", 3, 4},
      {"m/min ", 0, 0, "metr na minut\u0119 ", 3, 5},
      {"km/l ", 1, 1, "kilometr\u00f3w przez litra ", 3, 4},
      {"min ", 1, 1, "minut ", 1, 3},
      {"m2 ", 0, 0, "metr do kwadratu ", 3, 2},
      {"m3 ", 1, 1, "metr\u00f3w do trzeciej ", 3, 2},
      {"m-2 ", 0, 0, "metr do minus drugiej ", 4, 3},
      {"m-0 ", 0, 0, "metr do minus zerowej ", 4, 3},
      {"m1 ", 0, 0, "metr ", 1, 2},
      {"km,", 1, 1, "kilometr\u00f3w ", 1, 2},
      {"km)", 1, 1, "kilometr\u00f3w ", 1, 2},
      {"s ", 1, 0, "sekundy ", 1, 1},
      {"m/s ", 1, 1, "metr\u00f3w na sekund\u0119 ", 3, 3},
      {"b/s ", 0, 0, "bit na sekund\u0119 ", 3, 3},
      {"bps ", 1, 1, "bit\u00f3w na sekund\u0119 ", 3, 3},
      {"bit/s ", 1, 0, "bity na sekund\u0119 ", 3, 5},
      {"za\xB3\xB1\x63z. ", 1, 1, "", 0, 0},
      {"m\xB2 ", 1, 1, "", 0, 0},
      {"m22 ", 1, 1, "", 0, 0},
      {"kmx ", 1, 1, "", 0, 0},
      {"km", 1, 1, "", 0, 0},
  };
  for (const Case& c : cases) {
    char out[1024] = "";
    int consumed = -1;
    const int words = unp_read_unit(out, sizeof out, c.text, &consumed, c.plural, c.genitive);
    EXPECT_EQ(utf8(out), c.words > 0 ? c.reading : utf8(out)) << c.text;
    EXPECT_EQ(words, c.words) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
}

}  // namespace
