// The rppr module on an engine instance: its options, every record sent
// twice (first as SYC_YYY_HLP, then as SYC_RUS_HLP), held items in their
// places, and the benchmark text read whole.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/volgrin/preproc/rppr_run.h"

namespace {

using namespace rppr_test;

// The two items of one record: the copy of kind 84, then the record.
std::vector<std::string> records(const std::string& fields) {
  return {"SYC_YYY_HLP {" + fields + "}", "SYC_RUS_HLP {" + fields + "}"};
}

std::vector<std::string> without_separators(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : items) {
    if (item.find("_SEPR_") == std::string::npos) out.push_back(item);
  }
  return out;
}

TEST(RpprModule, ABadCodingOptionFailsTheOpen) {
  for (const char* options : {"-a x", "-a"}) {
    const Result result = run({flush()}, options);
    EXPECT_FALSE(result.started) << options;
    EXPECT_NE(result.log.find("Parameter error for rppr: -a { d[os] | i[so] }"), std::string::npos) << result.log;
  }
}

TEST(RpprModule, TheCodingOptionsOpen) {
  for (const char* options : {"-a dos", "-a iso", "-a D", "-a I", "-d", ""}) {
    const Result result = run({word("\u0434\u0430"), flush()}, options);
    EXPECT_TRUE(result.started) << options << "\n" << result.log;
    EXPECT_EQ(written(result), records("word=\u0434\u0430:comment=_WORD_:")) << options;
  }
}

TEST(RpprModule, EveryRecordGoesFirstAsTheCopyThenAsTheRussianRecord) {
  const int32_t mark = SYC_SGM_MOT << 16 | 7;
  const Result result = run({word("\u0442\u0435\u043B."), word("5"), item(SYC_SGM, mark), word("\u0440."), word("\u0412\u0441\u0451."), flush()});
  ASSERT_TRUE(result.started) << result.log;
  std::vector<std::string> expected;
  for (const char* fields : {"word=\u0442\u0435\u043B\u0435\u0444\u043E\u043D:comment=_TITLE_:", "word=5:comment=_CARDINAL_:"}) {
    for (const std::string& item : records(fields)) expected.push_back(item);
  }
  expected.push_back("SYC_SGM MOT # 7");
  // The unit's full stop before a capital ends the sentence.
  for (const char* fields : {"word=\u0440\u0443\u0431:comment=_TITLE_:", "punct=.:eos=yes:"}) {
    for (const std::string& item : records(fields)) expected.push_back(item);
  }
  expected.push_back("SYC_SGM PHR # 1");
  for (const char* fields : {"word=\u0412\u0441\u0451:comment=_WORD_:", "punct=.:eos=yes:"}) {
    for (const std::string& item : records(fields)) expected.push_back(item);
  }
  const std::vector<std::string> items = without_separators(written(result));
  ASSERT_GE(items.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + static_cast<long>(expected.size())), expected);
}

TEST(RpprModule, WordsAreCutToNinetyNineCharacters) {
  std::string long_word = "\u0434";
  for (int i = 0; i < 150; ++i) long_word += "\u0430";
  const Result result = run({word(long_word), flush()});
  ASSERT_TRUE(result.started) << result.log;
  std::string cut = "\u0434";
  for (int i = 0; i < 98; ++i) cut += "\u0430";
  const std::vector<std::string> items = written(result);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0], "SYC_YYY_HLP {word=" + cut + ":comment=_WORD_:}");
}

TEST(RpprModule, CommandsPassOnAsText) {
  const Result result = run({word("{Pause=500}"), word("\u0434\u0430"), flush()});
  ASSERT_TRUE(result.started) << result.log;
  const std::vector<std::string> items = without_separators(written(result));
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0], "SYC_TXT {{Pause=500}}");
  EXPECT_EQ(std::vector<std::string>(items.begin() + 1, items.begin() + 3), records("word=\u0434\u0430:comment=_WORD_:"));
}

// The project's benchmark text through predoc, ini and rppr: every scan
// reads its whole buffer and the words come out as Russian records.
TEST(RpprModule, TheBenchmarkTextReadsWhole) {
  std::ifstream in(KVX_SOURCE_DIR "/tests/volgrin/data/tekst_bench.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  const kvx::test::ChainRun result =
      kvx::test::RunChain(chain("predoc ini", "-c i", "rppr kvxrec"), {{SYC_TXT, 0, cp1251(text)}, flush()});
  ASSERT_TRUE(result.started) << result.log;
  int words = 0;
  for (const std::string& line : result.items) {
    EXPECT_EQ(line.find("_TOO_COMPLEX_"), std::string::npos) << utf8(line);
    if (line.find("SYC_RUS_HLP") != std::string::npos && line.find("word=") != std::string::npos) ++words;
  }
  EXPECT_GT(words, 1000);
  EXPECT_EQ(result.log.find("jammed"), std::string::npos) << result.log;
}

}  // namespace
