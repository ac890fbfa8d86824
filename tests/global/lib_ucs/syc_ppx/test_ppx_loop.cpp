// The item loop of a pre-processing task: voices, options, the items that
// close a stretch, interrupts, and the pass-through of a language without
// a scanner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/global/lib_ucs/syc_ppx/ppx_expect.h"

namespace {

using namespace ppx_test;

// Checks the loop around the scanner: what a voice change, an interrupt, a closing item or the end
// of the stream does to the text waiting before it. The tests use the default instance tstp on
// fr1, except one that runs nohk, which has no scanner. A script gets a fresh engine from run();
// written() hides the flush and the FIN, so tests about these read Result.items. Voice numbers are
// positions in the voice table of ppx_bench.cpp.
constexpr int kGermanVoice = 1;  // de1, second in the test voice table

Item voice(int index) { return Item{SYC_VOX, index, ""}; }

TEST(PpxLoop, AVoiceOfAnotherLanguageOrBeyondTheTablePassesItemsThrough) {
  // One voice of another language, one past the nine in the table and one below it; voice 0 then
  // brings fr1 back, and "c" is read again.
  for (int index : {kGermanVoice, 40, -1}) {
    SCOPED_TRACE(index);
    const Result result = run(then_flush({word("a"), voice(index), word("b"), voice(0), word("c")}));
    const std::vector<std::string> items = written(result);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], word_rec("a"));
    // Just the kind is compared, as the rest of the text depends on the index.
    EXPECT_EQ(items[1].rfind("SYC_VOX", 0), 0u) << "the voice switch is passed on";
    EXPECT_EQ(items[2], "SYC_PTM_WORD {b}");
    EXPECT_EQ(items[3], "SYC_VOX fr1");
    EXPECT_EQ(items[4], word_rec("c"));
  }
}

TEST(PpxLoop, TheCodingOption) {
  struct Case {
    const char* prm;
    bool opens;
  };
  // A missing or unknown coding keeps the engine from starting; "Dos" shows that a capital is
  // accepted, and the last case that other options do not disturb the start.
  for (const Case& c : {Case{"-a", false}, Case{"-a x", false}, Case{"-a Dos", true}, Case{"-a iso", true},
                        Case{"-d -q", true}}) {
    SCOPED_TRACE(c.prm);
    Options options;
    options.prm = c.prm;
    const Result result = run(then_flush(words("a")), options);
    EXPECT_EQ(result.started, c.opens) << result.log;
    // The message has to appear exactly when the start is refused.
    EXPECT_EQ(result.log.find("Parameter error for tstp: -a { d[os] | i[so] }\n") != std::string::npos, !c.opens);
  }
}

TEST(PpxLoop, ItemsThatCloseAStretch) {
  struct Case {
    const char* name;
    std::vector<Item> script;
    std::vector<std::string> items;
  };
  const Item phrase_mark{SYC_SGM, (48 << 16) | 2, ""};
  const Case cases[] = {
      {"a long segment mark follows the text before it", {word("a"), phrase_mark, word("b")},
       {word_rec("a"), "SYC_SGM PHR # 2", word_rec("b")}},
      {"a flush follows the text before it", {word("a"), flush(), word("b")},
       {word_rec("a"), "SYC_FLUSH 0", word_rec("b")}},
      {"an idle marker too", {word("a"), Item{SYC_NIP, 0, ""}, word("b")}, {word_rec("a"), "SYC_NIP", word_rec("b")}},
      {"an empty stretch sends nothing", {flush()}, {"SYC_FLUSH 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script runs without then_flush() and the items are taken unfiltered, since the flush
    // itself is under test.
    std::vector<std::string> items = run(c.script).items;
    // back() and pop_back() need at least one item.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), "SYC_FIN STREAM ");
    items.pop_back();
    EXPECT_EQ(items, c.items);
  }
}

TEST(PpxLoop, TheEndOfTheStreamSendsTheTextBeforeIt) {
  // No flush is appended, so the FIN alone has to push out both words.
  const Result result = run(words("a b"));
  EXPECT_EQ(result.items, (std::vector<std::string>{word_rec("a"), word_rec("b"), "SYC_FIN STREAM "}));
}

TEST(PpxLoop, InterruptsEmptyTheTaskAndKeepOrChangeTheVoice) {
  struct Case {
    const char* name;
    int code;
    int32_t voice;
    std::vector<std::string> items;
  };
  // The interrupt comes after "a" and "b", which are lost; "c" shows the voice in force. Clear is
  // handed the German voice and still reads "c" as French.
  const Case cases[] = {
      {"clear keeps the voice", SYC_INT_CLEAR, kGermanVoice, {word_rec("c")}},
      {"reset with no voice keeps it", SYC_INT_RESET, -1, {word_rec("c")}},
      {"reset to a voice of another language", SYC_INT_RESET, kGermanVoice, {"SYC_PTM_WORD {c}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.interrupt_after = 2;
    options.interrupt_code = c.code;
    options.interrupt_voice = c.voice;
    EXPECT_EQ(written(run(then_flush(words("a b c")), options)), c.items);
  }
}

TEST(PpxLoop, ALanguageWithoutScannerPassesEveryItem) {
  Options options;
  options.module = "nohk";
  options.prm = "-a dos";
  const Result result = run(then_flush({word("a"), sil(5), reading_switch(3, 0)}), options);
  ASSERT_TRUE(result.started) << result.log;
  // The switch item's text is compared with itself here to hold its place; the line below checks
  // its kind.
  EXPECT_EQ(result.items, (std::vector<std::string>{"SYC_PTM_WORD {a}", "SYC_SIL 5 ms", result.items[2], "SYC_FLUSH 0",
                                                    "SYC_FIN STREAM "}));
  EXPECT_EQ(result.items[2].rfind("SYC_SWITCH_TXT", 0), 0u);
  options.prm = "-a";
  EXPECT_FALSE(run({}, options).started) << "its options are still checked";
}

void expect_flag(SycTask* task) { EXPECT_EQ(SycEngineSwitchesOf(task->engine)->preprocessing, 1); }
void expect_no_flag(SycTask* task) { EXPECT_EQ(SycEngineSwitchesOf(task->engine)->preprocessing, 0); }

TEST(PpxLoop, GlobalInitSetsTheEngineFlagThatMinusPClears) {
  Options options;
  // The hook runs after init and before the first item, so an empty script is enough.
  options.before_exec = expect_flag;
  EXPECT_TRUE(run({}, options).started);
  options.args = {"-p"};
  options.before_exec = expect_no_flag;
  EXPECT_TRUE(run({}, options).started);
}

}  // namespace
