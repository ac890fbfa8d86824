// The converter on small hand-written pieces in the formats of the two
// Debian dictionaries.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/lexconv/lexconv.h"

namespace {

// Runs small dictionary and tag-list texts through the converter and compares the value texts it
// makes. convert() parses both inputs and joins them with the table from phones(); the result maps
// lower-case words to values and lists skipped entries apart. Two further tests call the tag
// filter and the readers directly.
lexconv::PhoneTable phones() {
  std::istringstream csv("cmu,stressed,unstressed\nax,@\ner,@@,@\nk,k\nae,a\nt,t\nr,r\neh,e\nao,oo\nd,d\n"
                         "ih,i\nm,m\ney,ei\now,ou\n");
  lexconv::PhoneTable table;
  std::string error;
  EXPECT_TRUE(lexconv::read_phone_table(csv, &table, &error)) << error;
  return table;
}

lexconv::Conversion convert(const std::string& dictionary, const std::string& poslex) {
  std::istringstream dict_in(dictionary);
  std::istringstream poslex_in(poslex);
  std::vector<lexconv::DictEntry> entries;
  std::vector<lexconv::TaggedWord> tagged;
  std::string error;
  EXPECT_TRUE(lexconv::read_dictionary(dict_in, &entries, &error)) << error;
  EXPECT_TRUE(lexconv::read_poslex(poslex_in, &tagged, &error)) << error;
  return lexconv::convert(entries, tagged, phones());
}

TEST(Lexconv, SyllablesStressAndTags) {
  // tomato has two stressed syllables: the first ends in "~" and the last in "*". In the noun
  // record the syllable with "er" is unstressed, so it takes "@" from the third column, not "@@".
  const lexconv::Conversion c = convert(
      "HEADER\n"
      "(\"cat\" nil (((k ae t) 1)))\n"
      "(\"tomato\" nil (((t ax) 0) ((m ey) 1) ((t ow) 1)))\n"
      "(\"record\" n (((r eh) 1) ((k er d) 0)))\n"
      "(\"record\" v (((r ih) 0) ((k ao r d) 1)))\n"
      "(\"Dart\" nil (((d aa r t) 1)))\n",
      "HEADER\n"
      "(\"cat\" ((nn -4.0) (vb -9.5) (punc -4.1) ) () )\n"
      "(\"record\" ((nn -5.0) (vb -6.0) (jj -7.9) (vbd -12.0) ) () )\n"
      "(\"Record\" ((nnp -6.5) ) () )\n"
      "(\"London\" ((nnp -3.0) ) () )\n");
  // The tags of "record" and "Record" are merged: NNP at -6.5 lands between NN at -5.0 and JJ at
  // -7.9, while VBD at -12.0 is gone. tomato has no tags and london no pronunciation, yet both get
  // a value.
  const std::map<std::string, std::string> expected = {
      {"cat", "/NN k a t *"},
      {"tomato", "/ t @ . m ei ~ . t ou *"},
      {"record", "/NN/NNP/JJ r e * . k @ d // VB r i . k oo r d *"},
      {"london", "/NNP"},
  };
  for (const auto& [word, value] : expected) {
    ASSERT_EQ(c.values.count(word), 1u) << word;
    EXPECT_EQ(c.values.at(word), value) << word;
  }
  EXPECT_EQ(c.values.count("dart"), 0u);  // "aa" is not in this phone table
  ASSERT_EQ(c.skipped.size(), 1u);
  EXPECT_EQ(c.skipped[0].rfind("dart\t", 0), 0u);
}

TEST(Lexconv, RareAndUnknownTagsAreDropped) {
  // sym, pos and punc score better than nn and are still dropped, so a good score alone does not
  // keep a tag.
  const std::vector<std::pair<std::string, double>> tags = {
      {"nn", -5.0}, {"sym", -1.0}, {"vbz", -7.5}, {"jj", -8.5}, {"pos", -2.0}, {"punc", -3.0}};
  EXPECT_EQ(lexconv::kept_tags(tags), (std::vector<std::string>{"NN", "VBZ"}));
}

TEST(Lexconv, ALaterHomographWithoutTagsIsLeftOut) {
  const lexconv::Conversion c = convert("(\"lead\" n (((d eh d) 1)))\n(\"lead\" v_p (((d eh t) 1)))\n",
                                        "(\"lead\" ((nn -5.0) ) () )\n");
  EXPECT_EQ(c.values.at("lead"), "/NN d e d *");
}

TEST(Lexconv, MalformedLinesAreErrors) {
  for (const char* text : {"(\"\" nil (((k) 1)))\n", "(\"cat\" nil)\n"}) {
    std::istringstream in(text);
    std::vector<lexconv::DictEntry> entries;
    std::string error;
    EXPECT_FALSE(lexconv::read_dictionary(in, &entries, &error)) << text;
  }
  std::istringstream csv("ax\n");
  lexconv::PhoneTable table;
  std::string error;
  EXPECT_FALSE(lexconv::read_phone_table(csv, &table, &error));
}

}  // namespace
