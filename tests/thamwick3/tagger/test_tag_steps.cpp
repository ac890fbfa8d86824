// The tagging steps on short sentences with the tests' lexicon: guessing,
// lexical and contextual rules, punctuation, the traces, and the tag-list
// routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/thamwick3/tagger/tagger_fixture.h"
#include "thamwick3/tagger/tag_rules.h"
#include "thamwick3/tagger/tag_steps.h"

namespace {

// A sentence written as "word" (a word to tag), "=text" (punctuation) or
// "word/TAGS" (a word given its tag list, state n).
TagSentence sentence_of(const std::vector<std::string>& tokens) {
  TagSentence sentence;
  for (const std::string& t : tokens) {
    // The length test keeps a lone "=" as a word, and the slash must not come first, so "/" is a
    // word too. The split is at the first slash: "x/NN/VB/VBP" gives the word x with the list
    // NN/VB/VBP.
    if (t.size() > 1 && t[0] == '=') {
      sentence.push_back({t.substr(1), "", 'p'});
    } else if (const size_t slash = t.find('/'); slash != std::string::npos && slash > 0 && t.size() > 1) {
      sentence.push_back({t.substr(0, slash), t.substr(slash + 1), 'n'});
    } else {
      sentence.push_back({t, "", 'y'});
    }
  }
  return sentence;
}

// A token without tags is written as "-", so the lists stay in step with the tokens.
std::string lists_of(const TagSentence& sentence) {
  std::string out;
  for (const TagToken& token : sentence) out += (out.empty() ? "" : " ") + (token.tags.empty() ? "-" : token.tags);
  return out;
}

// The three helpers stop after successive stages: guessed() before the lexical rules, lexical()
// after them, tagged() after the whole chain. The same word can thus be followed from its guess to
// its final tag.
class TagSteps : public tagtest::TaggerLexicon {
 protected:
  // Each test loads the lexicon anew, so the messages it searches and the lookup cache hold
  // nothing from another test.
  void SetUp() override {
    lexicon = std::make_unique<tagtest::LoadedTagLexicon>(data_dir());
    ASSERT_TRUE(lexicon->loaded()) << lexicon->messages();
  }
  // The lists after the steps up to guessing.
  std::string guessed(const std::vector<std::string>& tokens) {
    // The order matters: guessing comes last because it is meant for tokens that neither the
    // punctuation step nor the lexicon gave a list.
    TagSentence s = sentence_of(tokens);
    etag_tag_punctuation(lexicon->engine(), s);
    etag_lexicon_tags(lexicon->view(), s);
    etag_guess_unknown(s);
    return lists_of(s);
  }
  // The lists after the lexical rules.
  std::string lexical(const std::vector<std::string>& tokens, bool verbose = false) {
    TagSentence s = sentence_of(tokens);
    etag_tag_punctuation(lexicon->engine(), s);
    etag_lexicon_tags(lexicon->view(), s);
    etag_guess_unknown(s);
    etag_apply_lexical_rules(lexicon->engine(), lexicon->view(), s, verbose);
    return lists_of(s);
  }
  // The final tags.
  std::string tagged(const std::vector<std::string>& tokens, bool verbose = false) {
    TagSentence s = sentence_of(tokens);
    // This one call runs all the steps in place and leaves one tag for each token, so lists_of
    // then shows tags and not lists.
    etag_tag_tokens(lexicon->engine(), lexicon->view(), s, verbose);
    return lists_of(s);
  }
  std::unique_ptr<tagtest::LoadedTagLexicon> lexicon;
};

struct Case {
  const char* name;
  std::vector<std::string> tokens;
  const char* expected;
};

TEST_F(TagSteps, Guessing) {
  // In a list "/" separates alternatives, the likeliest first, and "|" joins the tags of one word
  // made of two parts. "Bob's" gets NNP|POS/NNP|VBZ: a name with a possessive, or else a name with
  // a verb.
  const Case cases[] = {
      {"Zebra inside a sentence goes through the suffixes (Z is not a name letter)", {"the", "Zebra"}, "DT NN"},
      {"a capital inside a sentence is a name", {"the", "Bobs"}, "DT NNP"},
      {"a capital's possessive", {"the", "Bob's"}, "DT NNP|POS/NNP|VBZ"},
      {"a capital after a full stop is guessed by form", {"dog", "=.", "Bobs"}, "NN . NNS/VBZ"},
      {"a capital first in the block is guessed by form", {"Bobs"}, "NNS/VBZ"},
      {"sing: after the first vowel only ng is left", {"sing"}, "NN"},
      {"the suffix table after the first vowel", {"blackness", "quickly"}, "NN RB/JJ/NN"},
      {"ordinals and numbers", {"21st", "1,000s", "-3.5", "12th"}, "JJ/NN/RB CD/NN CD/NN JJ/NN/RB"},
      {"endings without a suffix guess", {"grss", "brus", "frm's", "brks", "blick"}, "NN NN NN|POS/NN|VBZ NNS/VBZ NN"},
      {"a known word keeps the lexicon's list", {"cook", "white"}, "NN/VB/VBP JJ/NN"},
  };
  for (const Case& c : cases) EXPECT_EQ(guessed(c.tokens), c.expected) << c.name;
}

TEST_F(TagSteps, LexicalRules) {
  // A lexical rule puts its tag in front and keeps the rest of the list. "gotta" is guessed NN,
  // rule 17 makes it VBP|TO/NN, and rule 18, which requires just that list, makes it
  // VB|TO/VBP|TO/NN. Rules therefore depend on their order.
  const Case cases[] = {
      {"gotta: rule 17, then rule 18 because the list is then VBP|TO/NN", {"gotta"}, "VB|TO/VBP|TO/NN"},
      {"a word rule ignores case", {"Don't"}, "VBP|RB/NN"},
      {"a required list that differs stops the rule", {"he", "wrote'd"}, "PRP PRP|MD/NN"},
      {"delete-suffix: the rest is in the lexicon", {"cats"}, "NNS/VBZ"},
      {"delete-suffix finds the rest: dogest", {"dogest"}, "JJS/NN"},
      {"next: than after an unknown NN", {"blick", "than"}, "RBR/NN NN"},
      {"a known word is not touched", {"read"}, "VB/VBP/VBD/VBN"},
  };
  for (const Case& c : cases) EXPECT_EQ(lexical(c.tokens), c.expected) << c.name;
}

TEST_F(TagSteps, ContextualRulesAndTheFirstTag) {
  // "blick" alone becomes NNP because the place before it is outside the block. After a real token
  // spelled STAART it stays NN, so the filler must be told from a token by more than its text.
  const Case cases[] = {
      {"The cat sat .", {"The", "cat", "sat", "=."}, "DT NN VBD ."},
      {"an unknown NN first in the block becomes NNP", {"blick"}, "NNP"},
      {"a real token named STAART is no filler", {"STAART/NN", "blick"}, "NN NN"},
      {"NN/VB/VBP after a modal becomes VB", {"can/MD", "x/NN/VB/VBP"}, "MD VB"},
      {"the rule for NN/VB/VBP leaves VB/NN/VBP alone", {"can/MD", "x/VB/NN/VBP"}, "MD VB"},
      {"a symbol: $ SYM/$ then $", {"$", "5"}, "$ CD"},
      {"% and & through their rules", {"%", "&"}, "NN CC"},
      {"an unknown word after a number is CD", {"5", "blick"}, "CD CD"},
      {"the possessive apostrophe after boys", {"the", "boys", "='", "dog"}, "DT NNS POS NN"},
  };
  for (const Case& c : cases) EXPECT_EQ(tagged(c.tokens), c.expected) << c.name;
}

// A contextual rule compares the whole list, order included, and moves its tag to the front
// without dropping the others. After MD, NN/VB/VBP becomes VB/NN/VBP, while a list that already
// has this order stays as it is.
TEST_F(TagSteps, TheContextualRuleMatchesTheWholeListOnly) {
  TagSentence moved = sentence_of({"can/MD", "x/VB/NN/VBP"});
  etag_apply_contextual_rules(moved);
  EXPECT_EQ(lists_of(moved), "MD VB/NN/VBP");
  TagSentence plain = sentence_of({"can/MD", "x/NN/VB/VBP"});
  etag_apply_contextual_rules(plain);
  EXPECT_EQ(lists_of(plain), "MD VB/NN/VBP");
}

TEST_F(TagSteps, Punctuation) {
  // An apostrophe after "boys" may be a possessive or a closing quote. An open quote puts ''
  // first, otherwise POS comes first. In the fourth case the first apostrophe closes the quote, so
  // the second one gets POS/'' again.
  const Case cases[] = {
      {"apostrophe after boys, no quote open", {"boys", "='"}, "- POS/''"},
      {"apostrophe after boys inside a quote", {"=`", "boys", "='"}, "`` - ''/POS"},
      {"apostrophe after another word", {"cat", "='"}, "- ''"},
      {"the apostrophe closes the quote", {"=`", "boys", "='", "boys", "='"}, "`` - ''/POS - POS/''"},
      {"single marks", {"=!", "=\"", "=[", "=}", "=,", "=;", "=-"}, ". \" ( ) , : :"},
      {"runs", {"=...", "=?!", "=--", "=:-", "=``", "=''"}, ". . : : `` ''"},
      {"an unknown single mark stays untagged", {"=~"}, "-"},
      {"symbols", {"#", "/", "*", "="}, "SYM/# SYM/NN SYM/VBZ/CC SYM/VBZ"},
  };
  for (const Case& c : cases) {
    // Only the punctuation step runs, so ordinary words keep "-" while symbols such as "#" already
    // have their lists.
    TagSentence s = sentence_of(c.tokens);
    etag_tag_punctuation(lexicon->engine(), s);
    EXPECT_EQ(lists_of(s), c.expected) << c.name;
  }
}

TEST_F(TagSteps, UnknownPunctuationIsTaggedAsAWord) {
  // The punctuation step has no tag for "~~", so it goes on through the word steps and ends as NN.
  EXPECT_EQ(tagged({"the", "=~~"}), "DT NN");
  EXPECT_NE(lexicon->messages().find("\"~~\" punctuation treated as a word by tagger\n"), std::string::npos);
}

TEST_F(TagSteps, Traces) {
  tagged({"gotta"}, true);
  // This is a copy of the messages so far, so the check on "cat" below has to fetch them again.
  const std::string log = lexicon->messages();
  EXPECT_NE(log.find("Lexical Rule:  VBP|TO gotta 1 --> gotta/VBP|TO/NN\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Lexical Rule: VBP|TO/NN VB|TO a 0 --> gotta/VB|TO/VBP|TO/NN\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\"gotta\" multiple tag  VB|TO/VBP|TO/NN\n"), std::string::npos) << log;
  tagged({"cat"}, true);
  EXPECT_NE(lexicon->messages().find("\"cat\" multiple tag /NN\n"), std::string::npos);
}

TEST_F(TagSteps, CheckOfGivenTags) {
  // Each given tag is checked by itself and the case of the word is ignored: for "Cat" with NN/VB
  // only VB is reported. "blick" is not in the lexicon, so there is no list to compare with and
  // nothing is reported.
  etag_check_lexicon_tags(lexicon->engine(), lexicon->view(), "Cat", "NN/VB");
  etag_check_lexicon_tags(lexicon->engine(), lexicon->view(), "blick", "VB");
  const std::string log = lexicon->messages();
  EXPECT_NE(log.find("\"Cat\" tagged with \"VB\" (not in lexicon tag list \"NN\")\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("tagged with \"NN\""), std::string::npos);
  EXPECT_EQ(log.find("blick"), std::string::npos);
}

// Lookups answered from the cache agree with the first ones, whatever the
// case of the word; a lookup that reports a fault of its entry is not kept,
// so the fault is reported every time.
TEST_F(TagSteps, RepeatedLookupsGiveTheSameAnswers) {
  const TagLexicon& view = lexicon->view();
  const std::vector<std::string> words = {"cat", "Cat", "CAT", "read", "blick", "", "the", "bare"};
  std::vector<std::string> first;
  for (const std::string& word : words) {
    std::string tags = "-";
    // Each answer is packed into one string: the result of tags(), the list, the result of
    // contains(). "1NN1" is a word found with NN, and the "-" in "0-0" shows that the list was
    // left untouched.
    first.push_back(std::to_string(view.tags(word, &tags)) + tags + std::to_string(view.contains(word)));
  }
  EXPECT_EQ(first[0], "1NN1");
  EXPECT_EQ(first[3], "1VB/VBP/VBD/VBN1");
  EXPECT_EQ(first[4], "0-0");
  EXPECT_EQ(first[7], "0-1");  // found, but its entry is reported as empty
  // The first round above and these two make three, and the later ones may be answered from the
  // cache.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < words.size(); ++i) {
      std::string tags = "-";
      EXPECT_EQ(std::to_string(view.tags(words[i], &tags)) + tags + std::to_string(view.contains(words[i])), first[i])
          << words[i];
    }
  }
  const std::string log = lexicon->messages();
  size_t reports = 0;
  for (size_t at = log.find("no pronunciation or tags for \"bare\""); at != std::string::npos;
       at = log.find("no pronunciation or tags for \"bare\"", at + 1)) {
    ++reports;
  }
  // Two calls in each of three rounds give 6 reports; a kept answer for "bare" would lower the
  // count.
  EXPECT_EQ(reports, 6u) << log;  // tags and contains, three rounds
}

TEST(TagLookupCache, KeepsOnlyWhatItWasGivenWithinItsBound) {
  TagLookupCache cache;
  // A null result means that nothing is kept for the word, which differs from a kept answer whose
  // found is false.
  EXPECT_EQ(cache.find("cat"), nullptr);
  cache.keep("cat", true, "NN");
  ASSERT_NE(cache.find("cat"), nullptr);
  EXPECT_EQ(cache.find("cat")->tags, "NN");
  // The whole word must match; a beginning of a kept word is no hit.
  EXPECT_EQ(cache.find("ca"), nullptr);
  // Many more words than slots: each word found has its own answer.
  for (int i = 0; i < 10000; ++i) cache.keep("w" + std::to_string(i), i % 2 == 0, std::to_string(i).c_str());
  size_t kept = 0;
  for (int i = 0; i < 10000; ++i) {
    if (const TagLookupCache::Answer* answer = cache.find("w" + std::to_string(i))) {
      ++kept;
      EXPECT_EQ(answer->found, i % 2 == 0);
      // The tags carry the word's own number, so an answer handed out for another word sharing its
      // slot would show here. The text passed to keep() was a temporary, so the cache must hold a
      // copy.
      EXPECT_EQ(answer->tags, std::to_string(i));
    }
  }
  // Some answers must survive and some must have given way, which shows that the cache works and
  // that it is bounded.
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, 10000u);
}

TEST(TagList, Routines) {
  // Positions count from 1, and 0 means not found. NNS is no match for NN, so the hit in NNS/NN/VB
  // is at 5, after the four characters of "NNS/".
  EXPECT_EQ(tag_list_find("NN", "NNS/NN/VB"), 5u);
  EXPECT_EQ(tag_list_find("NN", "NNS/VB"), 0u);
  EXPECT_EQ(tag_list_find("VB", "NN/VB"), 4u);
  EXPECT_EQ(tag_list_find_any("JJ/VB", "NN/VB"), 4u);
  std::string list = "NN/VB/VBP";
  // The position is the one tag_list_find returns: 4 is VB in NN/VB/VBP. In the list that results,
  // VBP starts at 7.
  tag_move_to_front(list, 4);
  EXPECT_EQ(list, "VB/NN/VBP");
  tag_move_to_front(list, 7);
  EXPECT_EQ(list, "VBP/VB/NN");
  EXPECT_EQ(tag_first("/NN/VB"), "NN");
  // A number needs at least one digit and may end in s; signs or separators alone are not enough.
  const std::pair<const char*, bool> numbers[] = {{"1,000s", true}, {"-3.5", true}, {"-", false},
                                                  {".,", false},    {"3a", false},  {"s", false}};
  for (const auto& [word, is] : numbers) EXPECT_EQ(tag_is_number(word), is) << word;
  const std::pair<const char*, bool> ordinals[] = {{"21st", true}, {"2nd", true}, {"st", false}, {"21sts", false}};
  for (const auto& [word, is] : ordinals) EXPECT_EQ(tag_is_ordinal(word), is) << word;
}

TEST(TagRules, TablesHaveTheirFamiliesExpanded) {
  // Rule 96 is the first of PERFECT(VB/NN/NNP/VBP/VBN/VBD), 106 the last of
  // its PAST.
  EXPECT_EQ(CONTEXT_RULES[95].list, "VB/NN/NNP/VBP/VBN/VBD");
  // A rule numbered n stands at index n - 1. The third condition of this group wants "have" three
  // tokens back.
  EXPECT_EQ(CONTEXT_RULES[95].groups[0][2].text, "have");
  EXPECT_EQ(CONTEXT_RULES[95].groups[0][2].offset, -3);
  EXPECT_EQ(CONTEXT_RULES[105].tag, "VBD");
  EXPECT_EQ(CONTEXT_RULES[105].groups[0][0].text, "it");
  EXPECT_EQ(CONTEXT_RULES[201].tag, "NNP|POS");
  EXPECT_EQ(SUFFIX_GUESSES[271].suffix, "ty");
  EXPECT_EQ(LEXICAL_RULES[85].argument, "than");
}

}  // namespace
