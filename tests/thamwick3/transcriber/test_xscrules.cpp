// The rule file: token reader, loader, refusals, unload and binding.
#include <algorithm>
#include <cstring>
#include <functional>

#include "tests/thamwick3/transcriber/rules_fixture.h"
#include "tests/bench/temp_dir.h"

namespace {

using xsctest::RuleFileDraft;

// A small valid file: the blank, a and b, four rules.
RuleFileDraft mini() {
  RuleFileDraft draft;
  // Correspondences are numbered from 1 in this order, so the blank is 1, a is 2 and b is 3.
  // Number 0 stays free to end a context.
  draft.correspondences = {{" ", ""}, {"a", "a "}, {"b", "b "}};
  // An entry holds a correspondence, its first rule and the rule after its last. {1, 0, 1} gives
  // the blank rule 0; below, {2, 1, 3} gives a rules 1 and 2, and {3, 3, 4} gives b rule 3.
  draft.tables[0] = {{1, 0, 1}};
  draft.tables[1] = {{2, 1, 3}};
  draft.tables[2] = {{3, 3, 4}};
  // A rule is written as left context, right context and weight; the contexts hold correspondence
  // numbers.
  draft.rules = {{{}, {}, 0}, {{1}, {}, 10}, {{}, {}, 0}, {{3, 2}, {1}, 0}};
  return draft;
}

std::string joined(const std::vector<std::string>& sections) {
  std::string all;
  for (const std::string& s : sections) all += s;
  return all;
}

// Index of the sections() list.
enum Section { kVersion, kNumCorr, kNumGraph, kNumRules, kMemCorr, kMemRules, kCorr, kTable0 };
// The rules section follows the last grapheme table, so its index depends on the number of tables.
constexpr int kRules = kTable0 + XSC_GRAPHEME_TABLES;

// Writes the text to a temporary file, because the reader takes a FILE*, and collects tokens until
// it returns null. A token that does not fit is recorded as a marker in place of its text.
std::vector<std::string> tokens_of(const std::string& text) {
  kvx::test::TempDir dir;
  const std::string path = dir.write("tokens", text);
  FILE* file = std::fopen(path.c_str(), "r");
  std::vector<std::string> tokens;
  char buffer[XSC_TOKEN_SIZE];
  bool too_long = false;
  while (xsc_read_token(file, buffer, &too_long) != nullptr) tokens.push_back(too_long ? "<too long>" : buffer);
  std::fclose(file);
  return tokens;
}

TEST(RuleTokens, SeparatorsBracesAndQuotes) {
  // Blanks, commas, tabs and newlines separate tokens, and a run of them yields no empty token. A
  // brace is a token of its own even when it touches a word.
  EXPECT_EQ(tokens_of("abc{def} ,, x\ty\n"), (std::vector<std::string>{"abc", "{", "def", "}", "x", "y"}));
  // Inside quotes, separators and braces are ordinary characters, and a pair of quotes with
  // nothing between them gives an empty token.
  EXPECT_EQ(tokens_of("{ 2 \"a b, c{}\" \"\" }"), (std::vector<std::string>{"{", "2", "a b, c{}", "", "}"}));
  // Quotes do not end a token: the quoted piece is joined to the characters before and after it.
  EXPECT_EQ(tokens_of("ab\"c d\"e"), (std::vector<std::string>{"abc de"}));
  EXPECT_EQ(tokens_of(""), std::vector<std::string>{});
  // 139 characters is the longest token accepted. At 140 the reader flags it but still consumes it
  // whole, so the next call returns "y" with the flag cleared.
  EXPECT_EQ(tokens_of(std::string(139, 'x') + " y"), (std::vector<std::string>{std::string(139, 'x'), "y"}));
  EXPECT_EQ(tokens_of(std::string(140, 'x') + " y"), (std::vector<std::string>{"<too long>", "y"}));
}

// Calls the loader directly on a file written from text.
class RuleLoader : public ::testing::Test {
 protected:
  int load_text(const std::string& text) {
    const std::string path = m_dir.write("rules", text);
    std::memset(&m_stad, 0, sizeof m_stad);
    std::snprintf(m_stad.path, sizeof m_stad.path, "%s", path.c_str());
    m_stad.state = SYC_STAD_NOT_LOADED;
    // A handle that is not zero at the start, so a load has to replace it.
    m_stad.handle = 77;
    return exsc_load_rules(m_engine.engine(), XSC_RULES_SEGMENT, &m_stad, 0);
  }
  // On success the handle is the offset of the root table in the segment. The table in turn stores
  // offsets, which the helpers below turn into pointers.
  const RuleTable* table() { return m_engine.test_engine().at<RuleTable>(XSC_RULES_SEGMENT, m_stad.handle); }
  const char* text_at(int32_t offset) { return m_engine.test_engine().at<char>(XSC_RULES_SEGMENT, offset); }
  // A stored context ends at the first 0, which is why correspondence numbers start at 1.
  std::vector<int16_t> context_at(int32_t offset) {
    std::vector<int16_t> out;
    for (const int16_t* p = m_engine.test_engine().at<int16_t>(XSC_RULES_SEGMENT, offset); *p != 0; ++p) out.push_back(*p);
    return out;
  }

  kvx::test::TempDir m_dir;
  xsctest::RuleEngine m_engine;
  SycStad m_stad{};
};

TEST_F(RuleLoader, LoadsEveryTableAndUnloadsThem) {
  RuleFileDraft draft = mini();
  draft.correspondences[1].second = "x y, z ";  // quoted: blanks and commas inside one token
  ASSERT_EQ(load_text(draft.text()), 1) << m_engine.messages();
  EXPECT_EQ(m_stad.state, SYC_STAD_LOADED);
  EXPECT_EQ(m_engine.messages(), "");
  const RuleTable* t = table();
  EXPECT_STREQ(text_at(t->version), "test rules");
  EXPECT_EQ(t->correspondence_count, 3);
  EXPECT_EQ(t->rule_count, 4);
  EXPECT_EQ(t->grapheme_counts[0], 1);
  EXPECT_EQ(t->grapheme_counts[2], 1);
  EXPECT_EQ(t->grapheme_counts[26], 0);
  const auto* c = m_engine.test_engine().at<Correspondence>(XSC_RULES_SEGMENT, t->correspondences);
  // The array is indexed by the number in the file, so it has an empty element 0 in front: the
  // blank is c[1] and a is c[2], although the count is 3.
  EXPECT_STREQ(text_at(c[0].grapheme), "");
  EXPECT_STREQ(text_at(c[0].phonemes), "");
  EXPECT_EQ(c[0].grapheme_length, 0);
  EXPECT_STREQ(text_at(c[2].grapheme), "a");
  EXPECT_STREQ(text_at(c[2].phonemes), "x y, z ");
  EXPECT_EQ(c[1].grapheme_length, 1);
  // The entry for a arrives as drafted, {2, 1, 3}, with its end still one past its last rule.
  const auto* a = m_engine.test_engine().at<GraphemeEntry>(XSC_RULES_SEGMENT, t->grapheme_tables[1]);
  EXPECT_EQ(a->correspondence, 2);
  EXPECT_EQ(a->first_rule, 1);
  EXPECT_EQ(a->end_rule, 3);
  const auto* r = m_engine.test_engine().at<TransRule>(XSC_RULES_SEGMENT, t->rules);
  EXPECT_TRUE(context_at(r[0].left).empty());  // a left context of the single token "0"
  EXPECT_EQ(context_at(r[1].left), std::vector<int16_t>{1});
  EXPECT_EQ(r[1].weight, 10);
  EXPECT_EQ(context_at(r[3].left), (std::vector<int16_t>{3, 2}));  // in the order given
  EXPECT_EQ(context_at(r[3].right), std::vector<int16_t>{1});

  // Unloading resets both state and handle; the pointers taken above must not be used after this.
  exsc_unload_rules(XSC_RULES_SEGMENT, &m_stad, m_engine.engine());
  EXPECT_EQ(m_stad.state, SYC_STAD_NOT_LOADED);
  EXPECT_EQ(m_stad.handle, 0);
}

TEST_F(RuleLoader, SectionsInOtherOrders) {
  // The count and memory sections must come before the data they size, but otherwise sections may
  // change places, as these three variants show.
  std::vector<std::string> s = mini().sections();
  std::swap(s[kMemCorr], s[kMemRules]);  // Memory_size_Rules first
  EXPECT_EQ(load_text(joined(s)), 1) << m_engine.messages();
  s = mini().sections();
  // A table's number is the code of its key's first letter less 64, so "A" (65) is table 1.
  // "punct" is the usual key for table 0.
  s[kTable0] = "@" + s[kTable0].substr(std::strlen("punct"));  // "@_graphemes": code 64 is table 0
  EXPECT_EQ(load_text(joined(s)), 1) << m_engine.messages();
  s = mini().sections();
  // Moves the rules in front of the first table and shifts the tables back by one, keeping their
  // order.
  std::rotate(s.begin() + kTable0, s.begin() + kRules, s.begin() + kRules + 1);  // rules before the tables
  EXPECT_EQ(load_text(joined(s)), 1) << m_engine.messages();
}

TEST_F(RuleLoader, AMissingFileFailsSilently) {
  // Sets the path directly, since load_text would create the file. A file that cannot be opened
  // sets the failed state like a malformed one, but without a warning.
  std::snprintf(m_stad.path, sizeof m_stad.path, "%s", m_dir.file("none").c_str());
  EXPECT_EQ(exsc_load_rules(m_engine.engine(), XSC_RULES_SEGMENT, &m_stad, 0), 0);
  EXPECT_EQ(m_stad.state, SYC_STAD_FAILED);
  EXPECT_EQ(m_engine.messages(), "");
}

struct Refusal {
  const char* name;
  // A function, so that the text is built when the test reaches the case and not during static
  // initialization.
  std::function<std::string()> text;
  const char* message;
};

// Replaces one section of the valid file as raw text; an empty string leaves the section out.
std::string with_section(int index, const std::string& section) {
  std::vector<std::string> s = mini().sections();
  s[static_cast<size_t>(index)] = section;
  return joined(s);
}

// Changes the draft before it is written out, for faults that can be expressed in its fields.
// Faults in the syntax are made by editing the text.
std::string draft_text(const std::function<void(RuleFileDraft&)>& change) {
  RuleFileDraft draft = mini();
  change(draft);
  return draft.text();
}

// Each case departs from the valid file in one point. The memory sizes must be exact: one unit too
// many leaves the block unfilled at the end ("underspecified"), one too few overruns it ("memory
// block full"). The draft has 3 correspondences and 4 rules, so correspondence 4 and rule end 5
// are the first values out of range.
const Refusal kRefusals[] = {
    {"text memory one byte too large", [] { return draft_text([](RuleFileDraft& s) { s.text_delta = 1; }); },
     "format error (underspecified)"},
    {"text memory one byte too small", [] { return draft_text([](RuleFileDraft& s) { s.text_delta = -1; }); },
     "memory block full"},
    {"context memory one unit too large", [] { return draft_text([](RuleFileDraft& s) { s.context_delta = 1; }); },
     "format error (underspecified)"},
    {"context memory one unit too small", [] { return draft_text([](RuleFileDraft& s) { s.context_delta = -1; }); },
     "memory block full"},
    {"second Num_Trans_Rules", [] { return mini().text() + "Num_Trans_Rules = { 4 } ;\n"; },
     "format error (keyword)"},
    {"unknown keyword", [] { return "Whatever" + mini().text(); }, "format error (keyword)"},
    {"correspondences before their memory size",
     [] {
       std::vector<std::string> s = mini().sections();
       // The correspondences now come before Memory_size_Correspondences, so the size of their
       // text block is not yet known when they are met.
       std::swap(s[kMemCorr], s[kCorr]);
       return joined(s);
     },
     "format error (keyword)"},
    {"lower-case grapheme key", [] { return with_section(kTable0 + 1, "a" + mini().table_section(1).substr(1)); },
     "format error (Graphemes)"},
    {"table read twice", [] { return mini().text() + mini().table_section(3); }, "format error (Graphemes)"},
    {"missing table",
     [] {
       std::vector<std::string> s = mini().sections();
       // A table that is left out is reported under Graphemes, whereas a missing version or rules
       // section counts as "underspecified". A table with no entries must therefore still be
       // written.
       s.erase(s.begin() + kTable0 + 26);
       return joined(s);
     },
     "format error (Graphemes)"},
    {"context of 16 numbers",
     [] {
       // 16 numbers and the closing 0 need 17 places, which is the number in the message.
       return draft_text([](RuleFileDraft& s) { s.rules[1].left = std::vector<int>(16, 1); });
     },
     "CONTEXT_SIZE too small (< 17)"},
    {"correspondence out of order",
     [] {
       std::string t = mini().text();
       // Replaces the three characters "{ 2" with "{ 5", so the second correspondence announces
       // the wrong number.
       return t.replace(t.find("{ 2 \"a\""), 3, "{ 5");
     },
     "format error (Correspondences)"},
    {"missing version", [] { return with_section(kVersion, ""); }, "format error (underspecified)"},
    {"missing rules", [] { return with_section(kRules, ""); }, "format error (underspecified)"},
    {"token of 140 characters",
     [] { return draft_text([](RuleFileDraft& s) { s.correspondences[1].second = std::string(140, 'x'); }); },
     "format error (Correspondences)"},
    {"count that does not parse", [] { return with_section(kNumRules, "Num_Trans_Rules = { 4x } ;\n"); },
     "format error (Num_Trans_Rules)"},
    {"negative count", [] { return with_section(kNumRules, "Num_Trans_Rules = { -4 } ;\n"); },
     "format error (Num_Trans_Rules)"},
    {"count whose table overflows",
     [] { return with_section(kNumCorr, "Num_Correspondences = { 2147483647 } ;\n"); },
     "format error (Num_Correspondences)"},
    {"count beyond the file", [] { return with_section(kNumCorr, "Num_Correspondences = { 100000 } ;\n"); },
     "format error (Num_Correspondences)"},
    {"entry correspondence 0", [] { return draft_text([](RuleFileDraft& s) { s.tables[1][0].correspondence = 0; }); },
     "format error (Graphemes)"},
    {"entry correspondence past N_C",
     [] { return draft_text([](RuleFileDraft& s) { s.tables[1][0].correspondence = 4; }); },
     "format error (Graphemes)"},
    {"entry correspondence beyond 16 bits",
     [] { return draft_text([](RuleFileDraft& s) { s.tables[1][0].correspondence = 70000; }); },
     "format error (Graphemes)"},
    {"rule range past N_R", [] { return draft_text([](RuleFileDraft& s) { s.tables[2][0].end = 5; }); },
     "format error (Graphemes)"},
    {"reversed rule range", [] { return draft_text([](RuleFileDraft& s) { s.tables[1][0] = {2, 3, 1}; }); },
     "format error (Graphemes)"},
    {"entry with an empty grapheme",
     [] { return draft_text([](RuleFileDraft& s) { s.correspondences[2].first = ""; }); },
     "format error (Graphemes)"},
    {"context number past N_C", [] { return draft_text([](RuleFileDraft& s) { s.rules[3].right = {4}; }); },
     "format error (Rules)"},
    {"context number that does not parse",
     [] {
       std::string t = mini().text();
       // Keeps the length of the text and changes the second number of the last rule's left
       // context to a letter.
       return t.replace(t.find("left 3 2 0"), 10, "left 3 z 0");
     },
     "format error (Rules)"},
    {"negative weight",
     [] {
       std::string t = mini().text();
       return t.replace(t.find("weight 10"), 9, "weight -1");
     },
     "format error (Rules)"},
    {"file ending inside a section",
     [] {
       const std::string t = mini().text();
       // Cuts the file just before the third correspondence, when two of the three announced have
       // been read.
       return t.substr(0, t.find("{ 3 \"b\""));
     },
     "format error (Correspondences)"},
};

// Every refusal: one warning of the loader's form, state 4, handle 0, and
// no block left behind (checked on an engine whose blocks can be freed:
// data preloaded from a `.dat`, the rule tables beside them).
TEST(RuleLoaderRefusals, OneWarningAndNothingLeft) {
  kvx::test::TempDir dir;
  const std::string dat = dir.file("empty.dat");
  {
    // The builder writes a data file with nothing loaded into it and is gone before the engines
    // below read that file.
    kvx::test::TestEngine builder;
    ASSERT_EQ(SycStaticDataInit(builder.get(), nullptr, dat.c_str(), 65536, 4096), 1);
    ASSERT_EQ(SycStaticDataSave(builder.get(), dat.c_str()), 1);
  }
  {
    // Such an engine counts the rule tables' blocks while they are loaded.
    kvx::test::TestEngine engine;
    ASSERT_EQ(SycStaticDataInit(engine.get(), dat.c_str(), nullptr, 0, 0), 1);
    // Data from the file may already occupy blocks in this segment, so the counts are compared
    // with this starting value and not with zero.
    const int32_t blocks = engine->stad->seg[XSC_RULES_SEGMENT].block_count;
    SycStad stad{};
    std::snprintf(stad.path, sizeof stad.path, "%s", dir.write("rules", mini().text()).c_str());
    ASSERT_EQ(exsc_load_rules(engine.get(), XSC_RULES_SEGMENT, &stad, 0), 1);
    // The root, the version, the correspondences and their texts, three
    // grapheme tables, the rules and their contexts.
    EXPECT_EQ(engine->stad->seg[XSC_RULES_SEGMENT].block_count, blocks + 9);
    // Unloading must give back the nine blocks that loading added.
    exsc_unload_rules(XSC_RULES_SEGMENT, &stad, engine.get());
    EXPECT_EQ(engine->stad->seg[XSC_RULES_SEGMENT].block_count, blocks);
  }
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    // A fresh engine per case, so blocks or messages from one refusal cannot show up in the next.
    kvx::test::TestEngine engine;
    ASSERT_EQ(SycStaticDataInit(engine.get(), dat.c_str(), nullptr, 0, 0), 1);
    const int32_t blocks = engine->stad->seg[XSC_RULES_SEGMENT].block_count;
    // Marks where the log stands after initialization, so that the loader's own output can be cut
    // out below.
    const size_t before = engine.messages().size();
    SycStad stad{};
    std::snprintf(stad.path, sizeof stad.path, "%s", dir.write("rules", refusal.text()).c_str());
    // Not zero on purpose: the check for handle 0 then proves that the loader cleared it.
    stad.handle = 5;
    EXPECT_EQ(exsc_load_rules(engine.get(), XSC_RULES_SEGMENT, &stad, 0), 0);
    EXPECT_EQ(stad.state, SYC_STAD_FAILED);
    EXPECT_EQ(stad.handle, 0);
    EXPECT_EQ(engine->stad->seg[XSC_RULES_SEGMENT].block_count, blocks);
    // One line: a warning (level 2) naming the source and its line.
    const std::string said = engine.messages().substr(before);
    // Ends at the parenthesis, because the source line that follows may change.
    const std::string prefix = "thamwick3/transcriber/xscrules (";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("ATTENTION"), std::string::npos) << said;
    EXPECT_NE(said.find(prefix), std::string::npos) << said;
    const std::string ending = std::string("): ") + refusal.message + "\n";
    // Compares the end of the message. The minimum keeps the subtraction from wrapping when the
    // message is shorter than the expected ending: with 10 characters against 40 it starts at 10 -
    // 10 = 0, and the comparison fails normally instead of substr throwing.
    EXPECT_EQ(said.substr(said.size() - std::min(said.size(), ending.size())), ending) << said;
  }
}

}  // namespace
