// The word splitter ini: the word reader, words and separators, hyphenated
// words across text items, long words, voices without splitting, and the
// items that make it write its pending word.
#include "front/pretrait/syc_ptm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "global/appl/except.h"
#include "tests/bench/engine_bench.h"

namespace {

using kvx::test::Flush;
using kvx::test::ModuleChain;
using kvx::test::Script;
using kvx::test::Text;
using kvx::test::Value;
using Items = std::vector<std::string>;

// Expected lines are compared as whole strings, so the padding counts: the 12-character kind name
// and five spaces put the rendered value in column 18.
const std::string kWord = "SYC_PTM_WORD     ";
const std::string kSepr = "SYC_PTM_SEPR     { }";

std::string Word(const std::string& w) { return kWord + "{" + w + "}"; }

// What ini writes for the script.
Items Split(const Script& script, const std::string& voice = "fr1") {
  // A chain that fails to start comes back as a one-item list holding its log, so the failed
  // comparison prints the reason.
  ModuleChain chain("ini", voice);
  if (!chain.Init()) return {"init failed: " + chain.Log()};
  Items items = chain.Run(script);
  // The end-of-stream item is taken out here, so expected lists leave it out. A test that calls
  // chain.Run itself still sees it.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](const std::string& s) { return s.rfind("SYC_FIN", 0) == 0; }),
              items.end());
  return items;
}

TEST(IniReadWord, Codes) {
  struct Case {
    const char* text;
    int limit;
    int code;
    const char* word;
  };
  // The code is the character that stopped the word, or an INI_ value when something else ended
  // it. A trailing hyphen gives INI_HYPHEN before a newline or the end of the text, but not when
  // it is the whole word or the word has filled the limit: "abc-" at limit 4 returns the newline.
  // A word of exactly the limit still reports the character behind it, so "abcd " gives the space
  // while "abcdef" gives INI_AT_LIMIT.
  const Case cases[] = {
      {"Good  morning", 256, ' ', "Good"},
      {"morning\n", 256, '\n', "morning"},
      {"end", 256, INI_END_OF_TEXT, "end"},
      {"infor-\nmation", 256, INI_HYPHEN, "infor-"},
      {"infor-", 256, INI_HYPHEN, "infor-"},
      {"infor- x", 256, ' ', "infor-"},
      {"-\n", 256, '\n', "-"},
      {"abcdef", 4, INI_AT_LIMIT, "abcd"},
      {"abcd ", 4, ' ', "abcd"},
      {"abc-\n", 4, '\n', "abc-"},
  };
  for (const Case& c : cases) {
    char word[INI_WORD_SIZE];
    // Starting from -1 makes a reader that leaves the count unset fail the check below.
    int consumed = -1;
    EXPECT_EQ(ini_read_word(c.text, word, &consumed, c.limit), c.code) << c.text;
    EXPECT_STREQ(word, c.word) << c.text;
    // The count covers the word without the character that stopped it, so the caller still finds
    // that character at text + consumed.
    EXPECT_EQ(consumed, static_cast<int>(std::strlen(c.word))) << c.text;
  }
}

TEST(IniSplit, WordsAndSeparators) {
  struct Case {
    Script script;
    Items items;
  };
  // A hyphenated word is joined across two text items, but not across a newline inside one item,
  // where "infor-" and "mation" stay apart. A command writes out the pending word and its
  // separator first. In the silence case the next text starts with a space, which gives a
  // separator of its own after the SYC_SIL item.
  const Case cases[] = {
      {{Text("Good  morning\n")}, {Word("Good"), kSepr, Word("morning"), kSepr}},
      {{Text("infor-\n"), Text("mation is here\n")},
       {Word("information"), kSepr, Word("is"), kSepr, Word("here"), kSepr}},
      {{Text("infor-\n"), Flush()}, {Word("infor-"), kSepr, "SYC_FLUSH        0"}},
      {{Text("-\n"), Text("x\n")}, {Word("-"), kSepr, Word("x"), kSepr}},
      {{Text("see infor-\nmation\n")}, {Word("see"), kSepr, Word("infor-"), kSepr, Word("mation"), kSepr}},
      {{Text("one two"), Value(SYC_SIL, 7), Text(" three\n")},
       {Word("one"), kSepr, Word("two"), kSepr, "SYC_SIL          7 ms", kSepr, Word("three"), kSepr}},
      {{Text("one two"), Value(SYC_VOX, 0)}, {Word("one"), kSepr, Word("two"), kSepr, "SYC_VOX          fr1"}},
      {{Text("one two"), Value(SYC_SGM, SYC_SGM_PRG << 16 | 1)},
       {Word("one"), kSepr, Word("two"), kSepr, "SYC_SGM          PRG # 1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.script), c.items) << c.items.front();
}

TEST(IniSplit, LongWordsGoOutInPiecesOfTheLimit) {
  // 300 letters go out as 256 + 44, and a separator follows the first piece as well as the last.
  const std::string word(300, 'w');
  EXPECT_EQ(Split({Text(word + "\n")}),
            (Items{Word(std::string(256, 'w')), kSepr, Word(std::string(44, 'w')), kSepr}));
  // A pending carry longer than the limit, at the end of a text.
  EXPECT_EQ(Split({Text("x " + std::string(510, 'c')), Flush()}),
            (Items{Word("x"), kSepr, Word(std::string(256, 'c')), kSepr, Word(std::string(254, 'c')), kSepr,
                   "SYC_FLUSH        0"}));
}

TEST(IniSplit, ARunAcrossTheReadArrivesWhole) {
  std::string lead;
  while (lead.size() < 300) lead += "word ";
  // Adding three characters at a time stops at 402, above the limit of 256, so the run needs at
  // least two pieces.
  std::string run;
  while (run.size() < 400) run += "ab,";
  const Items items = Split({Text(lead + run + "\n")});
  std::string joined;
  for (const std::string& w : kvx::test::Texts(items, "SYC_PTM_WORD")) {
    EXPECT_LE(w.size(), 256u);
    // The lead words have no comma, so a comma tells the pieces of the run from them. Joining
    // these in order shows a lost, doubled or misplaced character.
    if (w.find(',') != std::string::npos) joined += w;
  }
  EXPECT_EQ(joined, run);
}

TEST(IniSplit, VoicesWithoutALanguageEnginePassTextThrough) {
  // The double space survives, which shows that the text was not split and rebuilt. The closing
  // newline is missing because the text form does not show it.
  EXPECT_EQ(Split({Text("Good  morning\n")}, "dk1"), Items{"SYC_TXT          {Good  morning}"});
  // A voice switch to such a voice stops the splitting.
  EXPECT_EQ(Split({Value(SYC_VOX, 9), Text("a b\n"), Value(SYC_VOX, 99), Text("c d\n")}),
            (Items{"SYC_VOX          dk1", "SYC_TXT          {a b}", "SYC_VOX          ? (# 100)",
                   "SYC_TXT          {c d}"}));
}

TEST(IniSplit, AUserExceptionIsFollowedByASeparator) {
  // The record has its full size and is zero-filled, so the three letters copied into the word
  // field are followed by a NUL.
  std::string record(EXC_ITEM_SIZE, '\0');
  record.replace(EXC_WORD_OFFSET, 3, "mot");
  const Items items = Split({Text("a b"), {SYC_EXCEPT, 0, record}, Text("c\n")});
  // Three words and the exception, with a separator after each, make eight items. The assertion
  // also guards the indexing below.
  ASSERT_EQ(items.size(), 8u);
  // The pending word first, then the exception and its separator.
  EXPECT_EQ(items[2], Word("b"));
  EXPECT_EQ(items[3], kSepr);
  EXPECT_EQ(items[4].rfind("SYC_EXCEPT", 0), 0u);
  EXPECT_EQ(items[5], kSepr);
  EXPECT_EQ(items[6], Word("c"));
}

TEST(IniBehindPredoc, CommandsArriveBetweenTheWords) {
  ModuleChain chain("predoc ini", "fr1");
  ASSERT_TRUE(chain.Init()) << chain.Log();
  // The newline after "infor-" arrives at the start of the next text item, and the word is still
  // joined. Calling Run directly keeps the SYC_FIN item in the expected list.
  Items items = chain.Run({Text("Un \\pause{250} deux. infor-"), Text("\nmation.\n"), Flush()});
  items = Items(items.begin() + 2, items.end());  // predoc's accent switch and coding
  EXPECT_EQ(items, (Items{Word("Un"), kSepr, "SYC_SIL          250 ms", kSepr, Word("deux."), kSepr,
                          Word("information."), kSepr, "SYC_FLUSH        0", "SYC_FIN          STREAM "}));
}

TEST(IniInterrupts, ResetDropsThePendingWord) {
  ModuleChain chain("ini");
  ASSERT_TRUE(chain.Init());
  int32_t voice = 9;  // dk1: no splitting
  // The reset carries a voice number, and the text sent afterwards passes through unsplit, so the
  // voice has taken effect. An interrupt that ini does not handle returns 0, as the next check
  // shows.
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_RESET, &voice), 1);
  EXPECT_EQ(chain.Interrupt(0, SYC_INT_PARAM, nullptr), 0);
  EXPECT_EQ(chain.Run({Text("a b\n")})[0], "SYC_TXT          {a b}");
}

}  // namespace
