// The Italian tagger lexicon: hash and table size, the loader over small
// files (key forms, the skipped bracketed part, refused lines, duplicates,
// the reader's line limit, hostile files) and the tag sets of lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arnello/etichettatore/lexicon_engine.h"

namespace {

using ieti_test::LexiconEngine;

// The values agree with reading the key as a base-256 number and taking the remainder: for 127, 97
// * 256 + 98 leaves 38, then 38 * 256 + 99 leaves 48. Table sizes here are primes above the record
// count. No records means no buckets, so the hash must return 0 for a size of 0 instead of
// dividing by it.
TEST(IetiLexHash, WorkedValuesAndTableSizes) {
  EXPECT_EQ(ieti_lex_hash("abc", 3, 7), 6u);
  EXPECT_EQ(ieti_lex_hash("abc", 3, 127), 48u);
  EXPECT_EQ(ieti_lex_hash("", 0, 127), 0u);
  EXPECT_EQ(ieti_lex_hash("abc", 3, 0), 0u);
  const std::pair<uint32_t, uint32_t> sizes[] = {{100, 127}, {10, 13}, {2, 3}, {0, 0}};
  for (const auto& [records, buckets] : sizes) EXPECT_EQ(ieti_lex_table_size(records), buckets) << records;
}

struct Lookup {
  const char* word;
  const char* tags;  // "-": not in the lexicon; "": an entry without tags
};

// One lexicon file and what its load should give. Cases that fail to load carry no lookups, since
// there is no access record to search.
struct LoadCase {
  const char* name;
  std::string text;
  bool loads;
  std::vector<Lookup> lookups;
  const char* message;  // a message the load must give, or null
};

// The ending " :(A" takes four characters, so the x's fill the rest and the line is exactly the
// given length, newline not counted.
std::string line_of(size_t length) { return std::string(length - 4, 'x') + " :(A"; }

// The key ends at the colon, with inner blanks and tabs reduced to one space. Lookups get no such
// treatment, so "a  b" with two blanks isn't found. The value starts after "(" and loses its last
// character unchecked: "(XY" gives "X". Comments are cut before that step, so "(A//B/A)" shrinks
// to "(A", then to nothing, and the entry stays without tags. A line without its colon or bracket
// fails the whole load, whereas an overlong one ends the reading and keeps the entries before it.
std::vector<LoadCase> load_cases() {
  return {
      {"blanks and tabs join the key's words once", "a  b :(X)\na\tb: (Y)\nc\t d  e\t:(Z)\n", true,
       {{"a b", "X"}, {"c d e", "Z"}, {"a  b", "-"}}, nullptr},
      {"bracketed part and text before the value skipped", "casa : [anything] (XY)\ncane : junk (C)\n", true,
       {{"casa", "XY"}, {"cane", "C"}}, nullptr},
      {"last character dropped whatever it is", "casa : (XY\n", true, {{"casa", "X"}}, nullptr},
      {"first duplicate wins", "casa : (A)\ncasa : (B)\nzeta : (Z)\n", true, {{"casa", "A"}, {"zeta", "Z"}}, nullptr},
      {"a // inside the list cuts the line", "casa : (A//B/A)\n", true, {{"casa", ""}}, nullptr},
      {"repeated tags once", "casa : (X/Y/X)\ncosa : (/X/)\n", true, {{"casa", "X/Y"}, {"cosa", "X"}}, nullptr},
      {"no colon fails the load", "uno : (A)\ncasa (XY)\n", false, {}, "EXCEPT: pas d'indicateur de fin de grapheme pour casa (XY)\n"},
      {"[ without ] fails the load", "casa : [x (XY)\n", false, {}, "EXCEPT: pas de Code FIN *** pour "},
      {"no ( fails the load", "casa : XY\n", false, {}, "EXCEPT: pas de Code phonetique pour "},
      {"no ( after the bracketed part fails the load", "casa : [x] XY\n", false, {}, "EXCEPT: pas de Code phonetique pour "},
      {"a 510-character line is read", "uno : (A)\n" + line_of(510) + "\ndue : (B)\n", true,
       {{"uno", "A"}, {"due", "B"}}, nullptr},
      {"a 511-character line ends the read", "uno : (A)\n" + line_of(511) + "\ndue : (B)\n", true,
       {{"uno", "A"}, {"due", "-"}}, "STANDARD.C: line too long:\n"},
      {"an empty file gives an empty lexicon", "", true, {{"casa", "-"}, {"", "-"}}, nullptr},
      {"comments and blank lines only", "// nothing\n\n   \n", true, {{"nothing", "-"}}, nullptr},
      {"key and value bytes kept as they are", "citt\xe0 : (CN)\nl' : (FA)\n", true,
       {{"citt\xe0", "CN"}, {"citta", "-"}, {"l'", "FA"}}, nullptr},
  };
}

TEST(IetiLexLoad, Files) {
  for (const LoadCase& c : load_cases()) {
    // A fresh engine per case keeps one file's messages and entries from satisfying the checks of
    // the next.
    LexiconEngine engine;
    const SycStad* stad = engine.load_text(c.text);
    EXPECT_EQ(stad != nullptr, c.loads) << c.name << "\n" << engine.messages();
    if (c.message != nullptr) {
      EXPECT_TRUE(engine.said(c.message)) << c.name << "\n" << engine.messages();
    }
    for (const Lookup& l : c.lookups) EXPECT_EQ(engine.tags_of(stad, l.word), l.tags) << c.name << ": " << l.word;
  }
}

TEST(IetiLexLoad, MissingFileFails) {
  LexiconEngine engine;
  // Starts at 1 so that the 0 below must come from the load itself. The load may return null or a
  // record marked as failed, and both are accepted.
  int result = 1;
  const SycStad* stad = engine.load(ieti_load_lexicon, "/nonexistent/ieti/fw.dat", IETI_LEX_PERCENT, &result);
  EXPECT_EQ(result, 0);
  if (stad != nullptr) {
    EXPECT_EQ(stad->state, SYC_STAD_FAILED);
  }
}

// Hostile files: every record larger than its line, values and tag lists
// beyond the lookup's room.
TEST(IetiLexLoad, ShortLinesNeedMoreThanTheFileSize) {
  std::string text;
  std::vector<std::string> keys;
  for (int c = 0x21; c < 0x7f; ++c) {
    // Leaves 94 - 5 = 89 keys of one character. A ":" as key, for instance, would end the key
    // before it began.
    if (c == ':' || c == '/' || c == '(' || c == '[' || c == '\\') continue;
    keys.emplace_back(1, static_cast<char>(c));
    // Each line is six bytes with its newline, so the 89 records come from a file of just 534
    // bytes, and room for them can't be derived from the file size alone.
    text += keys.back() + ":(T)\n";
  }
  LexiconEngine engine;
  const SycStad* stad = engine.load_text(text);
  ASSERT_NE(stad, nullptr) << engine.messages();
  for (const std::string& k : keys) EXPECT_EQ(engine.tags_of(stad, k), "T") << k;
}

// Two limits are hit separately: the first entry has a value of at least 400 characters, the
// second has short tags but 20 of them. Both are cut with a message, and the load itself still
// succeeds.
TEST(IetiLexLoad, LongValuesAndManyTagsAreCut) {
  std::string long_value;
  for (int i = 0; long_value.size() < 400; ++i) long_value += "TAGNUMBER" + std::to_string(i) + "/";
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += (i > 0 ? "/T" : "T") + std::to_string(i);
  LexiconEngine engine;
  const SycStad* stad = engine.load_text("lungo : (" + long_value + ")\nventi : (" + twenty + ")\n");
  ASSERT_NE(stad, nullptr) << engine.messages();

  const std::string lungo = engine.tags_of(stad, "lungo");
  EXPECT_LT(lungo.size(), static_cast<size_t>(IETI_WORK_SIZE));
  // Searching backwards from position 0 can match at the start alone, so this checks the prefix:
  // the cut takes the end of the list and keeps its first tags.
  EXPECT_EQ(lungo.rfind("TAGNUMBER0/TAGNUMBER1/", 0), 0u) << lungo;
  EXPECT_TRUE(engine.said("coupee a 249 caracteres")) << engine.messages();

  // Builds T0 to T15, the tags that fit. T16 is the first one refused, which is why the message
  // names it.
  std::string sixteen;
  for (int i = 0; i < IETI_MAX_TAGS; ++i) sixteen += (i > 0 ? "/T" : "T") + std::to_string(i);
  EXPECT_EQ(engine.tags_of(stad, "venti"), sixteen);
  EXPECT_TRUE(engine.said("pas de place pour l'etiquette T16")) << engine.messages();
}

// Empty pieces between slashes are ignored, and a repeat is judged on the whole tag: "A" after
// "AB" is a new tag, and so is "ABC". A set without tags gives null, not an empty string, so
// callers must test for it.
TEST(IetiTagSet, AddSplitsAndSkipsRepeats) {
  LexiconEngine engine;
  struct Case {
    const char* list;
    const char* joined;  // null: no tag
    int count;
  };
  const Case cases[] = {
      {"A//B/A", "A/B", 2}, {"X/Y/X", "X/Y", 2}, {"/", nullptr, 0}, {"", nullptr, 0}, {"AB/A/ABC", "AB/A/ABC", 3},
  };
  for (const Case& c : cases) {
    IetiTagSet* set = ieti_tags_new();
    ASSERT_NE(set, nullptr);
    ieti_tags_add(engine.get(), set, c.list);
    const char* joined = ieti_tags_string(set);
    EXPECT_EQ(joined == nullptr, c.joined == nullptr) << c.list;
    if (joined != nullptr && c.joined != nullptr) {
      EXPECT_STREQ(joined, c.joined);
    }
    EXPECT_EQ(set->tag_count, c.count) << c.list;
    // Each offset points at the first character of a tag in the joined text. For "A/B" the offsets
    // are 0 and 2, with the slash at 1.
    for (int i = 0; i < set->tag_count; ++i) EXPECT_TRUE(i == 0 || set->tags[set->tag_offsets[i] - 1] == '/');
    ieti_tags_free(set);
  }
  // A 255-byte list holds at most 254 characters of tags.
  IetiTagSet set;
  // A set declared locally has undefined content until it is cleared, and adding reads the tags
  // already there.
  ieti_tags_clear(&set);
  const std::string big(200, 'A');
  // 200 + 1 + 53 = 254 characters fill the list to its last free byte, leaving one for the
  // terminator. The third tag no longer fits and is dropped whole, not shortened.
  ieti_tags_add(engine.get(), &set, (big + "/" + std::string(53, 'B') + "/" + std::string(60, 'C')).c_str());
  EXPECT_EQ(set.tag_count, 2);
  EXPECT_EQ(std::string(set.tags).size(), 254u);
}

}  // namespace
