// Lookups in the test lexicon: pronunciations by dialect and by tag, tag
// lists, keys the search never finds, and the entry's limits.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/thamwick3/common/lexicon_fixture.h"

namespace {

using lextest::LoadedLexicon;
using lextest::TestLexicon;

// Looks words up in the lexicon built by the fixture and checks what ends up in a PronEntry. A
// lookup finds the value text of a word and fills the entry, which pron_entry_get and
// pron_entry_tags then read, so the lookup has to come first. Later tests damage or withhold the
// tables, or fill an entry directly to reach its limits. The test framework makes a new fixture
// object for each test, so entry starts out zeroed.
class LexiconLookup : public TestLexicon {
 protected:
  LoadedLexicon lexicon{dir()};
  PronEntry entry{};

  std::string pron(const std::string& word, const char* tag, int dialect) {
    EXPECT_EQ(lexicon.lookup(word, &entry), 1) << word;
    const char* p = pron_entry_get(&entry, tag, dialect);
    return p != nullptr ? p : "(none)";
  }
};

struct PronCase {
  const char* word;
  const char* tag;
  int dialect;
  const char* expected;
};

TEST_F(LexiconLookup, PronunciationByTagAndDialect) {
  ASSERT_TRUE(lexicon.loaded()) << lexicon.messages();
  // tomato stores two pronunciations under NN, the British one first. Asking for VB, which it
  // lacks, still picks by dialect, and dialect 0 with JJ gives the first. record has no JJ, so the
  // NN pronunciation answers. paris has a tag but no pronunciation, hence the null that pron()
  // turns into "(none)".
  const PronCase cases[] = {
      {"tomato", "NN", LEXICON_BRITISH, "t @ m aa t ou"},
      {"tomato", "NN", LEXICON_AMERICAN, "t @ m ei t ou"},
      {"tomato", "VB", LEXICON_BRITISH, "t @ m aa t ou"},
      {"tomato", "VB", LEXICON_AMERICAN, "t @ m ei t ou"},
      {"tomato", "JJ", 0, "t @ m aa t ou"},
      {"cat", "NN", LEXICON_AMERICAN, "k a t *"},  // one pronunciation serves both
      {"cat", "VB", LEXICON_BRITISH, "k a t *"},
      {"record", "VB", LEXICON_BRITISH, "r i k oo d"},
      {"record", "VB", LEXICON_AMERICAN, "r i k oo d"},
      {"record", "NN", LEXICON_AMERICAN, "r e k o d"},
      {"record", "JJ", LEXICON_BRITISH, "r e k o d"},
      {"record", nullptr, LEXICON_BRITISH, "r e k o d"},
      {"read", "VBD", LEXICON_AMERICAN, "r e d *"},
      {"read", "VBP", LEXICON_AMERICAN, "r ii d *"},
      {"will", "NNP", LEXICON_BRITISH, "w i l *"},
      {"schedule", "NN", LEXICON_AMERICAN, "s k e * . jh uu l"},
      {"paris", "NNP", LEXICON_BRITISH, "(none)"},
  };
  for (const PronCase& c : cases) {
    EXPECT_EQ(pron(c.word, c.tag, c.dialect), c.expected) << c.word << " " << (c.tag ? c.tag : "-") << " " << c.dialect;
  }
}

TEST_F(LexiconLookup, TagLists) {
  const std::pair<const char*, const char*> cases[] = {
      {"tomato", "NN"}, {"record", "NN/VB"}, {"cook", "NN/VB"}, {"will", "MD/NNP"},
      {"paris", "NNP"}, {"read", "VB/VBP/VBD/VBN"},
  };
  for (const auto& [word, tags] : cases) {
    ASSERT_EQ(lexicon.lookup(word, &entry), 1) << word;
    ASSERT_NE(pron_entry_tags(&entry), nullptr) << word;
    EXPECT_STREQ(pron_entry_tags(&entry), tags) << word;
  }
}

TEST_F(LexiconLookup, ValueTextsAsStored) {
  // "//" starts a group with its own tags, while the single "/" in tomato separates two
  // pronunciations under the same tags.
  EXPECT_EQ(lexicon.search("record"), "/NN r e k o d // VB r i k oo d");
  EXPECT_EQ(lexicon.search("tomato"), "/NN t @ m aa t ou / t @ m ei t ou");
  EXPECT_EQ(lexicon.search("paris"), "/NNP");
  EXPECT_EQ(lexicon.search("caf\x82"), "/NN k a * . f ei");  // the key is in code page 437
}

TEST_F(LexiconLookup, WordsNotFound) {
  // "Cat" shows that case matters here, and 0xe9 is the ISO 8859-1 code of a letter that the key
  // holds as 0x82.
  for (const char* word : {"", "dogs", "Cat", "tomatoes", "caf\xe9", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"}) {
    EXPECT_EQ(lexicon.lookup(word, &entry), 0) << word;
    EXPECT_EQ(pron_entry_tags(&entry), nullptr);
    EXPECT_EQ(pron_entry_get(&entry, "NN", 0), nullptr);
  }
  char text[LEXICON_TEXT_SIZE] = "dogs";
  LexiconData data = lexicon.data();
  EXPECT_EQ(lexicon_search_data(lexicon.engine(), data, text, sizeof text), nullptr);
}

TEST_F(LexiconLookup, AValueTextLongerThanTheBufferIsNotFound) {
  // The buffer carries the word in and the value out: "record" and its terminator take 7 of the 8
  // bytes, but the value is far longer.
  char text[8] = "record";
  EXPECT_EQ(lexicon_search_data(lexicon.engine(), lexicon.data(), text, sizeof text), nullptr);
  EXPECT_NE(lexicon.messages().find("value of \"record\" too long"), std::string::npos);
}

// A hand-made group of 21-byte keys holding the key of a word: the search
// never looks there.
TEST_F(LexiconLookup, AKeyOf21BytesIsNeverFound) {
  const ArithModel& model = built().files.model;
  std::string word;
  uint8_t key[ARITH_KEY_AREA];
  int k = 0;
  // Lengthens the word until its key reaches 21 bytes. A jump from 20 to 22 would also end the
  // loop, so the length is asserted afterwards.
  for (word = "q"; word.size() < 60; word += "q") {
    ArithCoder coder{};
    k = arith_encode_key(&coder, &model, word.c_str(), key, nullptr);
    if (k >= 21) break;
  }
  ASSERT_EQ(k, 21) << "no word of the test model codes to 21 bytes";

  lexbuild::LexiconFiles files = built().files;
  // blocks is indexed by key length, so index 21 needs 22 elements. The new block starts at the
  // current end of range, where its single entry is appended.
  files.blocks.resize(22, 0);
  files.blocks[21] = 1;
  files.offsets.push_back(static_cast<int32_t>(files.range.size()));
  // The length byte counts itself: 1 + 21 key bytes + 1 value byte = 23.
  files.range.push_back(static_cast<uint8_t>(1 + 21 + 1));
  files.range.insert(files.range.end(), key, key + 21);
  files.range.push_back(0x55);
  kvx::test::TempDir folder;
  std::string error;
  ASSERT_TRUE(lexbuild::write_files(files, folder.path().string(), &error)) << error;
  LoadedLexicon hand_made(folder.path().string());
  ASSERT_TRUE(hand_made.loaded());
  // The structure check passes, so the miss below comes from the search and not from a refused
  // file.
  EXPECT_TRUE(lexicon_check(hand_made.engine(), hand_made.data()));
  EXPECT_EQ(hand_made.search(word), "");
  EXPECT_EQ(hand_made.search("tomato"), "/NN t @ m aa t ou / t @ m ei t ou");
}

TEST_F(LexiconLookup, FilesNotLoadedFindNothing) {
  // "cat" is in the lexicon, so the zeros come from the null tables and not from an unknown word.
  char text[LEXICON_TEXT_SIZE] = "cat";
  EXPECT_EQ(lexicon_contains(lexicon.engine(), nullptr, nullptr, nullptr, nullptr, text, sizeof text), 0);
  EXPECT_EQ(lexicon_lookup(lexicon.engine(), nullptr, nullptr, nullptr, nullptr, "cat", &entry), 0);
}

// pron_entry_add on its own: results and the limits of the entry.
TEST(PronEntry, AddReportsAnotherPronunciationForATag) {
  PronEntry e{};
  EXPECT_EQ(pron_entry_add("k a t", "NN", 0, &e), 0);
  EXPECT_EQ(pron_entry_add("k a t", "NN", 0, &e), 0);        // the same one again
  EXPECT_EQ(pron_entry_add("k ei t", "NN", 0, &e), 1);       // NN already has k a t
  EXPECT_EQ(pron_entry_add("k ei t", "NN", LEXICON_AMERICAN, &e), 1);  // the dialect-free add set both slots
  EXPECT_STREQ(pron_entry_get(&e, "NN", LEXICON_AMERICAN), "k a t");
  // A null pronunciation adds only the tags. NNS then has none of its own and gets "k a t" from
  // the entry.
  EXPECT_EQ(pron_entry_add(nullptr, "VB/NNS", 0, &e), 0);
  EXPECT_STREQ(pron_entry_tags(&e), "NN/VB/NNS");
  EXPECT_STREQ(pron_entry_get(&e, "NNS", LEXICON_BRITISH), "k a t");
}

TEST(PronEntry, WhatDoesNotFitIsRefusedAndTheRestKept) {
  PronEntry e{};
  const std::string long_pron(200, 'a');
  EXPECT_EQ(pron_entry_add(long_pron.c_str(), "NN", 0, &e), 0);
  EXPECT_EQ(pron_entry_add(std::string(60, 'b').c_str(), "VB", 0, &e), -1);  // 201 + 61 > 255
  // The refused add leaves no trace: VB is not in the tag list, and asking for it yields the
  // pronunciation of NN.
  EXPECT_EQ(std::string(pron_entry_get(&e, "VB", 0)), long_pron);
  EXPECT_STREQ(pron_entry_tags(&e), "NN");

  PronEntry t{};
  // Every tag is different, so each add uses up a triple of three slots although the pronunciation
  // stays the same.
  for (int i = 0; i < PRON_TRIPLES; ++i) EXPECT_EQ(pron_entry_add("x", ("T" + std::to_string(i)).c_str(), 0, &t), 0);
  EXPECT_EQ(pron_entry_add("x", "SEVENTEENTH", 0, &t), -1);
  EXPECT_EQ(t.triple_fill, 3 * PRON_TRIPLES);
  EXPECT_EQ(std::strstr(pron_entry_tags(&t), "SEVENTEENTH"), nullptr);
}

TEST(PronEntry, LookupReportsAnEntryThatOverflows) {
  kvx::test::TestEngine engine;
  PronEntry e{};
  std::string value = "/NN";
  // The number makes each of the 40 pronunciations distinct. Together they need about 630 bytes
  // with terminators, well over the 255 an entry takes.
  for (int i = 0; i < 40; ++i) value += " x" + std::to_string(i) + " y y y y y y /";
  EXPECT_EQ(lexicon_fill_entry(engine.get(), "long", value.c_str(), &e), -1);
  EXPECT_TRUE(engine.said("entry of \"long\" full"));
  EXPECT_GT(e.pron_fill, 0);
}

TEST(PronEntry, SegmentsWithoutTagsOrPronunciationAreReported) {
  kvx::test::TestEngine engine;
  PronEntry e{};
  EXPECT_EQ(lexicon_fill_entry(engine.get(), "word", "/", &e), 1);
  EXPECT_TRUE(engine.said("no pronunciation or tags for \"word\""));
  EXPECT_EQ(lexicon_fill_entry(engine.get(), "word", "/NN h w e n", &e), 1);
  EXPECT_STREQ(pron_entry_get(&e, "NN", 0), "h w e n");  // "h" is dropped only right before "w"
  PronEntry f{};
  EXPECT_EQ(lexicon_fill_entry(engine.get(), "what", "/WP hw o t", &f), 1);
  EXPECT_STREQ(pron_entry_get(&f, "WP", 0), "w o t");
}

}  // namespace
