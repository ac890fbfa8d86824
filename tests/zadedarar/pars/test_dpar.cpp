// dpar: the word reader it shares with dpro, the sentence type, the window
// of 21 word classes, the two trees on hand-built vectors, and the module
// on an engine instance (its items per word, the question marks, the
// flush).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/test_engine.h"
#include "zadedarar/pars/dpar.h"

namespace {

using kvx::test::Flush;
using kvx::test::Script;
using kvx::test::ScriptItem;

// Nodes of a sentence built by hand: each a word of a class or a
// punctuation mark, already read (type, class).
struct HandSentence {
  // The queue in buffer holds pointers into this vector, so nodes is sized once in the constructor
  // and must not grow afterwards. It is declared before buffer so that it is also destroyed after
  // it.
  std::vector<DparNode> nodes;
  DparBuffer buffer{kDparBufferRules};

  // "+", "$", "%H" ... a word of that class; ".", ",", "?" ... punctuation.
  explicit HandSentence(const std::vector<std::string>& tokens) : nodes(tokens.size()) {
    for (size_t i = 0; i < tokens.size(); ++i) {
      // The punctuation table is searched first, and a negative result means the token is not a
      // mark. cls is therefore an index into dpar_punct_table when type is 2 and into
      // dpar_class_table when type is 1, so the same number means different things.
      const int punct = allcomm_find(tokens[i].c_str(), dpar_punct_table);
      nodes[i].extra.type = punct >= 0 ? 2 : 1;
      nodes[i].extra.cls = punct >= 0 ? punct : allcomm_find(tokens[i].c_str(), dpar_class_table);
      buffer.input.push(&nodes[i]);
    }
  }
  // Empties the queue until pop returns null, because the nodes belong to the vector and not to
  // the buffer.
  ~HandSentence() {
    while (buffer.input.pop() != nullptr) {
    }
  }
  std::vector<int> marked() const {
    std::vector<int> at;
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].extra.question_mark != 0) at.push_back(static_cast<int>(i));
    }
    return at;
  }
};

struct TypeCase {
  const char* name;
  std::vector<std::string> tokens;
  std::string mark;
  std::vector<int> marked;  // nodes that get question_mark
};

// Two cases trace the rule for an inner %@. In $ $ %@ $ + ? the last %@ is at index 2 with words
// after it, so the mark is * and node 1, the word before it, is flagged. In $ %@ $ %@ ? the last
// %@ stands directly before the question mark, so the earlier one does not help and the result
// stays ?.
TEST(DparSentenceType, Table) {
  const std::vector<TypeCase> cases = {
      {"statement", {"+", "$", "."}, ".", {}},
      {"%H first in a question", {"%H", "%A", "+", "?"}, "%", {}},
      {"%H second in a question", {"$", "%H", "+", "?"}, "%", {}},
      {"%H third is too late", {"$", "+", "%H", "?"}, "?", {}},
      {"%@ third of five", {"$", "$", "%@", "$", "+", "?"}, "*", {1}},
      {"%@ last", {"%H", "$", "%@", "?"}, "%", {}},
      {"%@ last without %H", {"$", "$", "%@", "?"}, "?", {}},
      {"the last %@ counts", {"$", "%@", "$", "%@", "?"}, "?", {}},
      {"%@ in a statement", {"$", "%@", "+", "."}, ".", {}},
      // A question opened by its question word falls ("*", no word marked):
      // wer, wie, was, wieso, welcher, also after a preposition or "und".
      {"%@ first", {"%@", "$", "+", "?"}, "*", {}},
      {"%@ alone", {"%@", "?"}, "*", {}},
      {"%@ first, %H second", {"%@", "%H", "%I", "?"}, "*", {}},
      {"%K first", {"%K", "$", "%I", "?"}, "*", {}},
      {"wie (%CP) first", {"%CP", "$", "%H", "%IOA", "?"}, "*", {}},
      {"welcher (%D) first", {"%D", "+", "$", "?"}, "*", {}},
      {"a preposition, then %@", {"%L", "%@", "$", "%I", "?"}, "*", {}},
      {"a contracted preposition, then %@", {"%LA", "%@", "$", "?"}, "*", {}},
      {"und, then %@", {"%C", "%@", "$", "%I", "?"}, "*", {}},
      {"a preposition, then a noun", {"%L", "+", "%H", "%I", "?"}, "?", {}},
      {"wie (%CP) second, after a verb", {"%H", "%CP", "%IM", "?"}, "%", {}},
      {"a statement opened by a question word", {"%@", "$", "+", "."}, ".", {}},
  };
  for (const TypeCase& c : cases) {
    // Each case needs its own sentence, because dpar_sentence_type writes to the nodes: it sets
    // question_mark and rewrites classes, as the checks below show.
    HandSentence s(c.tokens);
    EXPECT_EQ(dpar_sentence_type(s.buffer), c.mark) << c.name;
    EXPECT_EQ(s.marked(), c.marked) << c.name;
    for (DparNode& node : s.nodes) {
      EXPECT_NE(node.extra.cls, kDparClassAt) << c.name << ": %@ is read as %K";
      if (node.extra.type == 2) {
        EXPECT_NE(node.extra.cls, 2) << c.name << ": ? is read as .";
      }
    }
  }
}

// The comma and the exclamation mark both follow the first word and compete for its one mark slot;
// the later one overwrites the earlier. The current word sits in slot 10, so $ and its full stop
// (mark 0) land in slot 11.
TEST(DparWindow, CommaThenExclamationKeepsTheLast) {
  HandSentence s({"+", ",", "!", "$", "."});
  DparContext ctx;
  dpar_fill_window(ctx, &s.nodes[0]);
  EXPECT_EQ(ctx.classes[10], 1);
  EXPECT_EQ(ctx.puncts[10], 5);  // "!"
  EXPECT_EQ(ctx.classes[11], 2);
  EXPECT_EQ(ctx.puncts[11], 0);
  EXPECT_EQ(ctx.classes[12], -1);
  EXPECT_EQ(ctx.filled, 21);
}

TEST(DparWindow, TwentyFiveWords) {
  // Word n (from 1) has class n, which the window copies as it stands.
  std::vector<std::string> tokens(25, "+");
  tokens.push_back(".");
  HandSentence s(tokens);
  for (int n = 0; n < 25; ++n) s.nodes[static_cast<size_t>(n)].extra.cls = n + 1;
  DparContext ctx;
  for (int p = 0; p < kDparCurrent; ++p) ctx.classes[p] = ctx.puncts[p] = -1;
  dpar_fill_window(ctx, &s.nodes[0]);
  for (int p = 11; p <= 20; ++p) EXPECT_EQ(ctx.classes[p], p - 9) << p;  // words 2 to 11
  // Slot 20 holds word 11 and words 12 to 25 lie outside the window, yet the sentence's final mark
  // is put on this last slot, so the end of a long sentence stays visible.
  EXPECT_EQ(ctx.puncts[20], 0) << "the final full stop";
  for (int p = 11; p < 20; ++p) EXPECT_EQ(ctx.puncts[p], -1) << p;
  // The shift has to come before the fill, which then puts the new current word in slot 10. After
  // eleven rounds word 12 is current, words 2 to 11 fill slots 0 to 9, and word 1 has dropped out.
  for (int word = 1; word < 12; ++word) {
    dpar_shift_window(ctx);
    dpar_fill_window(ctx, &s.nodes[static_cast<size_t>(word)]);
  }
  EXPECT_EQ(ctx.classes[10], 12);
  for (int p = 0; p <= 9; ++p) EXPECT_EQ(ctx.classes[p], p + 2) << p;  // words 2 to 11
}

// A vector of -1 with some features set.
std::vector<int32_t> Vector(std::initializer_list<std::pair<int, int>> set) {
  // Slot p of the window gives feature 2p for its class and 2p + 1 for its mark. Features 20 and
  // 21 thus describe the current word and 22 and 23 the next one; -1 stands for no word or no
  // mark.
  std::vector<int32_t> f(kDparFeatures, -1);
  for (const auto& [feature, value] : set) f[static_cast<size_t>(feature)] = value;
  return f;
}

struct TreeCase {
  const char* name;
  std::vector<int32_t> features;
  int category;
};

TEST(DparTrees, PhraseTreeOnHandBuiltVectors) {
  // Walked by hand through the tree's table.
  const std::vector<TreeCase> cases = {
      {"nothing known", Vector({}), 0},
      {"a full stop after the word", Vector({{20, 2}, {21, 0}}), 4},
      {"a comma after the word", Vector({{20, 2}, {21, 1}}), 3},
      {"a noun before a content word", Vector({{20, 1}, {22, 2}}), 1},
      {"a content word before nothing", Vector({{20, 2}}), 0},
  };
  for (const TreeCase& c : cases) {
    EXPECT_EQ(dpar_tree_value(dpar_phrase_tree, dpar_phrase_tree_nodes, c.features.data()), c.category) << c.name;
  }
  EXPECT_EQ(dpar_phrase_tree_nodes, 110);
}

TEST(DparTrees, AccentTreeOnHandBuiltVectors) {
  const std::vector<TreeCase> cases = {
      {"a noun before a full stop", Vector({{20, 1}, {21, 0}}), 12},
      {"a content word ending the sentence", Vector({{20, 2}}), 11},
      {"a noun before a content word", Vector({{20, 1}, {22, 2}}), 6},
      {"a content word before a noun", Vector({{20, 2}, {22, 1}}), 4},
      {"a noun before a function word", Vector({{20, 1}, {22, 20}}), 9},
      {"a content word before a function word before a comma", Vector({{20, 2}, {22, 32}, {23, 1}}), 11},
      {"an article", Vector({{20, 3}, {22, 1}}), 0},
      {"an unknown class", Vector({{20, 0}, {22, 1}}), 4},
      {"a weak function word", Vector({{20, 16}, {22, 1}}), 1},
      {"an auxiliary", Vector({{20, 20}, {22, 1}}), 0},
      {"%V", Vector({{20, 35}, {22, 1}}), 1},
  };
  for (const TreeCase& c : cases) {
    EXPECT_EQ(dpar_tree_value(dpar_accent_tree, dpar_accent_tree_nodes, c.features.data()), c.category) << c.name;
  }
}

// Random windows always end in a category of the trees' ranges.
TEST(DparTrees, RandomVectorsEndInRange) {
  uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    // The upper 16 bits are used because the low bits of a linear congruential generator modulo a
    // power of two repeat after short periods.
    return static_cast<int32_t>((seed >> 16) % static_cast<uint32_t>(n));
  };
  for (int round = 0; round < 5000; ++round) {
    std::vector<int32_t> f(kDparFeatures);
    for (int p = 0; p < kDparWindow; ++p) {
      f[static_cast<size_t>(2 * p)] = next(38) - 1;
      f[static_cast<size_t>(2 * p + 1)] = next(7) - 1;
    }
    const int accent = dpar_tree_value(dpar_accent_tree, dpar_accent_tree_nodes, f.data());
    // Categories 7, 8 and 10 lie inside the range but count as failures: no leaf reached in the
    // accent tree may yield them.
    EXPECT_TRUE(accent >= 0 && accent <= 12 && accent != 7 && accent != 8 && accent != 10) << accent;
    const int phrase = dpar_tree_value(dpar_phrase_tree, dpar_phrase_tree_nodes, f.data());
    EXPECT_TRUE(phrase >= 0 && phrase <= 4) << phrase;
  }
}

// token_end is the offset just past the first token, leading blanks included: two blanks and the
// ten characters of the transcription give 12. index refers to the class table for type 1 and to
// the punctuation table for type 2.
struct ParseCase {
  const char* name;
  std::string payload;
  int type;
  int token_end;
  int index;
};

TEST(Allcomm, ParseWordTable) {
  kvx::test::TestEngine engine;
  SycTask* task = engine.task(SYC_ITF_NULL, SYC_ITF_NULL);
  const std::vector<ParseCase> cases = {
      {"a noun", "h.\"^U.\"n.\"t.\" +", 1, 13, 1},
      {"blanks first", "  d.\"^e.\"AR\" %A", 1, 12, 3},
      {"punctuation", ".", 2, 1, 0},
      {"no class token", "k.\"^a.\"m.\"", 1, 10, 0},
      {"an unknown class", "x.\" %ZZ", 1, 3, 0},
      {"a first token past 20 bytes is cut for the comparison", "...................., +", 1, 21, 1},
  };
  for (const ParseCase& c : cases) {
    const AllcommWord w = allcomm_parse_word(task, reinterpret_cast<const uint8_t*>(c.payload.data()),
                                             static_cast<int>(c.payload.size()), dpar_punct_table, dpar_class_table);
    EXPECT_EQ(w.type, c.type) << c.name;
    EXPECT_EQ(w.token_end, c.token_end) << c.name;
    EXPECT_EQ(w.index, c.index) << c.name;
  }
  // A missing class and an unknown one both give index 0, so only the log tells them apart. The
  // engine writes this message in Windows-1252, where \xe8 is e with a grave accent.
  const std::string log = engine.messages();
  EXPECT_NE(log.find("word class (tag entre parenth\xe8ses dans le fichier d'exception) '%ZZ' not found"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("'' not found"), std::string::npos) << "an empty class is in the table";
}

// The module: the items dpar writes for a script of words.
ScriptItem Word(const std::string& transcription, const std::string& cls) {
  return {SYC_ALL_MOR_WORD, 0, transcription + " " + cls};
}
ScriptItem Punct(const std::string& mark) { return {SYC_ALL_MOR_WORD, 0, mark}; }
ScriptItem Sep() { return {SYC_ALL_MOR_SEPR, 0, " "}; }

std::vector<std::string> RunDpar(const Script& script, std::string* log = nullptr) {
  const kvx::test::ChainRun run = kvx::test::RunChain(kvx::test::ChainSetup{"dpar", "de1"}, script);
  // ASSERT_TRUE would not compile here, since it returns without a value; a chain that fails to
  // start is reported and the items are still returned.
  EXPECT_TRUE(run.started) << run.log;
  if (log != nullptr) *log = run.log;
  std::vector<std::string> out;
  for (const std::string& item : run.items) {
    // Dropping the end item leaves the flush last, which lets the tests find the sentence mark at
    // the second place from the end.
    if (item.rfind("SYC_FIN", 0) != 0) out.push_back(item);
  }
  return out;
}

TEST(DparModule, EachWordGetsItsAccentTranscriptionAndMark) {
  const std::vector<std::string> out =
      RunDpar({Word("d.\"^e.\"AR\"", "%A"), Sep(), Word("h.\"^U.\"n.\"t.\"", "+"), Sep(),
               Word("sh\"l.\"^a.\"f.\"t.\"", "$"), Punct("."), Flush()});
  // Each word gives an accent item and then its transcription, with the class token giving way to
  // a symbol such as %0 or +, or to nothing. The boundary > and the final mark are items of their
  // own, and the two separators leave no trace.
  const std::vector<std::string> want = {
      "SYC_ALL_ACCNT 11",
      "SYC_ALL_TRAN {d.\"^e.\"AR\" %0}",
      "SYC_ALL_ACCNT 40",
      "SYC_ALL_TRAN {h.\"^U.\"n.\"t.\" +}",
      "SYC_ALL_TRAN { >}",
      "SYC_ALL_ACCNT 60",
      "SYC_ALL_TRAN {sh\"l.\"^a.\"f.\"t.\" }",
      "SYC_ALL_TRAN { .}",
      "SYC_FLUSH 0",
  };
  EXPECT_EQ(out, want);
}

TEST(DparModule, AQuestionWithAnAuxiliaryFirstEndsInPercent) {
  const std::vector<std::string> out =
      RunDpar({Word("^HI\"s.\"t.\"", "%H"), Word("d.\"^A.\"s.\"", "%A"), Word("h.\"^AU\"s.\"", "+"), Punct("?"),
               Flush()});
  EXPECT_EQ(out.back(), "SYC_FLUSH 0");
  EXPECT_EQ(out[out.size() - 2], "SYC_ALL_TRAN { %}");
  for (const std::string& item : out) EXPECT_EQ(item.find('?'), std::string::npos) << item;
}

TEST(DparModule, TheWordBeforeAnInnerQuestionWordIsMarked) {
  const std::vector<std::string> out =
      RunDpar({Word("v.\"^AI\"s.\"t.\"", "$"), Word("d.\"^u.\"", "%I"), Word("v.\"^o.\"", "%@"),
               Word("^e.\"AR\"", "%I"), Word("v.\"^o.\"n.\"t.\"", "$"), Punct("?"), Flush()});
  // The second word ends with "$" (the tree's "/") or "+"; the sentence
  // with "." read as the mark "*".
  bool marked = false;
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == "SYC_ALL_TRAN {d.\"^u.\" %0}")
      marked = out[i + 1] == "SYC_ALL_TRAN { $}" || out[i + 1] == "SYC_ALL_TRAN { +}";
  }
  EXPECT_TRUE(marked);
  EXPECT_EQ(out[out.size() - 2], "SYC_ALL_TRAN { *}");
}

TEST(DparModule, OtherItemsKeepTheirPlaceAndFlushPointsEndSentences) {
  const std::vector<std::string> out =
      RunDpar({Word("^ja.\"", "$"), kvx::test::Value(SYC_EOS, 40), Punct("."), kvx::test::Value(SYC_SGM, 48 << 16 | 1),
               Word("n.\"^ai\"n.\"", "$"), Flush()});
  ASSERT_GE(out.size(), 6u);
  EXPECT_EQ(out[0], "SYC_ALL_ACCNT 60");
  // The two items come out side by side although the script has the full stop between them.
  EXPECT_EQ(out[3].rfind("SYC_EOS", 0), 0u) << out[3];
  EXPECT_EQ(out[4].rfind("SYC_SGM", 0), 0u) << out[4];
  EXPECT_EQ(out.back(), "SYC_FLUSH 0");
}

}  // namespace
